#pragma once

#include "platform/report/ImageExporter.h"

// One GIF file per page, named as the other image exports. Qt has no GIF
// writer: giflib writes it, with the page's own colours when they are 256
// or fewer, else after a median-cut reduction to 256 that keeps white white.
class GifExporter : public ImageExporter
{
public:
    explicit GifExporter(double dpi = 96.0);

protected:
    void writeImage(const QImage &image, const QString &fileName) const override;
};
