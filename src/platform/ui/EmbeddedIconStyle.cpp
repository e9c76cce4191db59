/*
 * Answers three standard pixmaps with icons made from the program's resources through
 * embeddedIcon, and passes every other pixmap to the base style. Arrow primitives are drawn from a
 * copy of the option whose palette comes from a static table keyed by the text colour. Widgets
 * with the same text colour therefore hand the base style the same palette.
 */
#include "EmbeddedIconStyle.h"

#include "EmbeddedImage.h"

#include <QHash>
#include <QStyleOption>

QIcon EmbeddedIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    static const struct
    {
        StandardPixmap standard;
        const char *resource;
    } own[] = {
        {SP_ToolBarHorizontalExtensionButton, ":/images/buttons/extension.bmp"},
        {SP_ToolBarVerticalExtensionButton, ":/images/buttons/extension_vertical.bmp"},
        {SP_LineEditClearButton, ":/images/buttons/clear.bmp"},
    };
    // A linear search of the three entries; a pixmap not among them falls through to the base
    // style.
    for (const auto &picture : own) {
        if (picture.standard == standardIcon)
            return embeddedIcon(QLatin1String(picture.resource));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

namespace {

bool isArrow(QStyle::PrimitiveElement element)
{
    return element == QStyle::PE_IndicatorArrowDown || element == QStyle::PE_IndicatorArrowUp
        || element == QStyle::PE_IndicatorArrowLeft || element == QStyle::PE_IndicatorArrowRight;
}

// One palette for each colour of text: an arrow takes nothing else from it.
const QPalette &paletteForText(const QColor &text)
{
    // Gains one entry for each distinct RGBA text colour and is never emptied, so each returned
    // reference stays valid for the run.
    static QHash<QRgb, QPalette> palettes;
    auto palette = palettes.find(text.rgba());
    if (palette == palettes.end()) {
        QPalette shared;
        shared.setBrush(QPalette::WindowText, text);
        palette = palettes.insert(text.rgba(), shared);
    }
    return *palette;
}

} // namespace

void EmbeddedIconStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    // A null option has no text colour to key on, so it goes to the base style unchanged, as does
    // every primitive that is not an arrow.
    if (!option || !isArrow(element)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The caller's option is copied so that its own palette is left as it was; only the palette of
    // the copy is replaced.
    QStyleOption arrow = *option;
    arrow.palette = paletteForText(option->palette.windowText().color());
    QProxyStyle::drawPrimitive(element, &arrow, painter, widget);
}
