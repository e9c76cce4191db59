#pragma once

#include <functional>

class QAbstractButton;
class QString;
class QWidget;
class TDataSet;
class TForm;

// The multiple-document main window, in which every list, record and detail
// window looks for its fellows.
QWidget *mainFrame();

// Places a dialog at the centre of the main window, when that is shown,
// the same on every showing.
void centreOnMainFrame(QWidget *dialog);

// The command that opens the window of a list's current row: with no row
// it does nothing; when a child window with the row's caption is open, that
// one comes to the front; otherwise `create` makes one, which is shown. A
// failure ends the command without a message.
void openWindowOfRow(TDataSet *rows, const QString &windowName, const std::function<QString()> &caption,
                     const std::function<TForm *()> &create);

// A command as the user knows it: its button's caption without the mark of
// its access key.
QString commandName(const QAbstractButton *button);
