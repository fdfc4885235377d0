#pragma once

#include <QObject>
#include <QString>

// Ties a text to a widget as its object user data: the raffle window keeps
// the rolled candidate's viewer id on its name label this way.
class CDatabind : public QObjectUserData
{
public:
    // The user-data id under which the name label carries it.
    static constexpr uint kUserDataId = 1010;

    ~CDatabind() override;

    void setData(const QString &data);
    QString data() const;

private:
    QString m_data;
};
