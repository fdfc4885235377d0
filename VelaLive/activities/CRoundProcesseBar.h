#pragma once

#include <QProgressBar>
#include <QRectF>
#include <QString>

// The roll call's result ring: a grey disc with an orange sector for the
// share, a white middle and the share with its caption inside. It paints
// itself entirely from the text its owner sets; the progress bar's value,
// range and format play no part.
class CRoundProcesseBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit CRoundProcesseBar(QWidget *parent = nullptr);
    ~CRoundProcesseBar() override;

    // The number without the percent sign ("66.7"); painted before this returns.
    void setPercentText(const QString &text);
    QString percentText() const { return m_percentText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_halfSide = 0;
    double m_innerRadius = 0;
    double m_ringWidth = 0;
    QRectF m_frame;
    QString m_percentText;
};
