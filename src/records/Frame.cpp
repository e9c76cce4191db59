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

// The inside of the dialog goes to the middle of the inside of the main
// window: the same window manager gives both the same title bar, so the
// windows as drawn are centred too. move() places the corner of the title
// bar, as far as the dialog knows it: not at all before the window manager
// has first framed it, so the inside went where the title bar goes on the
// later showings, which came up a title bar lower.
void centreOnMainFrame(QWidget *dialog)
{
    QWidget *frame = mainFrame();
    if (!frame || !frame->isVisible())
        return;
    QRect inside(QPoint(), dialog->size());
    inside.moveCenter(frame->geometry().center());
    const QPoint frameToInside = dialog->geometry().topLeft() - dialog->frameGeometry().topLeft();
    dialog->move(inside.topLeft() - frameToInside);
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
