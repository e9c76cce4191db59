/*
 * Loads templates through the parser and finds or rewrites named objects anywhere in the band
 * tree, subreports included.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/report/ReportError.h"
#include "platform/report/TemplateParser.h"

#include <QFile>

namespace {

ReportObject *findObjectIn(std::vector<ReportBand> &bands, const QString &name)
{
    // Depth-first: a band's own objects are searched before its subreports, and the first
    // case-insensitive match wins.
    for (ReportBand &band : bands) {
        for (ReportObject &object : band.objects) {
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
        }
        if (ReportObject *found = findObjectIn(band.children, name))
            return found;
    }
    return nullptr;
}

} // namespace

ReportTemplate ReportTemplate::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReportError::cannotRead(path);
    // The file is decoded as UTF-8; the path labels any parse errors.
    return fromText(QString::fromUtf8(file.readAll()), path);
}

ReportTemplate ReportTemplate::fromText(const QString &text, const QString &sourceName)
{
    return TemplateParser(sourceName).parse(text);
}

const ReportObject *ReportTemplate::findObject(const QString &name) const
{
    // The const overload reuses the mutable search and hands the pointer back as const.
    return const_cast<ReportTemplate *>(this)->findObject(name);
}

ReportObject *ReportTemplate::findObject(const QString &name)
{
    return findObjectIn(m_bands, name);
}

void ReportTemplate::setObjectText(const QString &name, const QString &text)
{
    ReportObject *object = findObject(name);
    // An object of that name that is not a text object is refused just as a missing one.
    if (!object || object->kind != ObjectKind::Text)
        throw ReportError(QStringLiteral("Il report non ha un oggetto di testo di nome %1").arg(name));
    object->text = text;
}
