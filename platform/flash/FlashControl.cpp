/*
 * Test-side functions that read and change a control's private state through FlashControlAccess.
 * The installed flag and the control list are shared by the whole process, while calls, steps and
 * step belong to one control.
 */
#include "FlashControl.h"

#include "QAxWidgetPrivate.h"

namespace FlashControl {

void setInstalled(bool installed)
{
    FlashControlAccess::installed() = installed;
}

bool isInstalled()
{
    return FlashControlAccess::installed();
}

QList<QAxWidget *> controls()
{
    return FlashControlAccess::controls();
}

QList<Call> calls(const QAxWidget *control)
{
    return FlashControlAccess::of(control)->calls;
}

void clearCalls(QAxWidget *control)
{
    FlashControlAccess::of(control)->calls.clear();
}

int stepCount(const QAxWidget *control)
{
    return FlashControlAccess::of(control)->steps;
}

int currentStep(const QAxWidget *control)
{
    return FlashControlAccess::of(control)->step;
}

void emitFSCommand(QAxWidget *control, const QString &command, const QString &args)
{
    // Raises the control's own signal from outside, as if the player had sent the command.
    emit control->FSCommand(command, args);
}

} // namespace FlashControl
