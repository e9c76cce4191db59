#include "Dialogs.h"

#include "BusyPointer.h"
#include "OneLineText.h"
#include "platform/db/DatabaseError.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace Dialogs {

namespace {

Responder *currentResponder = nullptr;
QString appTitle = QStringLiteral("Gestione Velmoriamento");

QWidget *activeWindow()
{
    return QApplication::activeWindow();
}

// How wide a box must be for its title bar to show its whole caption, in a
// bold title font, beside the icon and the buttons (each about as wide as
// the bar is high, with room around them).
int titleBarWidth(const QWidget &box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 5 * titleBar;
}

// A message box sizes itself to its text: a short text under a long title
// would have the title cut. Its layout is given a row as wide as the title.
void fitMessageBox(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = titleBarWidth(box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Shows a box through the responder when a test installed one.
int showBox(BoxKind kind, const QString &title, const QString &text, QMessageBox::Icon icon, bool withCancel)
{
    const QString shown = displayText(text);
    const BusyPointer::Pause normalPointer;
    if (currentResponder)
        return currentResponder->answerBox(Box{kind, title, shown}) ? QMessageBox::Ok : QMessageBox::Cancel;

    QMessageBox box(icon, title, shown, QMessageBox::NoButton, activeWindow());
    // Texts may come from the database or a server: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("OK"));
    QPushButton *cancel = nullptr;
    if (withCancel) {
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    fitMessageBox(box);
    box.exec();
    return (cancel && box.clickedButton() == cancel) || (!box.clickedButton() && withCancel)
        ? QMessageBox::Cancel
        : QMessageBox::Ok;
}

} // namespace

void setResponder(Responder *responder) { currentResponder = responder; }
Responder *responder() { return currentResponder; }

void setApplicationTitle(const QString &title) { appTitle = title; }
QString applicationTitle() { return appTitle; }

QString displayText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void showError(const QString &text)
{
    showBox(BoxKind::Error, QStringLiteral("Error"), text, QMessageBox::Critical, false);
}

bool confirm(const QString &text)
{
    return showBox(BoxKind::Confirm, QStringLiteral("Confirm"), text, QMessageBox::Question, true) == QMessageBox::Ok;
}

void showMessage(const QString &text)
{
    showBox(BoxKind::Message, appTitle, text, QMessageBox::NoIcon, false);
}

namespace {

// The length an input box without a limit is made wide enough for.
constexpr int DefaultInputLength = 50;

// Widens the box so that the title bar shows its whole caption beside the
// icon and the buttons, and the edit a text of `length` characters, but
// never beyond the screen. The text is measured in the widest capitals: a
// code is often all capitals, far wider than the font's average character.
void fitInputBox(QInputDialog &dialog, QLineEdit *edit, int length)
{
    const QFontMetrics editFont(edit->font());
    // What the edit needs beside its text: frame and margins.
    const int editFrame = edit->sizeHint().width() - editFont.horizontalAdvance(QLatin1Char('x')) * 17;
    const int widestLetter =
        std::max(editFont.horizontalAdvance(QLatin1Char('W')), editFont.horizontalAdvance(QLatin1Char('M')));
    const int textWidth = widestLetter * length + editFrame;

    const int titleWidth = titleBarWidth(dialog);

    // The box takes its width from its layout, which the edit fills.
    const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    const int sides = margins.left() + margins.right();
    const QScreen *screen = dialog.screen();
    const int widest = screen ? screen->availableGeometry().width() * 9 / 10 : QWIDGETSIZE_MAX;
    edit->setMinimumWidth(std::min(widest, std::max(textWidth + sides, titleWidth)) - sides);
}

} // namespace

QString Responder::answerInputBox(const Box &box, QInputDialog &dialog)
{
    const QString answer = answerInput(box, dialog.textValue());
    if (answer.isNull()) {
        dialog.reject();
        return QString();
    }
    QLineEdit *edit = dialog.findChild<QLineEdit *>();
    edit->selectAll();
    edit->insert(answer);
    dialog.accept();
    return dialog.textValue();
}

QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText, int maxLength)
{
    const BusyPointer::Pause normalPointer;
    QInputDialog dialog(activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    auto *edit = dialog.findChild<QLineEdit *>();
    keepOneLine(edit);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    fitInputBox(dialog, edit, maxLength > 0 ? maxLength : DefaultInputLength);
    if (currentResponder) {
        const QString answer = currentResponder->answerInputBox(Box{BoxKind::Input, caption, prompt}, dialog);
        return answer.isNull() ? QString() : answer;
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

int showModal(QDialog *dialog)
{
    const BusyPointer::Pause normalPointer;
    if (currentResponder)
        return currentResponder->runModal(dialog);
    return dialog->exec();
}

QString errorText(const std::exception &error)
{
    if (const auto *databaseError = dynamic_cast<const DatabaseError *>(&error))
        return databaseError->messageWithExample(QStringLiteral("per esempio premere di nuovo OK"));
    return QString::fromUtf8(error.what());
}

void showException(const std::exception &error)
{
    showBox(BoxKind::Exception, appTitle, errorText(error), QMessageBox::Critical, false);
}

void showUnknownException()
{
    showBox(BoxKind::Exception, appTitle, QStringLiteral("Errore imprevisto"), QMessageBox::Critical, false);
}

bool guard(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        showException(e);
    } catch (...) {
        showUnknownException();
    }
    return false;
}

} // namespace Dialogs
