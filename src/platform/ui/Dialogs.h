#pragma once

#include <QString>

#include <exception>
#include <functional>

class QDialog;
class QInputDialog;
class QWidget;

// Every message box, input box and modal dialog of the program goes through
// here, so that tests can answer them and read what they said instead of
// waiting on a modal loop. While one waits for the user, the pointer is the
// normal one, even in the middle of work that shows the busy pointer.
//
// The boxes keep the platform's own titles and button captions ("Error",
// "Confirm", "OK", "Cancel") whatever language Qt's own dialogs speak.
namespace Dialogs {

enum class BoxKind { Error, Confirm, Message, Exception, Input };

// What a box showed, as a test reads it.
struct Box
{
    BoxKind kind;
    QString title;
    QString text;
};

// Answers boxes and dialogs in place of the user. Installed by tests.
class Responder
{
public:
    virtual ~Responder() = default;
    // For Confirm: true is "OK". Other boxes ignore the result.
    virtual bool answerBox(const Box &box) = 0;
    // For Input: the text entered, or a null QString for "Cancel".
    virtual QString answerInput(const Box &box, const QString &defaultText) = 0;
    // For Input: the box itself, built as the user would see it; gives what
    // the box returns. By default the text of answerInput is typed into the
    // box, which keeps to its limits as it does for the user.
    virtual QString answerInputBox(const Box &box, QInputDialog &dialog);
    // A modal dialog is shown: the responder drives it (accept/reject) and
    // returns the dialog's result code.
    virtual int runModal(QDialog *dialog) = 0;
};

void setResponder(Responder *responder);
Responder *responder();

// The title of the plain message box and of the default error box.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// Error box: title "Error", error icon, button "OK".
void showError(const QString &text);
// Confirmation box: title "Confirm", question icon, "OK" and "Cancel";
// true only on "OK".
bool confirm(const QString &text);
// Plain box titled with the application title, no icon, button "OK".
void showMessage(const QString &text);
// Input box: "Cancel" gives an empty text. A maxLength above 0 is the most
// that can be typed (the size of the column the text goes to). The box is
// wide enough for its caption and for a text of that length (of a default
// length without one), within the screen.
QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText, int maxLength = 0);
// Shows a dialog modally and gives its result code.
int showModal(QDialog *dialog);

// What `error` tells the user. Where the work that failed is simply to be
// done again, it says how the user most often does that.
QString errorText(const std::exception &error);
// The default error box: shows what escaped a command handler.
void showException(const std::exception &error);
void showUnknownException();

// Runs a command handler so that nothing it throws crosses the event loop:
// an escaping error is shown in the default error box and the program goes on.
// Returns false when the handler failed.
bool guard(const std::function<void()> &handler);

// Carriage returns in a message become line breaks.
QString displayText(const QString &text);

} // namespace Dialogs
