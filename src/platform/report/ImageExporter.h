#pragma once

#include "platform/report/ReportExporter.h"

#include <QByteArray>

class QImage;

// One image file per page, through Qt's image writers (BMP, JPEG, TIFF).
// The first page goes to the file name given; page N after it to the same
// name with "_N" before the suffix: report.png, report_2.png, ...
class ImageExporter : public ReportExporter
{
public:
    // format: a Qt image writer format, "bmp", "jpeg" or "tiff".
    ImageExporter(const QByteArray &format, const QString &suffix, double dpi = 96.0);

    QString suffix() const override { return m_suffix; }
    void write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const override;

    // The file that holds the page, from 0.
    static QString pageFileName(const QString &fileName, int pageIndex);

protected:
    double dpi() const { return m_dpi; }
    virtual void writeImage(const QImage &image, const QString &fileName) const;

private:
    QByteArray m_format;
    QString m_suffix;
    double m_dpi;
};
