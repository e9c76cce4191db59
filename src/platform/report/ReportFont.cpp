#include "platform/report/ReportFont.h"

#include "platform/report/ReportUnits.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace {

// Families with the same character widths, so a report laid out for one
// keeps its line breaks in the other.
QString metricCompatibleFamily(const QString &family)
{
    static const QHash<QString, QString> substitutes{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return substitutes.value(family.toLower());
}

QString lookUpFamily(const QString &family)
{
    if (QFontDatabase::hasFamily(family))
        return family;
    const QString substitute = metricCompatibleFamily(family);
    if (!substitute.isEmpty() && QFontDatabase::hasFamily(substitute))
        return substitute;
    return family;
}

} // namespace

// Every text drawn asks, and the font database answers slowly.
QString ReportFont::resolvedFamily(const QString &family)
{
    static QMutex mutex;
    static QHash<QString, QString> resolved;
    const QMutexLocker locker(&mutex);
    auto found = resolved.constFind(family);
    if (found == resolved.constEnd())
        found = resolved.insert(family, lookUpFamily(family));
    return found.value();
}

QFont ReportFont::toReferenceFont() const
{
    QFont font(resolvedFamily(family));
    font.setPixelSize(qMax(1, qRound(pointSize * ReportUnits::unitsPerPoint)));
    font.setBold(bold);
    font.setItalic(italic);
    // Hinting would fit glyphs to the pixel grid of one device and change
    // the widths from device to device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}
