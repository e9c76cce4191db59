#pragma once

#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads the template format:
//
//     # a comment
//     title = Price list
//     page = A4 portrait
//     margins = 10
//     font = Arial 10
//
//     band title Title
//       height = 10
//       text Memo1
//         rect = 0 0 190 8
//         font = Arial 14 bold
//         text = Price list
//
//     band masterdata Rows
//       dataset = rows
//       height = 6
//       stretch = yes
//       split = yes
//       text Description
//         rect = 30 0 160 5
//         stretch = yes
//         text = [rows."description"]
//
// A line is a block ("band KIND NAME", "text NAME", "check NAME", "line
// NAME") or a property ("key = value"); what is indented under a block
// belongs to it. Indentation is spaces only. A value is taken as written,
// trimmed; write it between double quotes to keep outer spaces, an empty
// text or a leading quote (\" and \\ and \n inside quotes).
class TemplateParser
{
public:
    explicit TemplateParser(const QString &sourceName);

    ReportTemplate parse(const QString &text) const;

private:
    struct Node
    {
        int lineNumber = 0;
        int indent = 0;
        bool isProperty = false;
        QString key;          // property key
        QString value;        // property value, unquoted
        QStringList words;    // block words
        QList<Node> children;
    };

    QList<Node> readNodes(const QString &text) const;
    Node readLine(const QString &line, int lineNumber) const;
    QString unquote(const QString &value, int lineNumber) const;

    void readReportProperty(const Node &node, ReportTemplate &report, ReportFont &defaultFont) const;
    // host: the band a subreport follows; null for a band of a list.
    ReportBand readBand(const Node &node, const ReportFont &defaultFont, const ReportBand *host) const;
    void readBandProperty(const Node &node, ReportBand &band) const;
    ReportObject readObject(const Node &node, const ReportFont &defaultFont) const;
    void readObjectProperty(const Node &node, ReportObject &object) const;

    void checkBandList(const std::vector<ReportBand> &bands) const;
    void checkSubreport(const ReportBand &subreport) const;
    void checkUniqueNames(const std::vector<ReportBand> &bands, QStringList &seen) const;

    double readNumber(const QString &text, int lineNumber) const;
    QList<double> readNumbers(const QString &text, int lineNumber) const;
    bool readFlag(const Node &node) const;
    ReportFont readFont(const Node &node) const;
    PageSetup readPage(const Node &node, const PageSetup &current) const;
    QMarginsF readMargins(const Node &node) const;

    [[noreturn]] void fail(int lineNumber, const QString &message) const;

    QString m_sourceName;
};
