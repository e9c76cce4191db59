#pragma once

#include "platform/ui/Dialogs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QObject>

// Whether the busy pointer shows now.
inline bool busyPointerShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Notes whether the busy pointer showed at each box and dialog the program
// puts up, and at each emission of the signals it watches (work in
// progress). Boxes are answered by the responder installed before it (a
// DialogRecorder), which it puts back when it goes.
class BusyPointerProbe : public Dialogs::Responder
{
public:
    BusyPointerProbe() : m_answering(Dialogs::responder()) { Dialogs::setResponder(this); }
    ~BusyPointerProbe() override
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
        Dialogs::setResponder(m_answering);
    }

    QList<bool> atBoxes;     // one a box, input box or modal dialog
    QList<bool> atSignals;   // one an emission of a watched signal

    template <typename Sender, typename Signal>
    void watch(Sender *sender, Signal signal)
    {
        m_connections << QObject::connect(sender, signal, [this] { atSignals << busyPointerShown(); });
    }

    bool answerBox(const Dialogs::Box &box) override
    {
        atBoxes << busyPointerShown();
        return m_answering->answerBox(box);
    }
    QString answerInput(const Dialogs::Box &box, const QString &defaultText) override
    {
        atBoxes << busyPointerShown();
        return m_answering->answerInput(box, defaultText);
    }
    // The box goes whole to the responder wrapped, which may answer it its
    // own way.
    QString answerInputBox(const Dialogs::Box &box, QInputDialog &dialog) override
    {
        atBoxes << busyPointerShown();
        return m_answering->answerInputBox(box, dialog);
    }
    int runModal(QDialog *dialog) override
    {
        atBoxes << busyPointerShown();
        return m_answering->runModal(dialog);
    }

private:
    Dialogs::Responder *m_answering;
    QList<QMetaObject::Connection> m_connections;
};
