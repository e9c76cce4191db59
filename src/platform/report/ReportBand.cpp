/*
 * Maps band kinds to and from their lower-case names through one table, so both directions stay in
 * step. A kind missing from the table gives an empty name, and an unknown name gives MasterData
 * with *ok set to false.
 */
#include "platform/report/ReportBand.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<BandKind, const char *>, 5> kindNames{{
    {BandKind::Title, "title"},
    {BandKind::GroupHeader, "groupheader"},
    {BandKind::MasterData, "masterdata"},
    {BandKind::GroupFooter, "groupfooter"},
    {BandKind::Subreport, "subreport"},
}};

} // namespace

QString bandKindName(BandKind kind)
{
    for (const auto &[candidate, name] : kindNames) {
        if (candidate == kind)
            return QString::fromLatin1(name);
    }
    return QString();
}

// ok is written on every path without a null check, so it must point to a bool. The returned
// MasterData means nothing unless *ok is true.
BandKind bandKindFromName(const QString &name, bool *ok)
{
    for (const auto &[kind, candidate] : kindNames) {
        if (name == QLatin1String(candidate)) {
            *ok = true;
            return kind;
        }
    }
    *ok = false;
    return BandKind::MasterData;
}
