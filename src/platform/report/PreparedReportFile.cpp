/*
 * Saves a PreparedReport as one JSON object and reads it back, streaming both ways through
 * JsonStreamWriter and JsonStreamReader. ReportWriter emits the format name, the current version,
 * the title and the page setup. It then writes every band with its objects and line starts, and
 * every page as compact number arrays of parts and pieces that point into the bands. Reading takes
 * two passes: versionOf scans only for the format and version, the device is rewound, and
 * ReportReader reads every member, sharing repeated texts and styles through SharedTexts and
 * SharedStyles. Version-1 pages go through a Version1Pages::Adopter, and pages are checked against
 * the band list only after the whole object is read, since pages may come before bands.
 */
#include "platform/report/PreparedReportFile.h"

#include "platform/report/JsonStreamReader.h"
#include "platform/report/JsonStreamWriter.h"
#include "platform/report/ReportError.h"
#include "platform/report/Version1Pages.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <optional>
#include <string_view>
#include <unordered_map>

// A large report makes a file of hundreds of megabytes: it is written and
// read as it goes, never held whole, and what it holds is shared again on
// reading as preparing shares it.

namespace {

// The value written as "format" and the only one versionOf accepts; a file naming anything else is
// refused before any band is read.
const QString formatName = QStringLiteral("gestione-velmoriamento-prepared-report");
// With PreparedReportFile::currentVersion this bounds the versions read: firstVersion through
// currentVersion, both included.
constexpr int firstVersion = 1;

// Every rejection of the file's content leaves as a ReportError through here, and readReport turns
// the JSON reader's own errors into the same type, so callers catch one exception.
[[noreturn]] void failBadFile(const QString &what)
{
    throw ReportError(QStringLiteral("Il file non è un report preparato leggibile: %1.").arg(what));
}

// Text and any value not named in the switch are written as "text".
QString kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::CheckBox: return QStringLiteral("check");
    case ObjectKind::Text: break;
    }
    return QStringLiteral("text");
}

// The inverse of kindName; an unknown name throws instead of falling back to a default kind.
ObjectKind kindFrom(const QString &name)
{
    if (name == QLatin1String("line"))
        return ObjectKind::Line;
    if (name == QLatin1String("check"))
        return ObjectKind::CheckBox;
    if (name == QLatin1String("text"))
        return ObjectKind::Text;
    failBadFile(QStringLiteral("tipo \"%1\" sconosciuto").arg(name));
}

// ---- Writing

class ReportWriter
{
public:
    explicit ReportWriter(QIODevice *device) : m_json(device) {}

    // Returns what flush reports; save treats false as a failed write.
    bool write(const PreparedReport &report);

private:
    void writeNumbers(std::initializer_list<double> numbers);
    void writeIntegers(const QList<int> &numbers);
    void writeRect(const QRectF &rect);
    void writeFont(const ReportFont &font);
    void writeObject(const PreparedObject &printed);
    void writeBand(const PreparedBand &band);
    void writePage(const PreparedPage &page);

    JsonStreamWriter m_json;
};

// Format and version lead the object so that versionOf can stop after two members instead of
// scanning past the bands.
bool ReportWriter::write(const PreparedReport &report)
{
    m_json.beginObject();
    m_json.member("format", formatName);
    m_json.member("version", PreparedReportFile::currentVersion);
    m_json.member("title", report.title);
    m_json.key("page");
    m_json.beginObject();
    m_json.member("width", report.page.size.width());
    m_json.member("height", report.page.size.height());
    m_json.key("margins");
    const QMarginsF &margins = report.page.margins;
    // Margins go as a plain array in left, top, right, bottom order; the reader demands exactly
    // four numbers.
    writeNumbers({margins.left(), margins.top(), margins.right(), margins.bottom()});
    m_json.endObject();
    m_json.key("bands");
    m_json.beginArray();
    for (const PreparedBand &band : report.bands) {
        m_json.lineBreak();
        writeBand(band);
    }
    m_json.endArray();
    m_json.key("pages");
    m_json.beginArray();
    for (const PreparedPage &page : report.pages) {
        m_json.lineBreak();
        writePage(page);
    }
    m_json.endArray();
    m_json.endObject();
    m_json.lineBreak();
    return m_json.flush();
}

void ReportWriter::writeNumbers(std::initializer_list<double> numbers)
{
    m_json.beginArray();
    for (const double number : numbers)
        m_json.value(number);
    m_json.endArray();
}

void ReportWriter::writeIntegers(const QList<int> &numbers)
{
    m_json.beginArray();
    for (const int number : numbers)
        m_json.value(number);
    m_json.endArray();
}

void ReportWriter::writeRect(const QRectF &rect)
{
    // A rectangle as [x, y, width, height], the same order readRect and the page pieces use.
    writeNumbers({rect.x(), rect.y(), rect.width(), rect.height()});
}

void ReportWriter::writeFont(const ReportFont &font)
{
    m_json.beginObject();
    m_json.member("family", font.family);
    m_json.member("size", font.pointSize);
    m_json.member("bold", font.bold);
    m_json.member("italic", font.italic);
    m_json.endObject();
}

// Name, kind, font, alignment and line width come from the object's style, the rest from the
// printed object itself; readObject splits them back the same way and shares the style again.
void ReportWriter::writeObject(const PreparedObject &printed)
{
    m_json.beginObject();
    m_json.member("name", printed.name());
    m_json.member("kind", kindName(printed.kind()));
    m_json.key("rect");
    writeRect(printed.rect);
    m_json.member("text", printed.text);
    m_json.member("checked", printed.checked);
    m_json.key("font");
    writeFont(printed.font());
    m_json.member("align", alignmentName(printed.alignment()));
    m_json.member("lineWidth", printed.lineWidth());
    // The index of the object's run in the band's lineStarts, or negative for none; checkLines
    // validates it on reading.
    m_json.member("lines", printed.lines);
    m_json.endObject();
}

void ReportWriter::writeBand(const PreparedBand &band)
{
    m_json.beginObject();
    m_json.member("kind", bandKindName(band.kind));
    m_json.member("name", band.name);
    m_json.member("page", band.page);
    m_json.member("depth", band.depth);
    m_json.member("groupLevel", band.groupLevel);
    m_json.member("outline", band.outline);
    m_json.member("left", band.left);
    m_json.member("height", band.height);
    m_json.key("objects");
    m_json.beginArray();
    for (const PreparedObject &object : band.objects)
        writeObject(object);
    m_json.endArray();
    m_json.key("lineStarts");
    writeIntegers(band.lineStarts);
    m_json.endObject();
}

// A part as [x, y, band, first piece, piece count], a piece as
// [x, y, width, height, object, first line, line count].
void ReportWriter::writePage(const PreparedPage &page)
{
    m_json.beginObject();
    m_json.key("parts");
    m_json.beginArray();
    for (const PreparedPage::Part &part : page.parts) {
        m_json.beginArray();
        m_json.value(part.offset.x());
        m_json.value(part.offset.y());
        m_json.value(part.band);
        m_json.value(part.firstPiece);
        m_json.value(part.pieceCount);
        m_json.endArray();
    }
    m_json.endArray();
    m_json.key("pieces");
    m_json.beginArray();
    for (const PreparedPage::Piece &piece : page.pieces) {
        const QRectF &rect = piece.rect;
        m_json.beginArray();
        m_json.value(rect.x());
        m_json.value(rect.y());
        m_json.value(rect.width());
        m_json.value(rect.height());
        m_json.value(piece.object);
        m_json.value(piece.firstLine);
        m_json.value(piece.lineCount);
        m_json.endArray();
    }
    m_json.endArray();
    m_json.endObject();
}

// ---- Reading

// The texts read so far: a text met again is the string read the first
// time, as a value printed on many rows is one string when preparing. A
// file holds millions of texts: they are found by a plain hash of their
// bytes, quicker than Qt's seeded one.
class SharedTexts
{
public:
    // A text whose bytes were seen before returns the stored string, so repeats share one
    // QString's data; a new one is decoded, its bytes copied into m_keys and the string stored
    // under a key that views that copy.
    QString operator()(QByteArrayView utf8)
    {
        // This key views the caller's bytes and is used only for the lookup; the stored key views
        // the copy in m_keys instead.
        const Key key{std::string_view(utf8.data(), size_t(utf8.size()))};
        const auto found = m_texts.find(key);
        if (found != m_texts.end())
            return found->second;
        const QString text = QString::fromUtf8(utf8);
        // The copy's data lives on the heap and stays put when m_keys grows, so the string_view
        // kept in the map remains valid for this object's lifetime.
        m_keys.append(utf8.toByteArray());
        m_texts.emplace(Key{std::string_view(m_keys.last().constData(), size_t(m_keys.last().size()))}, text);
        return text;
    }

private:
    struct Key
    {
        std::string_view bytes;
        // The defaulted comparison compares the viewed bytes, not their addresses, so equal texts
        // from different places in the file match.
        bool operator==(const Key &other) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const { return std::hash<std::string_view>()(key.bytes); }
    };

    QList<QByteArray> m_keys;   // the bytes the keys look at
    std::unordered_map<Key, QString, KeyHash> m_texts;
};

// The styles read so far, by object name: the objects read share them as
// the printings of a template object do. The names are shared texts, so
// the string's data tells one name from another.
class SharedStyles
{
public:
    // Styles are grouped by the address of their name's character data, then matched by full
    // equality within the group; a style equal to none seen gets a new shared copy. Example: two
    // objects named "A" with the same font get one PrintedStyle; a third "A" with a bold font adds
    // a second entry under that name.
    QExplicitlySharedDataPointer<const PrintedStyle> operator()(const PrintedStyle &read)
    {
        // operator[] creates an empty group the first time a name is met.
        QList<QExplicitlySharedDataPointer<const PrintedStyle>> &named = m_styles[read.name.constData()];
        for (const auto &known : std::as_const(named)) {
            if (*known == read)
                return known;
        }
        named.append(QExplicitlySharedDataPointer<const PrintedStyle>(new PrintedStyle(read)));
        return named.last();
    }

private:
    QHash<const QChar *, QList<QExplicitlySharedDataPointer<const PrintedStyle>>> m_styles;
};

// The members of one JSON object of the file that were read, by their
// place in the list of its members; the first `required` of them must be
// there.
class Members
{
public:
    // Keeps only a pointer to the caller's array, so the names must outlive the Members; the
    // static constexpr arrays used here do.
    template <std::size_t count>
    explicit Members(const QByteArrayView (&names)[count]) : m_names(names), m_count(int(count)) {}

    // The members are looked for from the one after the last found: they
    // come in the order of the list.
    int find(QByteArrayView name)
    {
        // Starting at m_next and wrapping round, a member in list order matches on the first step
        // and one out of order still matches after more steps. Example with {"title", "page",
        // "bands", "pages"}: after "title", m_next is 1, and a following "pages" is found at step
        // 2. A repeated member is found again and handled again by the caller's switch.
        for (int step = 0; step < m_count; ++step) {
            const int index = (m_next + step) % m_count;
            if (name == m_names[index]) {
                // One bit per name in the 32-bit m_read, so a list may hold at most 32 names; the
                // longest here holds 10.
                m_read |= 1u << index;
                m_next = index + 1;
                return index;
            }
        }
        // An unknown member gives -1, which each reader's switch sends to skipValue, so extra
        // members are passed over.
        return -1;
    }

    // Only names placed before `required` are checked, so optional members sit at the end of each
    // list; readObject requires 7 of 9 for version 1, leaving out lineWidth and lines.
    void require(int required) const
    {
        for (int index = 0; index < required; ++index) {
            if (!(m_read & (1u << index)))
                failBadFile(QStringLiteral("manca \"%1\"").arg(QString::fromLatin1(m_names[index])));
        }
    }

private:
    const QByteArrayView *m_names;
    int m_count;
    int m_next = 0;
    quint32 m_read = 0;
};

// An array of so many numbers, read one by one.
class NumberRow
{
public:
    // The array is opened on construction, so a NumberRow must be made exactly where an array
    // value is next in the stream.
    NumberRow(JsonStreamReader &json, const QString &failure) : m_json(json), m_failure(failure) { json.beginArray(); }

    // Each read first steps to the next element, so a row shorter than the caller reads fails with
    // the row's message. For example, a rect with three numbers fails on the fourth number().
    double number()
    {
        step();
        return m_json.readNumber();
    }
    int integer()
    {
        step();
        return m_json.readInt();
    }
    // A row longer than was read fails here; a rect with five numbers passes four number() calls
    // and fails at end().
    void end()
    {
        if (m_json.nextElement())
            failBadFile(m_failure);
    }

private:
    void step()
    {
        if (!m_json.nextElement())
            failBadFile(m_failure);
    }

    JsonStreamReader &m_json;
    QString m_failure;
};

// A list read into a reused scratch list, copied without room to spare: a
// report holds many.
template <typename T>
QList<T> exactCopy(QList<T> &scratch)
{
    // Moving into a list reserved to the scratch size leaves the kept list with no spare room, and
    // resize(0) empties the scratch for the next band or page.
    QList<T> list;
    list.reserve(scratch.size());
    for (T &item : scratch)
        list.append(std::move(item));
    scratch.resize(0);
    return list;
}

// The lines of each text lie in the band's list and inside its text.
void checkLines(const PreparedBand &band)
{
    for (const PreparedObject &object : band.objects) {
        if (object.lines < 0)
            continue;
        // The entry at object.lines gives the length of the object's run in lineStarts, that entry
        // included; the entries after it are line start offsets into the text. An index past the
        // list gives 0, which is refused.
        const int count = object.lines < band.lineStarts.size() ? band.lineStarts.at(object.lines) : 0;
        if (count < 2 || object.lines + count > band.lineStarts.size())
            failBadFile(QStringLiteral("righe di un testo fuori elenco"));
        int previous = 0;
        for (int line = 1; line < count; ++line) {
            const int start = band.lineStarts.at(object.lines + line);
            // Starts must not decrease and may equal the text's length; the first is held only to
            // be at least 0.
            if (start < previous || start > object.text.size())
                failBadFile(QStringLiteral("righe di un testo fuori testo"));
            previous = start;
        }
    }
}

// Every part shows a band of the list, every piece an object of its band
// and lines of its text.
void checkReferences(const PreparedPage &page, const QList<PreparedBand> &bands)
{
    for (const PreparedPage::Part &part : page.parts) {
        if (part.band < 0 || part.band >= bands.size())
            failBadFile(QStringLiteral("una pagina mostra una banda che non c'è"));
        // A negative first piece marks a part with no pieces, so its piece count is not checked.
        if (part.firstPiece < 0)
            continue;
        if (part.pieceCount < 0 || part.firstPiece + part.pieceCount > page.pieces.size())
            failBadFile(QStringLiteral("una pagina mostra parti che non ci sono"));
        const PreparedBand &band = bands.at(part.band);
        for (int index = part.firstPiece; index < part.firstPiece + part.pieceCount; ++index) {
            const PreparedPage::Piece &piece = page.pieces.at(index);
            // Each piece's line range must fit within what band.lineCount gives for its object.
            if (piece.object < 0 || piece.object >= band.objects.size() || piece.firstLine < 0 || piece.lineCount < 0
                || piece.firstLine + piece.lineCount > band.lineCount(piece.object))
                failBadFile(QStringLiteral("una pagina mostra un oggetto che non c'è"));
        }
    }
}

// Used by both places that reject a version-1 page; it has the same text that checkReferences
// raises.
const QString pageDoesNotHoldObject = QStringLiteral("una pagina mostra un oggetto che non c'è");

// The version a file declares; raises for another format or a version
// this program does not know. A file written by this program names them
// first; in an older one they come after the bands.
int versionOf(QIODevice &device)
{
    // A reader of its own, apart from the ReportReader that follows; readReport rewinds the device
    // after this pass.
    JsonStreamReader json(&device);
    if (json.next() != JsonStreamReader::Kind::Object)
        failBadFile(QStringLiteral("formato sconosciuto"));
    json.beginObject();
    QString format;
    std::optional<double> version;
    QByteArrayView name;
    // Stops as soon as both are found; in an older file that puts them after the bands, this pass
    // skips the whole band list first.
    while ((format.isEmpty() || !version) && json.nextMember(&name)) {
        // A "format" or "version" member of the wrong JSON type is skipped like any other member,
        // and so counts as missing.
        if (name == "format" && json.next() == JsonStreamReader::Kind::String)
            format = QString::fromUtf8(json.readUtf8());
        else if (name == "version" && json.next() == JsonStreamReader::Kind::Number)
            version = json.readNumber();
        else
            json.skipValue();
    }
    if (format != formatName)
        failBadFile(QStringLiteral("formato sconosciuto"));
    // A missing or non-integer version becomes 0 and is refused as version 0; for example, 2.0
    // reads as 2 and 1.5 as 0.
    const int number = version && *version == int(*version) ? int(*version) : 0;
    // A version above currentVersion is refused rather than read as the newest one.
    if (number < firstVersion || number > PreparedReportFile::currentVersion)
        failBadFile(QStringLiteral("versione %1 sconosciuta").arg(number));
    return number;
}

// Reads a prepared report of a known version, as the file holds it.
class ReportReader
{
public:
    // The version decides which members are required and how pages are read: version 2 directly,
    // version 1 through the adopter. The reader holds the report and the scratch state for one
    // read() call.
    ReportReader(QIODevice *device, int version) : m_json(device), m_version(version) {}

    PreparedReport read();

private:
    // Every string in the file passes through m_texts, so SharedStyles can tell names apart by
    // their data's address.
    QString text() { return m_texts(m_json.readUtf8()); }
    PageSetup readPageSetup();
    ReportFont readFont();
    QRectF readRect();
    PreparedObject readObject();
    void readBands();
    PreparedBand readBand();
    void readPages();
    PreparedPage readPage();
    Version1Pages::Page readVersion1Page();
    Version1Pages::Primitive readVersion1Primitive();

    JsonStreamReader m_json;
    const int m_version;
    SharedTexts m_texts;
    SharedStyles m_styles;
    PreparedReport m_report;
    // Tells readPages whether a version-1 page can be adopted at once or must wait until the bands
    // are known.
    bool m_bandsRead = false;
    // Emplaced in read(), since it needs m_report and the style sharing.
    std::optional<Version1Pages::Adopter> m_adopter;
    QList<Version1Pages::Page> m_pagesBeforeBands;   // a first-version file with its pages first

    // Scratch lists, reused from band to band and page to page.
    QList<PreparedObject> m_objects;
    QList<int> m_numbers;
    QList<PreparedPage::Part> m_parts;
    QList<PreparedPage::Piece> m_pieces;
    Version1Pages::Page m_primitives;
};

PreparedReport ReportReader::read()
{
    static constexpr QByteArrayView names[] = {"title", "page", "bands", "pages"};
    Members members(names);
    // The adopter refers to m_report and the lambda to this, so the reader must not move while
    // read() runs.
    m_adopter.emplace(m_report, [this](const PrintedStyle &style) { return m_styles(style); });
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        switch (members.find(name)) {
        case 0: m_report.title = text(); break;
        case 1: m_report.page = readPageSetup(); break;
        case 2: readBands(); break;
        case 3: readPages(); break;
        default: m_json.skipValue();
        }
    }
    m_json.readEnd();
    // All four are required in every version.
    members.require(4);
    // Version-1 pages met before the bands were held back and are adopted only now that every band
    // is known; finish() runs after the last of them.
    if (m_version == 1) {
        for (const Version1Pages::Page &page : std::as_const(m_pagesBeforeBands)) {
            if (!m_adopter->addPage(page))
                failBadFile(pageDoesNotHoldObject);
        }
        m_adopter->finish();
    }
    // Pages are checked only here, after every member, because version-2 pages may come before the
    // bands they refer to.
    for (const PreparedPage &page : std::as_const(m_report.pages))
        checkReferences(page, m_report.bands);
    return std::move(m_report);
}

PageSetup ReportReader::readPageSetup()
{
    static constexpr QByteArrayView names[] = {"width", "height", "margins"};
    Members members(names);
    PageSetup page;
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        switch (members.find(name)) {
        case 0: page.size.setWidth(m_json.readNumber()); break;
        case 1: page.size.setHeight(m_json.readNumber()); break;
        case 2: {
            // Exactly four numbers are accepted; fewer or more raise the margins message.
            NumberRow margins(m_json, QStringLiteral("i margini richiedono quattro numeri"));
            page.margins = QMarginsF(margins.number(), margins.number(), margins.number(), margins.number());
            margins.end();
            break;
        }
        default: m_json.skipValue();
        }
    }
    // Width, height and margins are all required.
    members.require(3);
    return page;
}

ReportFont ReportReader::readFont()
{
    static constexpr QByteArrayView names[] = {"family", "size", "bold", "italic"};
    Members members(names);
    ReportFont font;
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        switch (members.find(name)) {
        case 0: font.family = text(); break;
        case 1: font.pointSize = m_json.readNumber(); break;
        case 2: font.bold = m_json.readBool(); break;
        case 3: font.italic = m_json.readBool(); break;
        default: m_json.skipValue();
        }
    }
    members.require(4);
    return font;
}

QRectF ReportReader::readRect()
{
    NumberRow numbers(m_json, QStringLiteral("un rettangolo richiede quattro numeri"));
    const double x = numbers.number();
    const double y = numbers.number();
    const double width = numbers.number();
    const double height = numbers.number();
    numbers.end();
    return QRectF(x, y, width, height);
}

// The first version has no line width and no lines: the pages held them.
PreparedObject ReportReader::readObject()
{
    static constexpr QByteArrayView names[] = {"name", "kind", "font", "align", "rect", "text", "checked", "lineWidth", "lines"};
    Members members(names);
    PrintedStyle style;
    PreparedObject printed;
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        switch (members.find(name)) {
        case 0: style.name = text(); break;
        case 1: style.kind = kindFrom(text()); break;
        case 2: style.font = readFont(); break;
        case 3: style.alignment = alignmentFromName(text()); break;
        case 4: printed.rect = readRect(); break;
        case 5: printed.text = text(); break;
        case 6: printed.checked = m_json.readBool(); break;
        case 7: style.lineWidth = m_json.readNumber(); break;
        case 8: printed.lines = m_json.readInt(); break;
        default: m_json.skipValue();
        }
    }
    // Version 1 needs only the first seven names; lineWidth and lines then keep their default
    // values.
    members.require(m_version == 1 ? 7 : 9);
    // The style read is replaced by the shared one equal to it, so objects printed from one
    // template share one PrintedStyle.
    printed.style = m_styles(style);
    return printed;
}

void ReportReader::readBands()
{
    m_json.beginArray();
    while (m_json.nextElement())
        m_report.bands.append(readBand());
    // Drops the room left over from appending band after band.
    m_report.bands.squeeze();
    // From here on, readPages can adopt version-1 pages at once.
    m_bandsRead = true;
}

PreparedBand ReportReader::readBand()
{
    static constexpr QByteArrayView names[] = {"kind", "name", "page", "depth", "groupLevel", "outline", "left", "height", "objects",
                                        "lineStarts"};
    Members members(names);
    PreparedBand band;
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        switch (members.find(name)) {
        case 0: {
            bool known = false;
            // bandKindFromName reports through known whether the name was recognised; an unknown
            // kind is refused rather than given a default.
            band.kind = bandKindFromName(text(), &known);
            if (!known)
                failBadFile(QStringLiteral("tipo di banda sconosciuto"));
            break;
        }
        case 1: band.name = text(); break;
        case 2: band.page = m_json.readInt(); break;
        case 3: band.depth = m_json.readInt(); break;
        case 4: band.groupLevel = m_json.readInt(); break;
        case 5: band.outline = text(); break;
        case 6: band.left = m_json.readNumber(); break;
        case 7: band.height = m_json.readNumber(); break;
        case 8:
            m_json.beginArray();
            while (m_json.nextElement())
                m_objects.append(readObject());
            // The objects are collected in the m_objects scratch list, so the band's own list is
            // sized exactly.
            band.objects = exactCopy(m_objects);
            break;
        case 9:
            m_json.beginArray();
            while (m_json.nextElement())
                m_numbers.append(m_json.readInt());
            band.lineStarts = exactCopy(m_numbers);
            break;
        default: m_json.skipValue();
        }
    }
    // Version 1 has no lineStarts, so 9 of the 10 names are required.
    members.require(m_version == 1 ? 9 : 10);
    // Runs once the band's members are all read, whatever order they came in.
    checkLines(band);
    return band;
}

void ReportReader::readPages()
{
    m_json.beginArray();
    while (m_json.nextElement()) {
        // Version 2 pages are kept as read; a version-1 page met before the bands is stored for
        // read() to adopt later, and one met after them is adopted at once, stopping the read if
        // the adopter rejects it.
        if (m_version != 1) {
            m_report.pages.append(readPage());
        } else if (!m_bandsRead) {
            m_pagesBeforeBands.append(readVersion1Page());
        } else if (!m_adopter->addPage(readVersion1Page())) {
            failBadFile(pageDoesNotHoldObject);
        }
    }
    m_report.pages.squeeze();
}

PreparedPage ReportReader::readPage()
{
    static constexpr QByteArrayView names[] = {"parts", "pieces"};
    // Static, so each row's NumberRow copies an existing string instead of building one per row.
    static const QString partFailure = QStringLiteral("una parte di pagina richiede 5 numeri");
    static const QString pieceFailure = QStringLiteral("una parte di pagina richiede 7 numeri");
    Members members(names);
    PreparedPage page;
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        switch (members.find(name)) {
        case 0:
            m_json.beginArray();
            while (m_json.nextElement()) {
                NumberRow numbers(m_json, partFailure);
                PreparedPage::Part part;
                part.offset.setX(numbers.number());
                part.offset.setY(numbers.number());
                part.band = numbers.integer();
                part.firstPiece = numbers.integer();
                part.pieceCount = numbers.integer();
                numbers.end();
                m_parts.append(part);
            }
            page.parts = exactCopy(m_parts);
            break;
        case 1:
            m_json.beginArray();
            while (m_json.nextElement()) {
                NumberRow numbers(m_json, pieceFailure);
                PreparedPage::Piece piece;
                const double x = numbers.number();
                const double y = numbers.number();
                const double width = numbers.number();
                const double height = numbers.number();
                piece.rect = QRectF(x, y, width, height);
                piece.object = numbers.integer();
                piece.firstLine = numbers.integer();
                piece.lineCount = numbers.integer();
                numbers.end();
                m_pieces.append(piece);
            }
            page.pieces = exactCopy(m_pieces);
            break;
        default: m_json.skipValue();
        }
    }
    // Both parts and pieces are required, even when empty.
    members.require(2);
    return page;
}

Version1Pages::Page ReportReader::readVersion1Page()
{
    m_json.beginArray();
    while (m_json.nextElement())
        m_primitives.append(readVersion1Primitive());
    return exactCopy(m_primitives);
}

// Its font, alignment and check mark are those of its object in the band
// list.
Version1Pages::Primitive ReportReader::readVersion1Primitive()
{
    static constexpr QByteArrayView names[] = {"kind", "rect", "text", "font", "align", "checked", "lineWidth", "band", "object"};
    Members members(names);
    Version1Pages::Primitive primitive;
    m_json.beginObject();
    QByteArrayView name;
    while (m_json.nextMember(&name)) {
        // Font, align and checked (3, 4 and 5) fall to skipValue, yet find still marks them, so
        // require(9) demands all nine members.
        switch (members.find(name)) {
        case 0: primitive.kind = kindFrom(text()); break;
        case 1: primitive.rect = readRect(); break;
        case 2: primitive.text = text(); break;
        case 6: primitive.lineWidth = m_json.readNumber(); break;
        case 7: primitive.band = m_json.readInt(); break;
        case 8: primitive.object = m_json.readInt(); break;
        default: m_json.skipValue();
        }
    }
    members.require(9);
    return primitive;
}

PreparedReport readReport(QIODevice &device)
{
    try {
        const int version = versionOf(device);
        // versionOf left the device partway through the file; a failed rewind is reported as
        // invalid JSON.
        if (!device.seek(0))
            throw JsonStreamReader::SyntaxError{};
        return ReportReader(&device, version).read();
    } catch (const JsonStreamReader::SyntaxError &) {
        failBadFile(QStringLiteral("il contenuto non è JSON valido"));
    } catch (const JsonStreamReader::TypeError &) {
        failBadFile(QStringLiteral("un valore non è del tipo atteso"));
    }
}

} // namespace

void PreparedReportFile::save(const PreparedReport &report, const QString &fileName)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed open
    // or write leaves any existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || !ReportWriter(&file).write(report) || !file.commit())
        throw ReportError::cannotWrite(fileName);
}

PreparedReport PreparedReportFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError::cannotRead(fileName);
    return readReport(file);
}

QByteArray PreparedReportFile::toJson(const PreparedReport &report)
{
    QByteArray json;
    QBuffer buffer(&json);
    buffer.open(QIODevice::WriteOnly);
    // The writer's result is not checked here.
    ReportWriter(&buffer).write(report);
    return json;
}

PreparedReport PreparedReportFile::fromJson(const QByteArray &json)
{
    QBuffer buffer;
    buffer.setData(json);
    buffer.open(QIODevice::ReadOnly);
    return readReport(buffer);
}
