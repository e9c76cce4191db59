#pragma once

#include "platform/report/PageSetup.h"
#include "platform/report/ReportBand.h"

#include <QString>
#include <vector>

// A report layout read from a template file: the paper and the bands.
// Callers may change the text of a named object (a title, say) before
// preparing the report.
class ReportTemplate
{
public:
    // Reads a template from a file path or a Qt resource path (":/...").
    static ReportTemplate fromFile(const QString &path);
    // Reads a template from its text; sourceName only labels error messages.
    static ReportTemplate fromText(const QString &text, const QString &sourceName = QString());

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const PageSetup &page() const { return m_page; }
    void setPage(const PageSetup &page) { m_page = page; }
    const std::vector<ReportBand> &bands() const { return m_bands; }
    std::vector<ReportBand> &bands() { return m_bands; }

    // The object of that name in any band, subreports included, or null.
    const ReportObject *findObject(const QString &name) const;
    ReportObject *findObject(const QString &name);
    // Replaces the text of a text object; raises ReportError when there is
    // no text object of that name.
    void setObjectText(const QString &name, const QString &text);

private:
    QString m_title;
    PageSetup m_page;
    std::vector<ReportBand> m_bands;
};
