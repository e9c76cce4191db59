/*
 * Turns template text into a ReportTemplate in three passes. readNodes builds a tree of Nodes from
 * indentation alone, and readLine tells a "key = value" property from a block line. parse then
 * applies every top-level property before it reads any band, so the default font reaches each
 * object whatever line the font is set on. readBand and readObject turn block nodes into bands and
 * objects, checking that each property fits the kind it stands under; last come the band-list
 * checks and the name check over the whole tree. Every error goes through fail, which throws
 * ReportError as "source:line: message", so parsing stops at the first error.
 */
#include "platform/report/TemplateParser.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextExpression.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Counts only space characters; a tab ends the count, and readNodes relies on that to find a tab
// in the indent.
int leadingSpaces(const QString &line)
{
    int count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char(' '))
        ++count;
    return count;
}

// The block words that start an object; any other block word under a band must be "band", or the
// band reading fails.
bool isObjectBlock(const QString &word)
{
    return word == QLatin1String("text") || word == QLatin1String("check") || word == QLatin1String("line");
}

// Called only for words that isObjectBlock accepts, so text is the remaining case.
ObjectKind objectKindOf(const QString &word)
{
    if (word == QLatin1String("check"))
        return ObjectKind::CheckBox;
    if (word == QLatin1String("line"))
        return ObjectKind::Line;
    return ObjectKind::Text;
}

} // namespace

// An empty source name still gives every error message a prefix, as in "template:N: message".
TemplateParser::TemplateParser(const QString &sourceName)
    : m_sourceName(sourceName.isEmpty() ? QStringLiteral("template") : sourceName)
{
}

ReportTemplate TemplateParser::parse(const QString &text) const
{
    const QList<Node> nodes = readNodes(text);
    ReportTemplate report;
    ReportFont defaultFont;
    // Report properties are applied in line order, so a later "font" or "page" overrides an
    // earlier one, and the default font is settled before any object copies it.
    for (const Node &node : nodes) {
        if (node.isProperty)
            readReportProperty(node, report, defaultFont);
    }
    for (const Node &node : nodes) {
        if (node.isProperty)
            continue;
        if (node.words.value(0) != QLatin1String("band"))
            fail(node.lineNumber, QStringLiteral("only bands may stand at the top level, not \"%1\"").arg(node.words.join(QLatin1Char(' '))));
        report.bands().push_back(readBand(node, defaultFont, nullptr));
    }
    // Only the top-level list is checked here, because each subreport checks its own list as it is
    // read. seen carries over into every nested list, so names must be unique across the whole
    // tree.
    checkBandList(report.bands());
    QStringList seen;
    checkUniqueNames(report.bands(), seen);
    return report;
}

QList<TemplateParser::Node> TemplateParser::readNodes(const QString &text) const
{
    QList<Node> roots;
    // The blocks still open, outermost first. Each points into its parent's
    // list, which grows only after the block is closed.
    QList<Node *> open;
    // Lines are numbered from one as the text splits on \n; a \r left by CRLF line ends is chopped
    // so it never reaches a value.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines.at(index);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and lines whose first non-space is # are dropped before any indent check, so
        // they may carry any indentation.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int lineNumber = index + 1;
        // Looks at the indent plus the first character after it: a tab there is refused, while a
        // tab inside the content is left alone. For example, "  \tx" has two leading spaces and
        // fails on the tab.
        if (line.left(leadingSpaces(line) + 1).contains(QLatin1Char('\t')))
            fail(lineNumber, QStringLiteral("indent with spaces, not tabs"));
        Node node = readLine(line, lineNumber);
        // Closes every open block indented as deep as this line or deeper, so the line belongs to
        // the nearest shallower block, or else to the roots.
        while (!open.isEmpty() && open.last()->indent >= node.indent)
            open.removeLast();
        if (!open.isEmpty() && open.last()->isProperty)
            fail(lineNumber, QStringLiteral("a property cannot hold indented lines"));
        // Siblings must share one indent. For example, under a band at 0 whose first child is at
        // 2, a line at 1 closes that child and is then refused here, because 1 is not 2.
        if (!open.isEmpty() && !open.last()->children.isEmpty()
            && open.last()->children.last().indent != node.indent)
            fail(lineNumber, QStringLiteral("the indentation does not match the lines above"));
        // The top-level lines must match the first one's indent, which may itself be more than
        // zero.
        if (open.isEmpty() && !roots.isEmpty() && node.indent != roots.last().indent)
            fail(lineNumber, QStringLiteral("the indentation does not match the lines above"));
        QList<Node> &siblings = open.isEmpty() ? roots : open.last()->children;
        siblings.append(node);
        // Properties are pushed too, so a deeper line after a property meets the check above and
        // is refused instead of becoming a sibling.
        open.append(&siblings.last());
    }
    return roots;
}

TemplateParser::Node TemplateParser::readLine(const QString &line, int lineNumber) const
{
    Node node;
    node.lineNumber = lineNumber;
    node.indent = leadingSpaces(line);
    const QString content = line.trimmed();
    // Any = makes a property wherever it stands, so a block line cannot contain one: "text a=b"
    // reads as the key "text a" and fails on the space. The key is matched without case, while the
    // value keeps its case.
    const int equals = content.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        node.isProperty = true;
        node.key = content.left(equals).trimmed().toLower();
        node.value = unquote(content.mid(equals + 1).trimmed(), lineNumber);
        if (node.key.isEmpty() || node.key.contains(QLatin1Char(' ')))
            fail(lineNumber, QStringLiteral("a property is written \"key = value\""));
    } else {
        // Only the first word is lowercased, so names keep their case; a band's kind is lowercased
        // when the band is read. The list is never empty, because blank lines never reach this
        // point.
        node.words = content.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        node.words[0] = node.words[0].toLower();
    }
    return node;
}

QString TemplateParser::unquote(const QString &value, int lineNumber) const
{
    // A value not starting with a quote is returned as written, so a quote later in it is kept as
    // text.
    if (!value.startsWith(QLatin1Char('"')))
        return value;
    QString result;
    for (int i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('"')) {
            if (i != value.size() - 1)
                fail(lineNumber, QStringLiteral("text after the closing quote"));
            return result;
        }
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar escaped = value.at(++i);
            result += escaped == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : escaped;
            continue;
        }
        result += c;
    }
    // fail never returns, so no value is needed after the loop.
    fail(lineNumber, QStringLiteral("the quoted value is not closed"));
}

void TemplateParser::readReportProperty(const Node &node, ReportTemplate &report, ReportFont &defaultFont) const
{
    if (node.key == QLatin1String("title"))
        report.setTitle(node.value);
    else if (node.key == QLatin1String("page"))
        report.setPage(readPage(node, report.page()));
    else if (node.key == QLatin1String("margins")) {
        // Only the margins change and the page size is kept; readPage likewise keeps the margins,
        // so the two lines may come in either order.
        PageSetup page = report.page();
        page.margins = readMargins(node);
        report.setPage(page);
    } else if (node.key == QLatin1String("font"))
        defaultFont = readFont(node);
    else
        fail(node.lineNumber, QStringLiteral("unknown report property \"%1\"").arg(node.key));
}

ReportBand TemplateParser::readBand(const Node &node, const ReportFont &defaultFont, const ReportBand *host) const
{
    // Exactly three words, so neither the kind nor the name may hold a space, and nothing may
    // follow the name.
    if (node.words.size() != 3)
        fail(node.lineNumber, QStringLiteral("a band is written \"band KIND NAME\""));
    ReportBand band;
    bool known = false;
    band.kind = bandKindFromName(node.words.at(1).toLower(), &known);
    if (!known)
        fail(node.lineNumber, QStringLiteral("unknown band kind \"%1\"").arg(node.words.at(1)));
    band.name = node.words.at(2);
    band.sourceLine = node.lineNumber;
    // host is null for a band of a list. These two checks therefore allow a subreport only as a
    // direct child of another band, and allow every other kind only in a list.
    if (host && band.kind != BandKind::Subreport)
        fail(node.lineNumber, QStringLiteral("only a subreport band may stand inside the band %1").arg(host->name));
    if (!host && band.kind == BandKind::Subreport)
        fail(node.lineNumber, QStringLiteral("a subreport band must stand inside the band it follows"));
    for (const Node &child : node.children) {
        if (child.isProperty)
            readBandProperty(child, band);
        else if (isObjectBlock(child.words.first()))
            band.objects.append(readObject(child, defaultFont));
        else if (child.words.first() == QLatin1String("band"))
            band.children.push_back(readBand(child, defaultFont, band.kind == BandKind::Subreport ? nullptr : &band));
        else
            fail(child.lineNumber, QStringLiteral("unknown block \"%1\"").arg(child.words.first()));
    }
    // Checked after all children are read, so the master-data band may stand anywhere in the
    // subreport's list.
    if (band.kind == BandKind::Subreport)
        checkSubreport(band);
    return band;
}

void TemplateParser::readBandProperty(const Node &node, ReportBand &band) const
{
    const QString &key = node.key;
    // A key limited to one kind falls through to the final error under any other kind, as dataset
    // does on a title band. A key given twice keeps its last value.
    if (key == QLatin1String("height"))
        band.height = readNumber(node.value, node.lineNumber);
    else if (key == QLatin1String("stretch"))
        band.stretch = readFlag(node);
    else if (key == QLatin1String("split"))
        band.maySplit = readFlag(node);
    else if (key == QLatin1String("newpage") && band.kind == BandKind::GroupHeader)
        band.startsNewPage = readFlag(node);
    else if (key == QLatin1String("condition") && band.kind == BandKind::GroupHeader)
        band.condition = node.value;
    else if (key == QLatin1String("outline") && band.kind == BandKind::GroupHeader)
        band.outline = node.value;
    else if (key == QLatin1String("dataset") && band.kind == BandKind::MasterData)
        band.dataset = node.value;
    else if (key == QLatin1String("group") && band.kind == BandKind::GroupFooter)
        band.group = node.value;
    else if (key == QLatin1String("left") && band.kind == BandKind::Subreport)
        band.left = readNumber(node.value, node.lineNumber);
    else
        fail(node.lineNumber, QStringLiteral("a %1 band has no property \"%2\"").arg(bandKindName(band.kind), key));
}

ReportObject TemplateParser::readObject(const Node &node, const ReportFont &defaultFont) const
{
    if (node.words.size() != 2)
        fail(node.lineNumber, QStringLiteral("an object is written \"%1 NAME\"").arg(node.words.first()));
    ReportObject object;
    object.kind = objectKindOf(node.words.first());
    object.name = node.words.at(1);
    // The object starts with a copy of the default font; a font property replaces the whole font,
    // not just part of it.
    object.font = defaultFont;
    object.sourceLine = node.lineNumber;
    bool hasRect = false;
    for (const Node &child : node.children) {
        if (!child.isProperty)
            fail(child.lineNumber, QStringLiteral("an object holds properties only"));
        readObjectProperty(child, object);
        // rect has no default, so an object without one is refused once all its properties are
        // read.
        hasRect = hasRect || child.key == QLatin1String("rect");
    }
    if (!hasRect)
        fail(node.lineNumber, QStringLiteral("the object %1 has no rect").arg(object.name));
    // Tested after every property is read, so a check box whose value is missing, or has fixed
    // text beside the field, or has several fields, is refused.
    if (object.kind == ObjectKind::CheckBox && !TextExpression(object.value).isSingleField())
        fail(node.lineNumber, QStringLiteral("the check box %1 needs a value such as [alias.\"column\"]").arg(object.name));
    return object;
}

void TemplateParser::readObjectProperty(const Node &node, ReportObject &object) const
{
    const QString &key = node.key;
    const bool isText = object.kind == ObjectKind::Text;
    // Left and top may be negative; only the width and the height may not.
    if (key == QLatin1String("rect")) {
        const QList<double> numbers = readNumbers(node.value, node.lineNumber);
        if (numbers.size() != 4 || numbers.at(2) < 0 || numbers.at(3) < 0)
            fail(node.lineNumber, QStringLiteral("rect is \"left top width height\" in millimetres"));
        object.rect = QRectF(numbers.at(0), numbers.at(1), numbers.at(2), numbers.at(3));
    } else if (key == QLatin1String("text") && isText) {
        object.text = node.value;
    } else if (key == QLatin1String("value") && object.kind == ObjectKind::CheckBox) {
        object.value = node.value;
    } else if (key == QLatin1String("font") && isText) {
        object.font = readFont(node);
    } else if (key == QLatin1String("align") && isText) {
        // Checked here because alignmentFromName reads any unknown name as left.
        if (node.value != QLatin1String("left") && node.value != QLatin1String("center") && node.value != QLatin1String("right"))
            fail(node.lineNumber, QStringLiteral("align is left, center or right"));
        object.alignment = alignmentFromName(node.value);
    } else if (key == QLatin1String("stretch") && isText) {
        object.stretch = readFlag(node);
    } else if (key == QLatin1String("format") && isText) {
        // Runs of d, m and y joined by runs of other characters, starting and ending with one of
        // those letters. "dd/mm/yyyy" and "d.m.yy" pass, while "dd/mm/" and "/dd" fail.
        static const QRegularExpression datePattern(QStringLiteral("^[dmy]+([^dmy]+[dmy]+)*$"));
        if (!datePattern.match(node.value).hasMatch())
            fail(node.lineNumber, QStringLiteral("format is a date pattern such as dd/mm/yyyy"));
        object.dateFormat = node.value;
    } else if (key == QLatin1String("width") && object.kind == ObjectKind::Line) {
        object.lineWidth = readNumber(node.value, node.lineNumber);
    } else {
        fail(node.lineNumber, QStringLiteral("the object %1 has no property \"%2\"").arg(object.name, key));
    }
}

void TemplateParser::checkSubreport(const ReportBand &subreport) const
{
    // Objects are read into a subreport like into any band and are refused only here, with the
    // line of the first one.
    if (!subreport.objects.isEmpty())
        fail(subreport.objects.first().sourceLine, QStringLiteral("a subreport holds bands, not objects"));
    checkBandList(subreport.children);
    const bool hasMaster = std::any_of(subreport.children.begin(), subreport.children.end(),
                                       [](const ReportBand &child) { return child.kind == BandKind::MasterData; });
    if (!hasMaster)
        fail(subreport.sourceLine, QStringLiteral("the subreport %1 has no master-data band").arg(subreport.name));
}

// Checks one list at its own level. The footer check runs after the whole list has been counted,
// so a footer may name a header that is written after it.
void TemplateParser::checkBandList(const std::vector<ReportBand> &bands) const
{
    int titles = 0;
    int masters = 0;
    // 0 means no group band has been seen yet, which works because template lines are numbered
    // from one.
    int firstGroupLine = 0;
    QStringList headers;
    for (const ReportBand &band : bands) {
        switch (band.kind) {
        case BandKind::Title:
            if (++titles > 1)
                fail(band.sourceLine, QStringLiteral("a band list has one title band at most"));
            break;
        case BandKind::MasterData:
            if (++masters > 1)
                fail(band.sourceLine, QStringLiteral("a band list has one master-data band at most"));
            if (band.dataset.isEmpty())
                fail(band.sourceLine, QStringLiteral("the master-data band %1 has no dataset").arg(band.name));
            break;
        case BandKind::GroupHeader:
            // Keeps the first group band's line for the error about a missing master-data band.
            firstGroupLine = firstGroupLine ? firstGroupLine : band.sourceLine;
            if (band.condition.isEmpty())
                fail(band.sourceLine, QStringLiteral("the group header %1 has no condition").arg(band.name));
            // Header names are stored lowercased, so a footer's group matches them whatever its
            // case.
            headers.append(band.name.toLower());
            break;
        case BandKind::GroupFooter:
            firstGroupLine = firstGroupLine ? firstGroupLine : band.sourceLine;
            break;
        case BandKind::Subreport:
            break;   // refused while reading
        }
    }
    for (const ReportBand &band : bands) {
        if (band.kind == BandKind::GroupFooter && !headers.contains(band.group.toLower()))
            fail(band.sourceLine, QStringLiteral("the group footer %1 names no group header of its list").arg(band.name));
    }
    if (firstGroupLine && masters == 0)
        fail(firstGroupLine, QStringLiteral("groups need a master-data band in the same list"));
}

void TemplateParser::checkUniqueNames(const std::vector<ReportBand> &bands, QStringList &seen) const
{
    // One list serves the whole tree, compared without case, and bands and objects share it, so a
    // text called Title clashes with a band called title. The later use is the one reported.
    auto claim = [&](const QString &name, int line) {
        if (seen.contains(name.toLower()))
            fail(line, QStringLiteral("the name %1 is used twice").arg(name));
        seen.append(name.toLower());
    };
    for (const ReportBand &band : bands) {
        claim(band.name, band.sourceLine);
        for (const ReportObject &object : band.objects)
            claim(object.name, object.sourceLine);
        // Depth first: a band, then its objects, then its nested bands, before the next band of
        // the list.
        checkUniqueNames(band.children, seen);
    }
}

double TemplateParser::readNumber(const QString &text, int lineNumber) const
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        fail(lineNumber, QStringLiteral("\"%1\" is not a number").arg(text));
    return number;
}

QList<double> TemplateParser::readNumbers(const QString &text, int lineNumber) const
{
    QList<double> numbers;
    // An empty value gives an empty list, and each caller checks the count it needs.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers.append(readNumber(word, lineNumber));
    return numbers;
}

bool TemplateParser::readFlag(const Node &node) const
{
    // Accepts yes, true, no and false in any case; anything else is an error that names the key.
    const QString value = node.value.toLower();
    if (value == QLatin1String("yes") || value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("no") || value == QLatin1String("false"))
        return false;
    fail(node.lineNumber, QStringLiteral("%1 is yes or no").arg(node.key));
}

ReportFont TemplateParser::readFont(const Node &node) const
{
    QStringList words = node.value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ReportFont font;
    // Style words are taken off the end, in any order and any number, until another word appears;
    // what remains must be a family of one or more words followed by the size. "Times New Roman 12
    // bold" gives Times New Roman at 12, bold, while "Arial bold 10" stops at 10 and gives the
    // family "Arial bold".
    while (!words.isEmpty()) {
        const QString style = words.last().toLower();
        if (style == QLatin1String("bold"))
            font.bold = true;
        else if (style == QLatin1String("italic"))
            font.italic = true;
        else if (style != QLatin1String("regular"))
            break;
        words.removeLast();
    }
    bool ok = false;
    // ok stays false for an empty list, so "bold" alone fails; words.size() < 2 also refuses a
    // size with no family.
    font.pointSize = words.isEmpty() ? 0.0 : words.last().toDouble(&ok);
    if (!ok || font.pointSize <= 0 || words.size() < 2)
        fail(node.lineNumber, QStringLiteral("font is \"FAMILY SIZE [bold] [italic]\""));
    words.removeLast();
    font.family = words.join(QLatin1Char(' '));
    return font;
}

PageSetup TemplateParser::readPage(const Node &node, const PageSetup &current) const
{
    // Only the A4 form is matched without case. With more than one word after A4, the value drops
    // to the number form and fails on "A4".
    const QStringList words = node.value.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Starts from the current page, so margins set earlier survive.
    PageSetup page = current;
    if (words.value(0) == QLatin1String("a4") && words.size() <= 2) {
        const QString orientation = words.value(1, QStringLiteral("portrait"));
        if (orientation == QLatin1String("portrait"))
            page.size = QSizeF(210, 297);
        else if (orientation == QLatin1String("landscape"))
            page.size = QSizeF(297, 210);
        else
            fail(node.lineNumber, QStringLiteral("the orientation is portrait or landscape"));
        return page;
    }
    const QList<double> numbers = readNumbers(node.value, node.lineNumber);
    if (numbers.size() != 2 || numbers.at(0) <= 0 || numbers.at(1) <= 0)
        fail(node.lineNumber, QStringLiteral("page is \"A4 portrait\", \"A4 landscape\" or \"WIDTH HEIGHT\" in millimetres"));
    page.size = QSizeF(numbers.at(0), numbers.at(1));
    return page;
}

QMarginsF TemplateParser::readMargins(const Node &node) const
{
    const QList<double> numbers = readNumbers(node.value, node.lineNumber);
    // One number sets all four sides, and four numbers are left, top, right and bottom in
    // QMarginsF order; negative values are not refused.
    if (numbers.size() == 1)
        return QMarginsF(numbers.at(0), numbers.at(0), numbers.at(0), numbers.at(0));
    if (numbers.size() == 4)
        return QMarginsF(numbers.at(0), numbers.at(1), numbers.at(2), numbers.at(3));
    fail(node.lineNumber, QStringLiteral("margins are one number, or left top right bottom"));
}

void TemplateParser::fail(int lineNumber, const QString &message) const
{
    // The [[noreturn]] on fail lets callers such as readFlag and readMargins end without a return
    // after the call.
    throw ReportError(QStringLiteral("%1:%2: %3").arg(m_sourceName).arg(lineNumber).arg(message));
}
