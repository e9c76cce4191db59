#include "Frame.h"

#include "platform/ui/TForm.h"

#include <QMdiArea>

QWidget *mainFrame()
{
    QMdiArea *area = TForm::mdiArea();
    return area ? area->window() : nullptr;
}

void centreOnMainFrame(QWidget *dialog)
{
    QWidget *frame = mainFrame();
    if (!frame || !frame->isVisible())
        return;
    QRect area = dialog->geometry();
    area.moveCenter(frame->geometry().center());
    dialog->move(area.topLeft());
}
