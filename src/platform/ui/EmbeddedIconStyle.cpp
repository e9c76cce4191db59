#include "EmbeddedIconStyle.h"

#include "EmbeddedImage.h"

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
    for (const auto &picture : own) {
        if (picture.standard == standardIcon)
            return embeddedIcon(QLatin1String(picture.resource));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
