#pragma once

#include <QWidget>

namespace Ui {
class VelaRunoExpression;
}

// The emoticon picker: the pictures of the emoticon folder, five per row.
// A click on one reports its code, the picture's file name up to its
// first dot.
class CExpression : public QWidget
{
    Q_OBJECT

public:
    explicit CExpression(QWidget *parent = nullptr);
    ~CExpression() override;

    void setExpressionDir(const QString &folder);

signals:
    void expressionChoice(const QString &code);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void loadExpressions();

    Ui::VelaRunoExpression *ui;
    QString m_folder;
};
