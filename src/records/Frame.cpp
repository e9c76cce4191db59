#include "Frame.h"

#include "platform/ui/TForm.h"

#include <QMdiArea>

QWidget *mainFrame()
{
    QMdiArea *area = TForm::mdiArea();
    return area ? area->window() : nullptr;
}
