#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/TextBlock.h"

#include <QRectF>
#include <QStringList>

// Reading where the texts of prepared pages are drawn.

// The area a text's lines take: as wide as its box, as tall as its lines.
inline QRectF drawnTextArea(const PagePrimitive &text)
{
    const TextBlock block(text.text, text.font, text.rect.width(), text.alignment);
    return QRectF(text.rect.topLeft(), QSizeF(text.rect.width(), block.heightMm()));
}

// Texts whose lines run out of their own box or over another text of the
// same page, as "page N: "a" over "b"" (page from 1).
inline QStringList overlappingTexts(const PreparedReport &report)
{
    constexpr double tolerance = 1e-3;   // millimetres
    const auto quoted = [](const QString &text) { return QLatin1Char('"') + text.left(40) + QLatin1Char('"'); };
    QStringList found;
    for (int page = 0; page < report.pageCount(); ++page) {
        const QList<PagePrimitive> primitives = report.primitives(page);
        QList<const PagePrimitive *> texts;
        for (const PagePrimitive &primitive : primitives) {
            if (primitive.kind == PrimitiveKind::Text && !primitive.text.trimmed().isEmpty())
                texts.append(&primitive);
        }
        for (int first = 0; first < texts.size(); ++first) {
            const QRectF area = drawnTextArea(*texts.at(first)).adjusted(tolerance, tolerance, -tolerance, -tolerance);
            if (!texts.at(first)->rect.contains(area))
                found << QStringLiteral("page %1: %2 runs out of its box").arg(page + 1).arg(quoted(texts.at(first)->text));
            for (int second = first + 1; second < texts.size(); ++second) {
                const QRectF other = drawnTextArea(*texts.at(second)).adjusted(tolerance, tolerance, -tolerance, -tolerance);
                if (area.intersects(other))
                    found << QStringLiteral("page %1: %2 over %3").arg(page + 1).arg(quoted(texts.at(first)->text),
                                                                            quoted(texts.at(second)->text));
            }
        }
    }
    return found;
}
