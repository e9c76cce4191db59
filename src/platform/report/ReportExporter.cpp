/*
 * Helpers shared by exporters: calling an optional progress callback, and writing a whole file in
 * one go.
 */
#include "platform/report/ReportExporter.h"

#include "platform/report/ReportError.h"

#include <QSaveFile>

ReportExporter::~ReportExporter() = default;

QString ReportExporter::producerName()
{
    return QStringLiteral("Gestione Velmoriamento");
}

void ReportExporter::tellProgress(const ExportProgress &progress, int done, int total)
{
    if (progress)
        progress(done, total);
}

void ReportExporter::writeFile(const QString &fileName, const QByteArray &contents)
{
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit(), so a failed or short write leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        throw ReportError::cannotWrite(fileName);
}
