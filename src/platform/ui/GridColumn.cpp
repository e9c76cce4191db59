/*
 * Reads and writes the one-line text form of a grid column, with '|' between the parts and ','
 * between the options.
 */
#include "GridColumn.h"

#include <QStringList>

GridColumn GridColumn::fromDefinition(const QString &definition)
{
    const QStringList parts = definition.split(QLatin1Char('|'));
    GridColumn column;
    // Missing parts read as empty through value(), so "idconosc" alone has no header and width -1.
    // The field name is trimmed, the header is not.
    column.fieldName = parts.value(0).trimmed();
    column.header = parts.value(1);
    bool ok = false;
    const int width = parts.value(2).trimmed().toInt(&ok);
    // A width that is absent or not a number, such as "80px", gives -1.
    column.width = ok ? width : -1;
    // Options apply in order and unknown names are ignored, so in "check,left" the left overrides
    // the centring that check sets.
    for (const QString &option : parts.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = option.trimmed().toLower();
        if (name == QLatin1String("check")) {
            column.checkBox = true;
            column.alignment = Qt::AlignCenter;
        } else if (name == QLatin1String("left")) {
            column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (name == QLatin1String("center")) {
            column.alignment = Qt::AlignCenter;
        } else if (name == QLatin1String("right")) {
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    return column;
}

QString GridColumn::toDefinition() const
{
    QStringList options;
    if (checkBox)
        options << QStringLiteral("check");
    // Right wins over centre. Left is written only for a check-box column, because check centres
    // on reading.
    if (alignment & Qt::AlignRight)
        options << QStringLiteral("right");
    else if (alignment & Qt::AlignHCenter)
        options << QStringLiteral("center");
    else if (checkBox)
        options << QStringLiteral("left");
    // Empty parts are still joined, so a column with width 80 and nothing else gives
    // "idconosc||80|".
    return QStringList{fieldName, header, width >= 0 ? QString::number(width) : QString(), options.join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}
