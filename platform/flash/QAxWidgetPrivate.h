#pragma once
// The state of one slide player control, shared by the control and its
// test interface.

#include "FlashControl.h"
#include "QAxWidget.h"

#include <QImage>

struct QAxWidget::Private
{
    QString control;
    bool movieLoaded = false;
    int level = 0;
    QString moviePath;
    int steps = 0;
    int step = 0;
    QImage picture;
    QList<FlashControl::Call> calls;

    static bool installed;
    static QList<QAxWidget *> controls;
};

struct FlashControlAccess
{
    static QAxWidget::Private *of(const QAxWidget *control) { return control->d.get(); }
    static bool &installed() { return QAxWidget::Private::installed; }
    static QList<QAxWidget *> &controls() { return QAxWidget::Private::controls; }
};
