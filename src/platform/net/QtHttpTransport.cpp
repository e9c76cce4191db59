// The HTTP transfers on QtNetwork, built as a module of its own that the
// HTTP client loads when it needs it (see HttpTransport.h).
#include "HttpTransport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace {

QString decodeBody(const QByteArray &body, const QString &contentType)
{
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charsetPattern.match(contentType);
    if (match.hasMatch()) {
        QStringDecoder declared(match.captured(1).toLatin1().constData());
        if (declared.isValid())
            return declared.decode(body);
    }
    return QString::fromUtf8(body);
}

HttpAnswer failure(const QString &error)
{
    return {false, QString(), error};
}

// Holds no more of the body than the limit and one byte, and gives up as
// soon as the declared length or the bytes received pass the limit.
void cutOffWhenTooLong(QNetworkReply *reply, qint64 limit, bool &tooLong)
{
    reply->setReadBufferSize(limit + 1);
    auto check = [reply, limit, &tooLong] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > limit || (declared.isValid() && declared.toLongLong() > limit)) {
            tooLong = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

class QtHttpTransport : public HttpTransport
{
public:
    QtHttpTransport()
    {
        m_manager.setProxy(QNetworkProxy::NoProxy);
        m_manager.setCookieJar(new QNetworkCookieJar(&m_manager));
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    HttpAnswer get(const QUrl &url, const HttpRequestSettings &settings) override;

private:
    QNetworkAccessManager m_manager;
};

HttpAnswer QtHttpTransport::get(const QUrl &url, const HttpRequestSettings &settings)
{
    QNetworkRequest request(url);
    for (const auto &header : settings.headers)
        request.setRawHeader(header.first, header.second);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Ends an answer that stops arriving; the timer below ends one that
    // trickles in for ever.
    request.setTransferTimeout(settings.timeoutMs);

    // The reply goes later; the handlers below, which see this call's
    // locals, go with this call.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_manager.get(request), [](QNetworkReply *r) {
        r->disconnect();
        r->deleteLater();
    });
    const qint64 limit = settings.maximumBodySize;
    bool tooLong = false;
    if (limit > 0)
        cutOffWhenTooLong(reply.get(), limit, tooLong);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(settings.timeoutMs);
    // The caller waits on the GUI thread: keep the user's clicks and keys
    // from running other commands meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (tooLong || (limit > 0 && reply->bytesAvailable() > limit))
        return failure(QStringLiteral("Risposta troppo lunga"));
    if (reply->error() != QNetworkReply::NoError) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            return failure(QStringLiteral("Tempo scaduto per la richiesta"));
        return failure(reply->errorString());
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return failure(QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed());
    }
    return {true, decodeBody(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString()), QString()};
}

} // namespace

extern "C" Q_DECL_EXPORT HttpTransport *velmoriaCreateHttpTransport()
{
    return new QtHttpTransport;
}
