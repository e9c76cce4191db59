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

QString kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::CheckBox: return QStringLiteral("check");
    case ObjectKind::Text: break;
    }
    return QStringLiteral("text");
}

ObjectKind kindFrom(const QJsonValue &value)
{
    const QString name = value.toString();
    if (name == QLatin1String("line"))
        return ObjectKind::Line;
    if (name == QLatin1String("check"))
        return ObjectKind::CheckBox;
    if (name == QLatin1String("text"))
        return ObjectKind::Text;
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

QJsonArray numbersToJson(const QList<int> &numbers)
{
    QJsonArray array;
    for (int number : numbers)
        array.append(number);
    return array;
}

QList<int> numbersFrom(const QJsonValue &value)
{
    QList<int> numbers;
    for (const QJsonValue &number : value.toArray())
        numbers.append(number.toInt());
    return numbers;
}

// A part as [x, y, band, first piece, piece count], a piece as
// [x, y, width, height, object, first line, line count].
QJsonObject pageToJson(const PreparedPage &page)
{
    QJsonArray parts;
    for (const PreparedPage::Part &part : page.parts)
        parts.append(QJsonArray{part.offset.x(), part.offset.y(), part.band, part.firstPiece, part.pieceCount});
    QJsonArray pieces;
    for (const PreparedPage::Piece &piece : page.pieces) {
        const QRectF &rect = piece.rect;
        pieces.append(QJsonArray{rect.x(), rect.y(), rect.width(), rect.height(), piece.object, piece.firstLine, piece.lineCount});
    }
    return {{QStringLiteral("parts"), parts}, {QStringLiteral("pieces"), pieces}};
}

QJsonArray numbersOf(const QJsonValue &value, int count)
{
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != count)
        failBadFile(QStringLiteral("una parte di pagina richiede %1 numeri").arg(count));
    return numbers;
}

PreparedPage pageFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    PreparedPage page;
    for (const QJsonValue &partValue : required(object, QStringLiteral("parts")).toArray()) {
        const QJsonArray n = numbersOf(partValue, 5);
        page.parts.append({QPointF(n.at(0).toDouble(), n.at(1).toDouble()), n.at(2).toInt(), n.at(3).toInt(), n.at(4).toInt()});
    }
    for (const QJsonValue &pieceValue : required(object, QStringLiteral("pieces")).toArray()) {
        const QJsonArray n = numbersOf(pieceValue, 7);
        page.pieces.append({QRectF(n.at(0).toDouble(), n.at(1).toDouble(), n.at(2).toDouble(), n.at(3).toDouble()),
                            n.at(4).toInt(), n.at(5).toInt(), n.at(6).toInt()});
    }
    return page;
}

QJsonObject objectToJson(const PreparedObject &printed)
{
    return {{QStringLiteral("name"), printed.name()},
            {QStringLiteral("kind"), kindName(printed.kind())},
            {QStringLiteral("rect"), rectToJson(printed.rect)},
            {QStringLiteral("text"), printed.text},
            {QStringLiteral("checked"), printed.checked},
            {QStringLiteral("font"), fontToJson(printed.font())},
            {QStringLiteral("align"), alignmentName(printed.alignment())},
            {QStringLiteral("lineWidth"), printed.lineWidth()},
            {QStringLiteral("lines"), printed.lines}};
}

// The styles read so far, by object name: the objects read share them as
// the printings of a template object do.
using StylesByName = QHash<QString, QList<QExplicitlySharedDataPointer<const PrintedStyle>>>;

QExplicitlySharedDataPointer<const PrintedStyle> styleFrom(const QJsonObject &object, StylesByName &styles)
{
    auto *read = new PrintedStyle;
    QExplicitlySharedDataPointer<const PrintedStyle> style(read);
    read->name = required(object, QStringLiteral("name")).toString();
    read->kind = kindFrom(required(object, QStringLiteral("kind")));
    read->font = fontFrom(required(object, QStringLiteral("font")));
    read->alignment = alignmentFromName(required(object, QStringLiteral("align")).toString());
    read->lineWidth = required(object, QStringLiteral("lineWidth")).toDouble();
    QList<QExplicitlySharedDataPointer<const PrintedStyle>> &named = styles[read->name];
    for (const auto &known : std::as_const(named)) {
        if (*known == *read)
            return known;
    }
    named.append(style);
    return style;
}

PreparedObject objectFrom(const QJsonValue &value, StylesByName &styles)
{
    const QJsonObject object = value.toObject();
    PreparedObject printed;
    printed.style = styleFrom(object, styles);
    printed.rect = rectFrom(required(object, QStringLiteral("rect")));
    printed.text = required(object, QStringLiteral("text")).toString();
    printed.checked = required(object, QStringLiteral("checked")).toBool();
    printed.lines = required(object, QStringLiteral("lines")).toInt();
    return printed;
}

// The lines of each text lie in the band's list and inside its text.
void checkLines(const PreparedBand &band)
{
    for (const PreparedObject &object : band.objects) {
        if (object.lines < 0)
            continue;
        const int count = object.lines < band.lineStarts.size() ? band.lineStarts.at(object.lines) : 0;
        if (count < 2 || object.lines + count > band.lineStarts.size())
            failBadFile(QStringLiteral("righe di un testo fuori elenco"));
        int previous = 0;
        for (int line = 1; line < count; ++line) {
            const int start = band.lineStarts.at(object.lines + line);
            if (start < previous || start > object.text.size())
                failBadFile(QStringLiteral("righe di un testo fuori testo"));
            previous = start;
        }
    }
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
            {QStringLiteral("objects"), objects},
            {QStringLiteral("lineStarts"), numbersToJson(band.lineStarts)}};
}

PreparedBand bandFrom(const QJsonValue &value, StylesByName &styles)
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
        band.objects.append(objectFrom(printed, styles));
    band.lineStarts = numbersFrom(required(object, QStringLiteral("lineStarts")));
    checkLines(band);
    return band;
}

// Every part shows a band of the list, every piece an object of its band
// and lines of its text.
void checkReferences(const PreparedPage &page, const QList<PreparedBand> &bands)
{
    for (const PreparedPage::Part &part : page.parts) {
        if (part.band < 0 || part.band >= bands.size())
            failBadFile(QStringLiteral("una pagina mostra una banda che non c'è"));
        if (part.firstPiece < 0)
            continue;
        if (part.pieceCount < 0 || part.firstPiece + part.pieceCount > page.pieces.size())
            failBadFile(QStringLiteral("una pagina mostra parti che non ci sono"));
        const PreparedBand &band = bands.at(part.band);
        for (int index = part.firstPiece; index < part.firstPiece + part.pieceCount; ++index) {
            const PreparedPage::Piece &piece = page.pieces.at(index);
            if (piece.object < 0 || piece.object >= band.objects.size() || piece.firstLine < 0 || piece.lineCount < 0
                || piece.firstLine + piece.lineCount > band.lineCount(piece.object))
                failBadFile(QStringLiteral("una pagina mostra un oggetto che non c'è"));
        }
    }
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
    for (const PreparedPage &page : report.pages)
        pages.append(pageToJson(page));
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
    StylesByName styles;
    for (const QJsonValue &band : required(root, QStringLiteral("bands")).toArray())
        report.bands.append(bandFrom(band, styles));
    for (const QJsonValue &pageValue : required(root, QStringLiteral("pages")).toArray()) {
        report.pages.append(pageFrom(pageValue));
        checkReferences(report.pages.last(), report.bands);
    }
    return report;
}
