#include "Frame.h"

#include "data/TFormDS.h"
#include "platform/db/TDataSet.h"
#include "platform/ui/TForm.h"

#include <QAbstractButton>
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

void openWindowOfRow(TDataSet *rows, const QString &windowName, const std::function<QString()> &caption,
                     const std::function<TForm *()> &create)
{
    try {
        if (!rows->active() || rows->isEmpty())
            return;
        if (FormDS->IsMdiChildAlreadyOpened(mainFrame(), windowName, caption()))
            return;
        create()->Show();
    } catch (...) {
        // A window that cannot be opened is dropped without a message.
    }
}

QString commandName(const QAbstractButton *button)
{
    return QString(button->text()).remove(QLatin1Char('&'));
}
