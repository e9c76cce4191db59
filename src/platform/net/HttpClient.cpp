/*
 * Makes GET requests through a transport from a library that is loaded on its own. The library and
 * its factory are resolved once per run. Each client makes its transport on its first request and
 * reuses it, passing its headers, timeout and size limit each time.
 */
#include "HttpClient.h"

#include "HttpTransport.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

struct TransferModule
{
    HttpTransportFactory create = nullptr;
    QString error;
};

// Loaded on the first call, from the folder that call names; the library
// stays loaded for the rest of the run.
const TransferModule &transferModule(const QString &programFolder)
{
    // C++ runs this initializer once, even when first calls overlap. A folder passed later is
    // ignored, and a failed load stays failed, with its error, for the rest of the run.
    static const TransferModule module = [&programFolder] {
        TransferModule loaded;
        QLibrary library(programFolder + QStringLiteral("/" VELMORIA_HTTP_MODULE));
        if (library.load())
            loaded.create = reinterpret_cast<HttpTransportFactory>(library.resolve(HttpTransportFactoryName));
        // Covers both a library that did not load and one without the factory symbol.
        if (!loaded.create)
            loaded.error = library.errorString();
        return loaded;
    }();
    return module;
}

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent) {}

HttpClient::~HttpClient() = default;

void HttpClient::loadTransferModule(const QString &programFolder)
{
    transferModule(programFolder);
}

void HttpClient::setRawHeader(const QByteArray &name, const QByteArray &value)
{
    // Names match without regard to case, so setting "accept" after "Accept" replaces the value
    // instead of sending both headers.
    for (auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

QString HttpClient::get(const QUrl &url)
{
    // The transport is made once and kept, so the cookies it holds last across this client's
    // requests.
    if (!m_transport) {
        const TransferModule &module = transferModule(QCoreApplication::applicationDirPath());
        if (!module.create)
            throw HttpError("Modulo per le richieste HTTP non disponibile: " + module.error.toStdString());
        m_transport.reset(module.create());
    }
    const HttpAnswer answer = m_transport->get(url, {m_headers, m_timeoutMs, m_maximumBodySize});
    if (!answer.ok)
        throw HttpError(answer.error.toStdString());
    return answer.body;
}
