#include "HttpClient.h"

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

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void HttpClient::setRawHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

// Holds no more of the body than the limit and one byte, and gives up as
// soon as the declared length or the bytes received pass the limit.
void HttpClient::cutOffWhenTooLong(QNetworkReply *reply, bool &tooLong) const
{
    reply->setReadBufferSize(m_maximumBodySize + 1);
    const qint64 limit = m_maximumBodySize;
    auto check = [reply, limit, &tooLong] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > limit || (declared.isValid() && declared.toLongLong() > limit)) {
            tooLong = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    connect(reply, &QNetworkReply::readyRead, reply, check);
}

QString HttpClient::get(const QUrl &url)
{
    QNetworkRequest request(url);
    for (const auto &header : std::as_const(m_headers))
        request.setRawHeader(header.first, header.second);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Ends an answer that stops arriving; the timer below ends one that
    // trickles in for ever.
    request.setTransferTimeout(m_timeoutMs);

    // The reply goes later; the handlers below, which see this call's
    // locals, go with this call.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_manager->get(request), [](QNetworkReply *r) {
        r->disconnect();
        r->deleteLater();
    });
    bool tooLong = false;
    if (m_maximumBodySize > 0)
        cutOffWhenTooLong(reply.get(), tooLong);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    // The caller waits on the GUI thread: keep the user's clicks and keys
    // from running other commands meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (tooLong || (m_maximumBodySize > 0 && reply->bytesAvailable() > m_maximumBodySize))
        throw HttpError("Risposta troppo lunga");
    if (reply->error() != QNetworkReply::NoError) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw HttpError("Tempo scaduto per la richiesta");
        throw HttpError(reply->errorString().toStdString());
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw HttpError(QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed().toStdString());
    }
    return decodeBody(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
}
