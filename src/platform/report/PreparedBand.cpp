#include "platform/report/PreparedBand.h"

int PreparedBand::lineCount(int object) const
{
    const int lines = objects.at(object).lines;
    return lines < 0 ? 1 : lineStarts.at(lines);
}

int PreparedBand::lineStart(int object, int line) const
{
    if (line <= 0)
        return 0;
    if (line >= lineCount(object))
        return objects.at(object).text.size();
    return lineStarts.at(objects.at(object).lines + line);
}

QStringView PreparedBand::linesOf(int object, int first, int count) const
{
    const int start = lineStart(object, first);
    return QStringView(objects.at(object).text).mid(start, lineStart(object, first + count) - start);
}

// A text edited in the preview gets new starts at the end of the list; the
// ones it had are left, unused.
void PreparedBand::setLineStarts(int object, const QList<int> &starts)
{
    PreparedObject &target = objects[object];
    if (starts.size() <= 1) {
        target.lines = -1;
        return;
    }
    target.lines = lineStarts.size();
    lineStarts.append(starts.size());
    lineStarts.append(starts.mid(1));
}
