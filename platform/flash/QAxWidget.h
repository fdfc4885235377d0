#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

// The slide player control, with only the calls the slide view makes: the
// control is chosen by its id, the player movie is loaded into a level, and
// functions of the movie are called with their request text. The built-in
// player speaks the page protocol (goFilp, canGoNext, goNext) and calls back
// through FlashCall while a call is still running, as the real control does.
class QAxWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QAxWidget(QWidget *parent = nullptr);
    ~QAxWidget() override;

    // True for the slide player's id, unless the control is not installed.
    bool setControl(const QString &control);
    // Unloads the control and its movie.
    void clear();
    // "LoadMovie(long,string)" and "CallFunction(string)"; any other
    // function gives an invalid value.
    QVariant dynamicCall(const char *function, const QVariant &var1 = QVariant(),
                         const QVariant &var2 = QVariant());

signals:
    void FlashCall(QString request);
    void FSCommand(QString command, QString args);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend struct FlashControlAccess;
    struct Private;

    QVariant callFunction(const QString &request);
    void callBack(const QString &name, const QString &arguments = QString());

    std::unique_ptr<Private> d;
};
