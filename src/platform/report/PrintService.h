#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// The system's print service (CUPS), asked afresh at every call: which
// printer is the default one, and whether a printer takes a job. A printer
// may be removed, stop or refuse jobs, and the service itself may stop or
// come back, at any time. What it answers is told in Italian, for the user.
namespace PrintService {

// IPP job options: name and value ("landscape" has an empty value).
using JobOptions = QList<std::pair<QByteArray, QByteArray>>;

struct DefaultPrinter
{
    QString name;      // empty when there is none
    QString problem;   // then, why
};

// The default printer, or else the first printer there is, as Qt chooses
// for a new QPrinter.
DefaultPrinter defaultPrinter();

// Hands a PDF file to a printer as one job. Empty when the printer took it
// and prints; otherwise what the user must know: why nothing was printed,
// or that the job waits in the queue of a printer that is stopped.
QString print(const QString &printer, const QString &pdfFile, const QString &title, const JobOptions &options);

} // namespace PrintService
