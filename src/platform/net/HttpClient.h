#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <stdexcept>

class QNetworkAccessManager;

// A request that did not give a body: no connection, a broken transfer, an
// error status or the time limit reached.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A plain HTTP client that waits for its answer on the calling thread. It
// keeps the cookies the servers set for as long as it lives, uses no proxy,
// and does not follow redirections (an answer outside 2xx is a failure).
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit HttpClient(QObject *parent = nullptr);

    // Headers sent with every request.
    void setRawHeader(const QByteArray &name, const QByteArray &value);

    // The longest wait for the next bytes of an answer, and for the whole
    // exchange, before the request counts as failed.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }

    // The whole body of the answer, decoded with the character set the
    // server declared (UTF-8 when it declared none), untouched otherwise.
    // Throws HttpError on any failure.
    QString get(const QUrl &url);

private:
    QNetworkAccessManager *m_manager;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    int m_timeoutMs = DefaultTimeoutMs;
};
