#pragma once

// What the HTTP client hands to the module that makes the transfers, and
// what it gets back. The module holds QtNetwork and the libraries it brings
// with it (Kerberos, libproxy), so that they are loaded when the first
// request is made, or on a second thread while the program starts, never in
// the way of the first window.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

struct HttpRequestSettings
{
    QList<QPair<QByteArray, QByteArray>> headers;
    int timeoutMs = 0;
    qint64 maximumBodySize = 0; // 0 takes any length
};

struct HttpAnswer
{
    bool ok = false;
    QString body;  // decoded, when ok
    QString error; // why there is no body, when not ok
};

// One client's transfers; it keeps that client's cookies while it lives.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    virtual HttpAnswer get(const QUrl &url, const HttpRequestSettings &settings) = 0;
};

// The module exports one function of this type, under this name, that
// makes a new transport owned by the caller.
using HttpTransportFactory = HttpTransport *(*)();
inline constexpr const char *HttpTransportFactoryName = "velmoriaCreateHttpTransport";
