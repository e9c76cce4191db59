#include "Dialogs.h"

#include "BusyPointer.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Dialogs {

namespace {

Responder *currentResponder = nullptr;
QString appTitle = QStringLiteral("Gestione Velmoriamento");

QWidget *activeWindow()
{
    return QApplication::activeWindow();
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

QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    const BusyPointer::Pause normalPointer;
    if (currentResponder) {
        const QString answer = currentResponder->answerInput(Box{BoxKind::Input, caption, prompt}, defaultText);
        return answer.isNull() ? QString() : answer;
    }
    QInputDialog dialog(activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

int showModal(QDialog *dialog)
{
    const BusyPointer::Pause normalPointer;
    if (currentResponder)
        return currentResponder->runModal(dialog);
    return dialog->exec();
}

void showException(const std::exception &error)
{
    showBox(BoxKind::Exception, appTitle, QString::fromUtf8(error.what()), QMessageBox::Critical, false);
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
