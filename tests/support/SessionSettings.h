#pragma once

#include "platform/db/TADOConnection.h"
#include "support/TestDatabase.h"

#include <QPointer>
#include <QString>

#include <exception>

// A setting of a connection's MariaDB session ("innodb_lock_wait_timeout"
// to "60") for as long as the object lives; then the server's default
// again, also when a failed check leaves the test function early: a setting
// left behind would make the next test functions wait a minute on every
// lock. The embedded database has no such settings: nothing is set there.
class SessionSetting
{
public:
    SessionSetting(TADOConnection *connection, const TestDatabase &db, const QString &name, const QString &value)
        : m_connection(db.isMariaDb() ? connection : nullptr), m_name(name)
    {
        if (m_connection)
            m_connection->execute(QStringLiteral("SET SESSION %1 = %2").arg(name, value));
    }
    ~SessionSetting()
    {
        if (!m_connection)
            return;
        try {
            m_connection->execute(QStringLiteral("SET SESSION %1 = DEFAULT").arg(m_name));
        } catch (const std::exception &e) {
            // A session that the server ended took its setting with it: the
            // connection's next session starts from the default.
            qWarning("%s = DEFAULT: %s", qPrintable(m_name), e.what());
        }
    }
    SessionSetting(const SessionSetting &) = delete;
    SessionSetting &operator=(const SessionSetting &) = delete;

private:
    QPointer<TADOConnection> m_connection;
    const QString m_name;
};

// The session of `connection` on a MariaDB server, told to wait for
// another desk's rows as long as that desk may take however busy the
// machine, not the test server's two seconds, for as long as the object
// lives.
class PatientSession
{
public:
    PatientSession(TADOConnection *connection, const TestDatabase &db)
        : m_wait(connection, db, QStringLiteral("innodb_lock_wait_timeout"), QStringLiteral("60")),
          m_id(db.isMariaDb() ? connection->scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString() : QString())
    {
    }

    // The session as the server names it, for the waits of TestDatabase
    // that watch it; empty on the embedded database.
    QString id() const { return m_id; }

private:
    SessionSetting m_wait;
    const QString m_id;
};
