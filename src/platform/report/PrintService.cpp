/*
 * Talks to the CUPS print service through its C API, opening a new connection for each call and
 * closing it through a unique_ptr when the call returns. defaultPrinter asks for the service's
 * default destination and, lacking one, takes the first destination listed. print looks up the
 * named printer, builds the job options and submits the PDF as one job. Failures become Italian
 * messages through refusal, which reads the last IPP status CUPS recorded on the calling thread.
 */
#include "platform/report/PrintService.h"

#include <QFile>
#include <QScopeGuard>

#include <cups/cups.h>
#include <memory>

namespace {

// A service on this machine answers at once; one on another machine is
// given a few seconds.
constexpr int connectTimeoutMs = 5000;

struct CloseConnection
{
    void operator()(http_t *http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, CloseConnection>;

struct FreeDestination
{
    void operator()(cups_dest_t *destination) const { cupsFreeDests(1, destination); }
};
using Destination = std::unique_ptr<cups_dest_t, FreeDestination>;

// Null when the service does not answer.
Connection connectToService()
{
    // A blocking connection to the server, port and encryption given by the client's CUPS
    // settings, over any address family, waiting at most connectTimeoutMs.
    return Connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectTimeoutMs, nullptr));
}

QString nothingPrinted(const QString &why)
{
    return QStringLiteral("Non è stato stampato nulla: %1").arg(why);
}

QString serviceDown()
{
    return nothingPrinted(QStringLiteral("il servizio di stampa non risponde."));
}

QString printerGone(const QString &printer)
{
    return nothingPrinted(QStringLiteral("la stampante \"%1\" non esiste più.").arg(printer));
}

// Why the service did not take a job or describe a printer, from what it
// answered last on this thread.
QString refusal(const QString &printer)
{
    // Must run right after the failing CUPS call, before another call on this thread replaces the
    // status; not-found and unavailable reuse the other messages, and anything else quotes CUPS's
    // own text.
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return nothingPrinted(QStringLiteral("la stampante \"%1\" non accetta stampe.").arg(printer));
    case IPP_STATUS_ERROR_NOT_FOUND:
        return printerGone(printer);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return serviceDown();
    default:
        return nothingPrinted(QStringLiteral("il servizio di stampa ha rifiutato la stampa (%1).")
                                  .arg(QString::fromUtf8(cupsLastErrorString())));
    }
}

bool isStopped(const cups_dest_t &printer)
{
    const char *state = cupsGetOption("printer-state", printer.num_options, printer.options);
    // The state is kept as a decimal string among the destination's options; a missing option
    // counts as not stopped.
    return state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
}

} // namespace

namespace PrintService {

DefaultPrinter defaultPrinter()
{
    const Connection service = connectToService();
    if (!service)
        return {QString(), serviceDown()};
    // With a null name CUPS returns the default destination, or null when there is none.
    if (const Destination printer{cupsGetNamedDest(service.get(), nullptr, nullptr)})
        return {QString::fromUtf8(printer->name), QString()};
    // As Qt chooses: without a default printer, the first one there is.
    cups_dest_t *printers = nullptr;
    const int count = cupsGetDests2(service.get(), &printers);
    // Frees the list on every return path, including when count is 0.
    const auto freePrinters = qScopeGuard([&] { cupsFreeDests(count, printers); });
    if (count > 0)
        return {QString::fromUtf8(printers[0].name), QString()};
    return {QString(), QStringLiteral("Nessuna stampante predefinita.")};
}

QString print(const QString &printer, const QString &pdfFile, const QString &title, const JobOptions &options)
{
    const Connection service = connectToService();
    if (!service)
        return serviceDown();
    const QByteArray name = printer.toUtf8();
    // A printer that no longer exists gives null here, and refusal then reads the not-found
    // status.
    const Destination destination(cupsGetNamedDest(service.get(), name.constData(), nullptr));
    if (!destination)
        return refusal(printer);

    int optionCount = 0;
    cups_option_t *cupsOptions = nullptr;
    const auto freeOptions = qScopeGuard([&] { cupsFreeOptions(optionCount, cupsOptions); });
    for (const auto &[option, value] : options)
        optionCount = cupsAddOption(option.constData(), value.constData(), optionCount, &cupsOptions);
    const int job = cupsPrintFile2(service.get(), name.constData(), QFile::encodeName(pdfFile).constData(),
                                   title.toUtf8().constData(), optionCount, cupsOptions);
    // A job id of 0 means the service did not take the job.
    if (job == 0)
        return refusal(printer);
    // The state comes from the destination fetched before submitting; the job was still queued, so
    // the message says it waits.
    if (isStopped(*destination)) {
        return QStringLiteral("Non è stato stampato ancora nulla: la stampante \"%1\" è ferma. La stampa resta in coda "
                              "e uscirà quando la stampante sarà riattivata.")
            .arg(printer);
    }
    return QString();
}

} // namespace PrintService
