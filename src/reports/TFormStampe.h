#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/TForm.h"

#include <QDate>
#include <memory>
#include <optional>

class DataSourceReportDataset;
class RefinedQuery;
class TADOQuery;
class TDataSource;

// The report data form: never shown, created once at start-up. It holds
// the queries that feed the six report templates, their data sources, and
// the two report dataset aliases the templates read: "frxDBStampe1", which
// each method points at its own query, and "frxDBStampe2", the knowledge of
// the current course for the course report's subreport.
//
// Each Stampa... method fills its query's parameters, opens it, prepares
// the report, shows the modal preview (printing, saving and exporting
// happen there) and closes the query when the preview is closed. Errors
// are left to the caller's handler.
class TFormStampe : public TForm
{
    Q_OBJECT
public:
    // A report template of the program's resources, read the first time a
    // report asks for it: nothing on the first screen needs the six of them.
    class StoredTemplate
    {
    public:
        explicit StoredTemplate(const char *name) : m_name(name) {}
        ReportTemplate &get();

    private:
        const char *m_name;
        std::optional<ReportTemplate> m_template;
    };

    explicit TFormStampe(QObject *owner = nullptr);
    ~TFormStampe() override;

    // The LIKE pattern that stands for a filter left unset: it matches every
    // value that is not null.
    static constexpr const char *AllValues = "%%";

    TADOQuery *ADOQryPrintConRichNONPres;
    TDataSource *DSConRichNONPres;
    std::unique_ptr<DataSourceReportDataset> frxDBStampe;   // alias "frxDBStampe1"
    StoredTemplate frxRptConRichNONPRES{"frxRptConRichNONPRES"};
    TADOQuery *ADOQryPersoneMansioniConoscenze;
    TDataSource *DSPersoneMansioniConoscenze;
    StoredTemplate frxRptPersoneMansioniConoscenze{"frxRptPersoneMansioniConoscenze"};
    TADOQuery *ADOQryMansioniConoscenze;
    TDataSource *DSMansioniConoscenze;
    StoredTemplate frxRptMansioniConoscenze{"frxRptMansioniConoscenze"};
    TADOQuery *ADOQryConoscenze;
    TDataSource *DSConoscenze;
    StoredTemplate frxRptConoscenze{"frxRptConoscenze"};
    RefinedQuery *ADOQryCorsi;   // the program decides the type filter
    TDataSource *DSCorsi;
    std::unique_ptr<DataSourceReportDataset> frxDBSubreport;   // alias "frxDBStampe2"
    TDataSource *DSCorsiConoscenze;
    StoredTemplate frxRptCorsi{"frxRptCorsi"};
    TADOQuery *ADOQryCorsiConoscenze;
    TADOQuery *ADOQryPersoneMansioniConoscenzeInScadenza;
    TDataSource *DSPersoneMansioniConoscenzeInScadenza;
    TADOQuery *ADOQryPersoneConoscenzeInScadenza;
    TDataSource *DSPersoneConoscenzeInScadenza;
    StoredTemplate frxRptPersoneConoscenze{"frxRptPersoneConoscenze"};

    // A date argument is "0" when it is null or falls on the zero of the day
    // count (30 December 1899), and "negative" before that day.
    void StampaPersoneSenzaConoscenzaRichiesta();
    // An empty code lists everyone (every job role).
    void StampaPersoneMansioniConoscenze(const QString &idpers);
    void StampaMansioniConoscenze(const QString &idmans);
    void StampaConoscenze();
    // Empty texts and 0 dates leave their filter unset; the type is found
    // anywhere in the course's type, without regard to case.
    void StampaCorsi(const QString &idcorso, const QDate &datainiprev, const QDate &datafinprev, const QDate &datainieff,
                     const QDate &datafineff, const QString &stato, const QString &tip, const QString &pers);
    // A date of 0 or before stands for 1 January 2051.
    void StampaConoscenzeMansioniInScadenza(const QDate &datascad);
    void StampaPersoneConoscenzeInScadenza(const QDate &datascad);

    // Lays a template over the two aliases as they stand.
    PreparedReport prepareReport(const ReportTemplate &report) const;

    // The text of a date in the user's short date format, the year in four
    // digits.
    static QString shortDateText(const QDate &date);

private:
    TADOQuery *newQuery(const QString &name, const QStringList &lines, TADOQuery *query = nullptr);
    TDataSource *newSource(const QString &name, TADOQuery *query);
    void showReport(const ReportTemplate &report);
    void openCourseKnowledge();
};

extern TFormStampe *FormStampe;
