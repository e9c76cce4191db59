#include "platform/report/PreparedReportFile.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString formatName = QStringLiteral("gestione-velmoriamento-prepared-report");

[[noreturn]] void failBadFile(const QString &what)
{
    throw ReportError(QStringLiteral("Il file non è un report preparato leggibile: %1.").arg(what));
}

QJsonValue required(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        failBadFile(QStringLiteral("manca \"%1\"").arg(key));
    return value;
}

QString kindName(PrimitiveKind kind)
{
    switch (kind) {
    case PrimitiveKind::Line: return QStringLiteral("line");
    case PrimitiveKind::CheckBox: return QStringLiteral("check");
    case PrimitiveKind::Text: break;
    }
    return QStringLiteral("text");
}

QString kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::CheckBox: return QStringLiteral("check");
    case ObjectKind::Text: break;
    }
    return QStringLiteral("text");
}

template <typename Kind>
Kind kindFrom(const QJsonValue &value)
{
    const QString name = value.toString();
    if (name == QLatin1String("line"))
        return Kind::Line;
    if (name == QLatin1String("check"))
        return Kind::CheckBox;
    if (name == QLatin1String("text"))
        return Kind::Text;
    failBadFile(QStringLiteral("tipo \"%1\" sconosciuto").arg(name));
}

QJsonArray rectToJson(const QRectF &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QRectF rectFrom(const QJsonValue &value)
{
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != 4)
        failBadFile(QStringLiteral("un rettangolo richiede quattro numeri"));
    return QRectF(numbers.at(0).toDouble(), numbers.at(1).toDouble(), numbers.at(2).toDouble(), numbers.at(3).toDouble());
}

QJsonObject fontToJson(const ReportFont &font)
{
    return {{QStringLiteral("family"), font.family},
            {QStringLiteral("size"), font.pointSize},
            {QStringLiteral("bold"), font.bold},
            {QStringLiteral("italic"), font.italic}};
}

ReportFont fontFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    ReportFont font;
    font.family = required(object, QStringLiteral("family")).toString();
    font.pointSize = required(object, QStringLiteral("size")).toDouble();
    font.bold = required(object, QStringLiteral("bold")).toBool();
    font.italic = required(object, QStringLiteral("italic")).toBool();
    return font;
}

QJsonObject primitiveToJson(const PagePrimitive &primitive)
{
    return {{QStringLiteral("kind"), kindName(primitive.kind)},
            {QStringLiteral("rect"), rectToJson(primitive.rect)},
            {QStringLiteral("text"), primitive.text},
            {QStringLiteral("font"), fontToJson(primitive.font)},
            {QStringLiteral("align"), alignmentName(primitive.alignment)},
            {QStringLiteral("checked"), primitive.checked},
            {QStringLiteral("lineWidth"), primitive.lineWidth},
            {QStringLiteral("band"), primitive.band},
            {QStringLiteral("object"), primitive.object}};
}

PagePrimitive primitiveFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    PagePrimitive primitive;
    primitive.kind = kindFrom<PrimitiveKind>(required(object, QStringLiteral("kind")));
    primitive.rect = rectFrom(required(object, QStringLiteral("rect")));
    primitive.text = required(object, QStringLiteral("text")).toString();
    primitive.font = fontFrom(required(object, QStringLiteral("font")));
    primitive.alignment = alignmentFromName(required(object, QStringLiteral("align")).toString());
    primitive.checked = required(object, QStringLiteral("checked")).toBool();
    primitive.lineWidth = required(object, QStringLiteral("lineWidth")).toDouble();
    primitive.band = required(object, QStringLiteral("band")).toInt();
    primitive.object = required(object, QStringLiteral("object")).toInt();
    return primitive;
}

QJsonObject objectToJson(const PreparedObject &printed)
{
    return {{QStringLiteral("name"), printed.name},
            {QStringLiteral("kind"), kindName(printed.kind)},
            {QStringLiteral("rect"), rectToJson(printed.rect)},
            {QStringLiteral("text"), printed.text},
            {QStringLiteral("checked"), printed.checked},
            {QStringLiteral("font"), fontToJson(printed.font)},
            {QStringLiteral("align"), alignmentName(printed.alignment)}};
}

PreparedObject objectFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    PreparedObject printed;
    printed.name = required(object, QStringLiteral("name")).toString();
    printed.kind = kindFrom<ObjectKind>(required(object, QStringLiteral("kind")));
    printed.rect = rectFrom(required(object, QStringLiteral("rect")));
    printed.text = required(object, QStringLiteral("text")).toString();
    printed.checked = required(object, QStringLiteral("checked")).toBool();
    printed.font = fontFrom(required(object, QStringLiteral("font")));
    printed.alignment = alignmentFromName(required(object, QStringLiteral("align")).toString());
    return printed;
}

QJsonObject bandToJson(const PreparedBand &band)
{
    QJsonArray objects;
    for (const PreparedObject &object : band.objects)
        objects.append(objectToJson(object));
    return {{QStringLiteral("kind"), bandKindName(band.kind)},
            {QStringLiteral("name"), band.name},
            {QStringLiteral("page"), band.page},
            {QStringLiteral("depth"), band.depth},
            {QStringLiteral("groupLevel"), band.groupLevel},
            {QStringLiteral("outline"), band.outline},
            {QStringLiteral("left"), band.left},
            {QStringLiteral("height"), band.height},
            {QStringLiteral("objects"), objects}};
}

PreparedBand bandFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    PreparedBand band;
    bool known = false;
    band.kind = bandKindFromName(required(object, QStringLiteral("kind")).toString(), &known);
    if (!known)
        failBadFile(QStringLiteral("tipo di banda sconosciuto"));
    band.name = required(object, QStringLiteral("name")).toString();
    band.page = required(object, QStringLiteral("page")).toInt();
    band.depth = required(object, QStringLiteral("depth")).toInt();
    band.groupLevel = required(object, QStringLiteral("groupLevel")).toInt();
    band.outline = required(object, QStringLiteral("outline")).toString();
    band.left = required(object, QStringLiteral("left")).toDouble();
    band.height = required(object, QStringLiteral("height")).toDouble();
    for (const QJsonValue &printed : required(object, QStringLiteral("objects")).toArray())
        band.objects.append(objectFrom(printed));
    return band;
}

} // namespace

void PreparedReportFile::save(const PreparedReport &report, const QString &fileName)
{
    const QByteArray json = toJson(report);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw ReportError::cannotWrite(fileName);
}

PreparedReport PreparedReportFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError::cannotRead(fileName);
    return fromJson(file.readAll());
}

QByteArray PreparedReportFile::toJson(const PreparedReport &report)
{
    QJsonArray pages;
    for (const PreparedPage &page : report.pages) {
        QJsonArray primitives;
        for (const PagePrimitive &primitive : page.primitives)
            primitives.append(primitiveToJson(primitive));
        pages.append(primitives);
    }
    QJsonArray bands;
    for (const PreparedBand &band : report.bands)
        bands.append(bandToJson(band));
    const QMarginsF &margins = report.page.margins;
    const QJsonObject page{{QStringLiteral("width"), report.page.size.width()},
                           {QStringLiteral("height"), report.page.size.height()},
                           {QStringLiteral("margins"), QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()}}};
    const QJsonObject root{{QStringLiteral("format"), formatName},
                           {QStringLiteral("version"), currentVersion},
                           {QStringLiteral("title"), report.title},
                           {QStringLiteral("page"), page},
                           {QStringLiteral("pages"), pages},
                           {QStringLiteral("bands"), bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

PreparedReport PreparedReportFile::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        failBadFile(QStringLiteral("il contenuto non è JSON valido"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != formatName)
        failBadFile(QStringLiteral("formato sconosciuto"));
    const int version = root.value(QStringLiteral("version")).toInt();
    if (version != currentVersion)
        failBadFile(QStringLiteral("versione %1 sconosciuta").arg(version));

    PreparedReport report;
    report.title = required(root, QStringLiteral("title")).toString();
    const QJsonObject page = required(root, QStringLiteral("page")).toObject();
    report.page.size = QSizeF(required(page, QStringLiteral("width")).toDouble(), required(page, QStringLiteral("height")).toDouble());
    const QJsonArray margins = required(page, QStringLiteral("margins")).toArray();
    if (margins.size() != 4)
        failBadFile(QStringLiteral("i margini richiedono quattro numeri"));
    report.page.margins = QMarginsF(margins.at(0).toDouble(), margins.at(1).toDouble(), margins.at(2).toDouble(), margins.at(3).toDouble());
    for (const QJsonValue &pageValue : required(root, QStringLiteral("pages")).toArray()) {
        PreparedPage prepared;
        for (const QJsonValue &primitive : pageValue.toArray())
            prepared.primitives.append(primitiveFrom(primitive));
        report.pages.append(prepared);
    }
    for (const QJsonValue &band : required(root, QStringLiteral("bands")).toArray())
        report.bands.append(bandFrom(band));
    return report;
}
