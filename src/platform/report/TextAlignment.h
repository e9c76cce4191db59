/*
 * Names the three horizontal alignments for the template format and maps the names back; Left's
 * name and any unknown name both come out as left.
 */
#pragma once

#include <QString>

enum class TextAlignment { Left, Center, Right };

inline QString alignmentName(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return QStringLiteral("center");
    case TextAlignment::Right: return QStringLiteral("right");
    case TextAlignment::Left: break;
    }
    return QStringLiteral("left");
}

// Unknown names read as left, the default.
inline TextAlignment alignmentFromName(const QString &name)
{
    if (name == QLatin1String("center"))
        return TextAlignment::Center;
    if (name == QLatin1String("right"))
        return TextAlignment::Right;
    return TextAlignment::Left;
}
