#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class PreparedReport;

// Called as an export goes on: `done` of `total` steps (pages for the page
// outputs, bands for the text outputs).
using ExportProgress = std::function<void(int done, int total)>;

// Writes a prepared report to a file, replacing a file of that name
// without asking. Raises ReportError when the file cannot be written.
class ReportExporter
{
public:
    virtual ~ReportExporter();

    // The file name suffix, without the dot.
    virtual QString suffix() const = 0;
    virtual void write(const PreparedReport &report, const QString &fileName,
                       const ExportProgress &progress = ExportProgress()) const = 0;

    // The name written as creator, producer and author into the documents.
    static QString producerName();

protected:
    static void tellProgress(const ExportProgress &progress, int done, int total);
    static void writeFile(const QString &fileName, const QByteArray &contents);
};
