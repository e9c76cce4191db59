#pragma once

#include "platform/db/TADOConnection.h"
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Data-aware controls without the program's windows: a private database
// reached through a connection of their own, every box answered by
// `dialogs`, and a window of their own, made afresh for each test function.
// One per test program (see TestDatabase).
class ControlsFixture
{
public:
    ControlsFixture()
    {
        if (!db.isValid())
            return;
        connection.setDataSourceName(QStringLiteral("Velmoria"));
        connection.open();
    }
    // The controls and datasets on the window go before the connection.
    ~ControlsFixture() { endWindow(); }

    bool isValid() const { return db.isValid() && connection.connected(); }

    // Before each test function: the rows it starts from, written by
    // `statements`, no box shown yet, and an empty window of `size`.
    void startWindow(const QStringList &statements, QSize size)
    {
        for (const QString &statement : statements)
            connection.execute(statement);
        dialogs.clear();
        window = new QWidget;
        window->resize(size);
    }
    // After each: the window goes, with what was put on it.
    void endWindow()
    {
        delete window;
        window = nullptr;
    }

    // The window on screen and active, as a person finds it.
    bool showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }

    TestDatabase db;
    TADOConnection connection;
    DialogRecorder dialogs;
    QWidget *window = nullptr;
};
