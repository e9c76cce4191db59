#pragma once

#include "platform/ui/Dialogs.h"
#include "support/UserInput.h"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QList>
#include <QQueue>

#include <functional>

// Answers every box and dialog in a test and keeps what they said.
// Confirmations take the queued answers (OK when the queue is empty); input
// boxes show and get the queued texts typed into them and "OK" clicked
// ("Cancel" when the queue is empty); modal dialogs are handed to the
// queued handlers, or rejected when none is queued.
class DialogRecorder : public Dialogs::Responder
{
public:
    DialogRecorder() { Dialogs::setResponder(this); }
    ~DialogRecorder() override { Dialogs::setResponder(nullptr); }

    QList<Dialogs::Box> boxes;
    QQueue<bool> confirmAnswers;
    QQueue<QString> inputAnswers;
    QQueue<std::function<int(QDialog *)>> modalHandlers;
    QList<QDialog *> modalsShown;
    // Looks at an input box once its answer is typed, before its button is
    // clicked.
    std::function<void(QInputDialog &)> inputBoxTyped;

    bool answerBox(const Dialogs::Box &box) override
    {
        boxes << box;
        if (box.kind == Dialogs::BoxKind::Confirm && !confirmAnswers.isEmpty())
            return confirmAnswers.dequeue();
        return true;
    }

    QString answerInput(const Dialogs::Box &box, const QString &) override
    {
        boxes << box;
        return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
    }

    // As a person answers it: the text typed over the box's own, within
    // the box's limits, then a click on its button.
    QString answerInputBox(const Dialogs::Box &box, QInputDialog &dialog) override
    {
        const QString answer = answerInput(box, dialog.textValue());
        dialog.show();
        if (!answer.isNull())
            clickAndReplace(dialog.findChild<QLineEdit *>(), answer);
        if (inputBoxTyped)
            inputBoxTyped(dialog);
        clickButtonWithText(&dialog, answer.isNull() ? QStringLiteral("Cancel") : QStringLiteral("OK"));
        if (dialog.isVisible())   // the click missed: the warning says why
            dialog.reject();
        return dialog.result() == QDialog::Accepted ? dialog.textValue() : QString();
    }

    // The next modal dialog shows, and `user` works it as a person would;
    // it gives what the user's clicks made of it.
    void workNextModal(const std::function<void(QDialog *)> &user)
    {
        modalHandlers.enqueue([user](QDialog *dialog) {
            dialog->show();
            user(dialog);
            return dialog->result();
        });
    }

    int runModal(QDialog *dialog) override
    {
        modalsShown << dialog;
        if (modalHandlers.isEmpty()) {
            dialog->reject();
            return QDialog::Rejected;
        }
        return modalHandlers.dequeue()(dialog);
    }

    QStringList texts() const
    {
        QStringList t;
        for (const auto &b : boxes)
            t << b.text;
        return t;
    }
    QString lastText() const { return boxes.isEmpty() ? QString() : boxes.last().text; }
    void clear() { boxes.clear(); }
};
