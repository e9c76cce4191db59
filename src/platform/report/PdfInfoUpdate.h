#pragma once

#include <QString>

// Replaces the document information of a written PDF by appending an
// incremental update: a new information dictionary, a cross-reference
// section for it and a trailer pointing to it. QPdfWriter names itself as
// producer and writes no author; this names whom the caller wants.
class PdfInfoUpdate
{
public:
    QString title;
    QString author;
    QString creator;
    QString producer;

    // Raises ReportError when the file is not a PDF that QPdfWriter wrote.
    void applyTo(const QString &fileName) const;
};
