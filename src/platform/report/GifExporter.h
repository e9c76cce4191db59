#pragma once

#include "platform/report/ImageExporter.h"

// One GIF file per page, named as the other image exports. Qt has no GIF
// writer: giflib writes it, after a median-cut reduction of the page to a
// 256-colour palette.
class GifExporter : public ImageExporter
{
public:
    explicit GifExporter(double dpi = 96.0);

protected:
    void writeImage(const QImage &image, const QString &fileName) const override;
};
