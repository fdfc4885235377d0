#pragma once

#include <QApplication>

// The program's application object: no widget anywhere ever sees Escape, so
// it can neither close a dialog nor cancel an action.
class CApplication : public QApplication
{
    Q_OBJECT
public:
    CApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
