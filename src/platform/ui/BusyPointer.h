#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the busy pointer while work that can take seconds runs on the GUI
// thread, and gives the normal pointer back when the work ends, however it
// ends (an exception unwinds it before any handler shows the error):
//
//     const BusyPointer busy;
//
// Guards may nest. The whole class lives in this header so that the report
// preview, which is built without the rest of the window toolkit, can use
// it too.
class BusyPointer
{
public:
    BusyPointer() : m_shows(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (!m_shows)
            return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++shown;
    }
    ~BusyPointer()
    {
        if (!m_shows)
            return;
        --shown;
        QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

    // While a box or a dialog waits for the user in the middle of such work,
    // the pointer is the normal one (with the text and resize pointers of
    // the dialog's own controls); the busy pointer comes back after it.
    class Pause
    {
    public:
        Pause() : m_hidden(shown)
        {
            for (int i = 0; i < m_hidden; ++i)
                QGuiApplication::restoreOverrideCursor();
            shown = 0;
        }
        ~Pause()
        {
            for (int i = 0; i < m_hidden; ++i)
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            shown = m_hidden;
        }
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        const int m_hidden;
    };

private:
    // A program without windows (a tool, a test of the data layer) has no
    // pointer to show.
    const bool m_shows;
    // The busy pointers of the guards alive and not paused, each one entry
    // of the application's stack of override pointers.
    static inline int shown = 0;
};
