#pragma once

#include <QFont>
#include <QHashFunctions>
#include <QString>

// A font as a template names it. The family is kept as written ("Arial")
// and resolved to an installed family only when a QFont is made, so a
// prepared report saved on one machine draws with the best font of another.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;

    // A font whose pixel size is in the engine's reference units.
    QFont toReferenceFont() const;

    // The installed family drawn for a family name: the name itself when it
    // is installed, else its metric-compatible substitute when that is.
    static QString resolvedFamily(const QString &family);

    bool operator==(const ReportFont &other) const = default;
};

inline size_t qHash(const ReportFont &font, size_t seed = 0)
{
    return qHashMulti(seed, font.family, font.pointSize, font.bold, font.italic);
}
