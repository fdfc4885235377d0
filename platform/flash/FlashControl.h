#pragma once
// Test control of the slide player control: make it "not installed", read
// back every call the program made on a control, and raise its commands.
// Not for the program.

#include <QList>
#include <QString>
#include <QVariantList>

class QAxWidget;

namespace FlashControl {

struct Call
{
    QString name; // "setControl", "clear" or the dynamic function's signature
    QVariantList args;
};

// Controls made from now on (and setControl on existing ones) fail while false.
void setInstalled(bool installed);
bool isInstalled();

// Every control alive, oldest first.
QList<QAxWidget *> controls();
QList<Call> calls(const QAxWidget *control);
void clearCalls(QAxWidget *control);

// The page the player holds: its number of animation steps and the last step played.
int stepCount(const QAxWidget *control);
int currentStep(const QAxWidget *control);

void emitFSCommand(QAxWidget *control, const QString &command, const QString &args);

} // namespace FlashControl
