#pragma once

#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace Ui {
class VelaRunoOnlineAnswerWidget;
}

// One answer under a question row: a coloured lead-in naming the answerer
// (and marking a private answer), then the answer text on lines of 20 px.
class VelaRunoOnlineAnswerWidget : public QWidget
{
    Q_OBJECT

public:
    // Width of an answer line until the answer is laid out; then the lines
    // fit the width the row leaves it. The first one shares it with the
    // lead-in.
    static constexpr int kLineWidth = 243;

    explicit VelaRunoOnlineAnswerWidget(QWidget *parent = nullptr);
    ~VelaRunoOnlineAnswerWidget() override;

    // Called once, right after construction; the question id is not used.
    void setAnswer(const QString &questionId, const QString &userId, const QString &userName,
                   const QString &content, int isPrivate);
    void setIndex(int index);

    // Takes text apart into lines at the places where it may break, leaving
    // it empty: the first narrower than firstWidth, the others narrower than
    // otherWidth. The lines in order make up the text; a first width with no
    // room for the first word leaves the first line empty.
    static QStringList splitAnswerText(QString &text, const QFont &font, int firstWidth, int otherWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Splits the answer into lines of the current line width.
    void layOutLines();

    Ui::VelaRunoOnlineAnswerWidget *ui;
    QString m_text;
    int m_leadInWidth = 0;
    int m_lineWidth = kLineWidth;
    // The lines after the first, made anew at every split.
    QList<QLabel *> m_moreLines;
    int m_index = 0;
};
