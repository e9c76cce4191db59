#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

class HttpTransport;

// A request that did not give a body: no connection, a broken transfer, an
// error status, the time limit reached or an answer over the size limit.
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
    ~HttpClient() override;

    // Loads the module that makes the transfers from the program's folder,
    // once for the run; safe on any thread, so that the loading can be done
    // beside other work before the first request. The first request loads
    // it too when nothing did before.
    static void loadTransferModule(const QString &programFolder);

    // Headers sent with every request.
    void setRawHeader(const QByteArray &name, const QByteArray &value);

    // The longest wait for the next bytes of an answer, and for the whole
    // exchange, before the request counts as failed.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }

    // The longest body taken, in bytes; a longer answer is cut off as soon
    // as it shows itself so, and counts as failed. 0 takes any length.
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }
    qint64 maximumBodySize() const { return m_maximumBodySize; }

    // The whole body of the answer, decoded with the character set the
    // server declared (UTF-8 when it declared none), untouched otherwise.
    // Throws HttpError on any failure, a missing transfer module among them.
    QString get(const QUrl &url);

private:
    std::unique_ptr<HttpTransport> m_transport;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maximumBodySize = 0;
};
