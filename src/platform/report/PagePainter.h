#pragma once

#include <QImage>

class QPainter;
class PreparedReport;

// Draws prepared pages. The preview, the printer, PDF and the image
// exports all draw through here.
class PagePainter
{
public:
    // Draws the page with its top left corner at the painter's origin, at
    // the given number of device pixels per millimetre.
    static void paint(QPainter &painter, const PreparedReport &report, int pageIndex, double dotsPerMm);

    // The page as an image of that resolution, on white.
    static QImage render(const PreparedReport &report, int pageIndex, double dpi);
};
