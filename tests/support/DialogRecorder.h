#pragma once

#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QQueue>

#include <functional>

// Answers every box and dialog in a test and keeps what they said.
// Confirmations take the queued answers (OK when the queue is empty); input
// boxes take the queued texts (Cancel when empty); modal dialogs are handed
// to the queued handlers, or rejected when none is queued.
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
