#pragma once

#include "DocumentToolTypes.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QPushButton>

// One drawing tool of the document tool bar. A click selects the tool,
// announces its settings and opens a pop-up under the button with the
// colours and either the line widths or, for the text tool, the font sizes.
// A choice in the pop-up closes it; a press beside it closes it and still
// reaches what lies there, so the first drag on the board draws.
class VelaRunoDocToolButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VelaRunoDocToolButton(QWidget *parent = nullptr);

    // The tool the button stands for; builds its pop-up. Called once.
    void setInputMode(int mode);
    // Announces mode, font size, line width and colour, in that order.
    void emitCurrentSettings();

    int inputMode() const { return mode; }
    QColor currentColor() const { return color; }
    int currentLineSize() const { return m_lineSize; }
    int currentFontSize() const { return fontSize; }

signals:
    void paintInputModel(INPUTMODE mode);
    void paintPenSize(int size);
    void lineSize(int size);
    void paintColorSize(QColor color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void colorSelected(int index);
    void lineSelected(int index);
    void fontSizeSelected(QString strIndex);

private:
    void onClicked();
    void buildMenu();
    QWidget *buildColorButtons();
    QWidget *buildFontSizeBox();
    QWidget *buildLineButtons();

    QMenu menu;
    bool textTool = false;
    QColor color;
    int m_lineSize = 2;
    int fontSize = 24;
    QList<QColor> colors;
    QMap<int, int> lineWidths;
    INPUTMODE mode = INPUT_PEN;
    QWidget *colorPart = nullptr;
    QWidget *linePart = nullptr;
    QWidget *fontPart = nullptr;
};
