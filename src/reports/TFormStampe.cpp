#include "TFormStampe.h"


#include "DataSourceReportDataset.h"
#include "RefinedQuery.h"

#include "app/TFormPrincipale.h"
#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreviewDialog.h"
#include "platform/report/ValueFormatter.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>

TFormStampe *FormStampe = nullptr;

// The templates are resources of the library this form is built into; a
// program that links it without initialising them itself (a test, a tool)
// would otherwise find none. Registering them twice is harmless.
static void initReportResources()
{
    Q_INIT_RESOURCE(velmoria);
}

namespace {

// The people's job roles with the knowledge each role requires, as the
// person's own row for that item has it. The other queries over roles
// differ from it in a few lines.
QStringList peopleRolesKnowledgeLines()
{
    return {
        QStringLiteral("SELECT  Persone.idpers as Idpers, Persone.Nome As Nome, Persone.Cognome As Cognome, "),
        QStringLiteral("ConoscenzePersone.Presente as Presente, ConoscenzePersone.Giudizio as Giudizio, ConoscenzePersone.Scadenza as Scadenza,"),
        QStringLiteral("Conoscenze.IdConosc as IdConosc, Conoscenze.DescrizioneConoscenza as DescrizioneConoscenza, Conoscenze.noteConoscenza as noteconoscenza, "),
        QStringLiteral("Conoscenze.gruppoconoscenza as gruppoconoscenza, "),
        QStringLiteral("Mansioni.IdMansione as IdMansione, Mansioni.DescrizioneMansione as DescrizioneMansione"),
        QStringLiteral("FROM ((((Persone INNER JOIN MansioniPersone ON (Persone.idpers=MansioniPersone.idpers)) "),
        QStringLiteral("INNER JOIN MansioniConoscenze ON (MansioniPersone.IdMansione = MansioniConoscenze.idMansione))"),
        QStringLiteral("INNER JOIN ConoscenzePersone ON (ConoscenzePersone.idpers = Persone.idpers AND ConoscenzePersone.idConosc=MansioniConoscenze.idconosc))"),
        QStringLiteral("INNER JOIN Conoscenze ON (Conoscenze.idconosc = ConoscenzePersone.idConosc))"),
        QStringLiteral("INNER JOIN Mansioni ON (MansioniConoscenze.IdMansione = Mansioni.IdMansione)"),
        QStringLiteral("WHERE Persone.Attivo>0 AND Persone.idpers like:idpers"),
        QStringLiteral("ORDER BY Persone.Idpers, Mansioni.IdMansione, Conoscenze.IdConosc"),
    };
}

// Only the items a person lacks, with no judgement or expiry date.
QStringList missingKnowledgeLines()
{
    QStringList lines = peopleRolesKnowledgeLines();
    lines[0] = QStringLiteral("SELECT Persone.idpers as Idpers, Persone.Nome As Nome, Persone.Cognome As Cognome, ");
    lines[1] = QStringLiteral("ConoscenzePersone.Presente, ");
    lines[5] = QStringLiteral(" FROM ((((Persone INNER JOIN MansioniPersone ON (Persone.idpers=MansioniPersone.idpers)) ");
    lines[10] = QStringLiteral("WHERE Persone.Attivo>0 AND ConoscenzePersone.Presente = 0");
    return lines;
}

// Expiries are compared by their day: another tool may store a date with a
// time of day, which the embedded database keeps as a longer text that
// orders after the day itself.
const QString expiresByTheDay = QStringLiteral("date(ConoscenzePersone.scadenza)<=:datascad");

// An expiry that is no date: another tool may leave an empty or blank text,
// a zero date with or without a time, or a number where it has none; a
// MariaDB session that is not strict stores each of them as its zero date.
// All of them order before every date, so the limit alone would list them.
// The embedded database's date() gives no day for a text that is no date and
// reads a number as a day long before year 1, as MariaDB's zero date is.
const QString expiryIsADate = QStringLiteral("AND date(ConoscenzePersone.scadenza) >= '0001-01-01'");

// Every item by role whose expiry date falls on or before the day given,
// present or not.
QStringList expiringRolesKnowledgeLines()
{
    QStringList lines = peopleRolesKnowledgeLines();
    lines[10] = QStringLiteral("WHERE Persone.Attivo>0 AND ") + expiresByTheDay;
    lines.insert(11, expiryIsADate);
    return lines;
}

const QStringList expiringKnowledgeLines = {
    QStringLiteral("SELECT  Persone.idpers as Idpers, Persone.Nome As Nome, Persone.Cognome As Cognome, "),
    QStringLiteral("ConoscenzePersone.Presente as Presente, ConoscenzePersone.Giudizio as Giudizio, ConoscenzePersone.Scadenza as Scadenza,"),
    QStringLiteral("Conoscenze.IdConosc as IdConosc, Conoscenze.DescrizioneConoscenza as DescrizioneConoscenza, Conoscenze.noteConoscenza as noteconoscenza, "),
    QStringLiteral("Conoscenze.gruppoconoscenza as gruppoconoscenza"),
    QStringLiteral("FROM ((Persone INNER JOIN ConoscenzePersone ON (ConoscenzePersone.idpers = Persone.idpers))"),
    QStringLiteral("INNER JOIN Conoscenze ON (Conoscenze.idconosc = ConoscenzePersone.idConosc))"),
    QStringLiteral("WHERE Persone.Attivo>0 AND ") + expiresByTheDay + QStringLiteral(" AND ConoscenzePersone.Presente>0"),
    expiryIsADate,
    QStringLiteral("ORDER BY Persone.Idpers,  Conoscenze.IdConosc"),
};

const QStringList rolesKnowledgeLines = {
    QStringLiteral("SELECT Conoscenze.IdConosc as IdConosc, Conoscenze.DescrizioneConoscenza as DescrizioneConoscenza, Conoscenze.noteConoscenza as noteconoscenza, "),
    QStringLiteral("Conoscenze.gruppoconoscenza as gruppoconoscenza, "),
    QStringLiteral("Mansioni.IdMansione as IdMansione, Mansioni.DescrizioneMansione as DescrizioneMansione, Mansioni.Obiettivi as obiettivi, Mansioni.Responsabilita as Responsabilita,"),
    QStringLiteral("Mansioni.Compiti as Compiti"),
    QStringLiteral("FROM (Mansioni INNER JOIN MansioniConoscenze ON (Mansioni.IdMansione=MansioniConoscenze.IdMansione))"),
    QStringLiteral("INNER JOIN Conoscenze ON (MansioniConoscenze.IdConosc = Conoscenze.IdConosc)"),
    QStringLiteral("WHERE Mansioni.IdMansione like:idmansione"),
    QStringLiteral("ORDER BY Mansioni.IdMansione, Conoscenze.IdConosc"),
};

const QStringList knowledgeLines = {
    QStringLiteral("SELECT Conoscenze.IdConosc as IdConosc, Conoscenze.DescrizioneConoscenza as DescrizioneConoscenza, Conoscenze.noteConoscenza as noteconoscenza, "),
    QStringLiteral("Conoscenze.gruppoconoscenza as gruppoconoscenza"),
    QStringLiteral("FROM  Conoscenze "),
    QStringLiteral("ORDER BY Conoscenze.IdConosc"),
};

const QStringList coursesLines = {
    QStringLiteral("SELECT Corsi.idcorso as idcorso, Corsi.titolo as titolo, Corsi.idcoordinatore as idcoordinatore, Corsi.docente as docente, Corsi.ente as ente, Corsi.costo as costo, Corsi.stato as stato, "),
    QStringLiteral("Corsi.durata as durata, Corsi.datainizioprev as datainizioprev, Corsi.datafineprev as datafineprev, Corsi.datainizioeff as datainizioeff, Corsi.datafineeff as datafineeff,"),
    QStringLiteral("Corsi.descrizione as descrizione, Corsi.commenti as commenti, Corsi.tipologia as tipologia, Corsi.idrichiestoda as idrichiestoda, Corsi.ultimarevisione as ultimarevisione,"),
    QStringLiteral("Persone.Cognome As Cognome, Persone.Nome As Nome, Persone.idpers As idpers"),
    QStringLiteral("FROM  (Corsi INNER JOIN CorsiPersone ON (Corsi.idcorso=CorsiPersone.idcorso))"),
    QStringLiteral("INNER JOIN Persone on (Persone.idpers=CorsiPersone.idpers)"),
    QStringLiteral("WHERE Corsi.idcorso like :IdCorso AND"),
    QStringLiteral("Corsi.datainizioprev>=:dataini AND"),
    QStringLiteral("Corsi.datainizioprev<=:datafin AND"),
    QStringLiteral("Corsi.datainizioeff >=:datainieff AND"),
    QStringLiteral("Corsi.datainizioeff <=:datafineff AND"),
    QStringLiteral("Corsi.Stato like :statocorso AND"),
    QStringLiteral("UPPER(Corsi.tipologia)  like :tipologia AND"),
    QStringLiteral("Persone.idpers like :idpersona"),
    QStringLiteral("ORDER BY Corsi.idcorso"),
};

const QStringList courseKnowledgeLines = {
    QStringLiteral("SELECT Conoscenze.IdConosc as IdConosc, Conoscenze.DescrizioneConoscenza as DescrizioneConoscenza, Conoscenze.noteConoscenza as noteconoscenza, "),
    QStringLiteral("Conoscenze.gruppoconoscenza as gruppoconoscenza"),
    QStringLiteral(" FROM CorsiConoscenze INNER JOIN Conoscenze ON (CorsiConoscenze.IdConosc = Conoscenze.IdConosc)"),
    QStringLiteral("WHERE CorsiConoscenze.IdCorso =:IdCorso"),
};

const QString peopleRolesKnowledgeTitle = QStringLiteral("Personale con relative mansioni e conoscenze");

// A date argument is read as a day count from 30 December 1899: that day is
// 0, earlier days are negative, and a caller without a date passes a null
// date, which counts as 0.
const QDate dayZero(1899, 12, 30);

qint64 dayNumber(const QDate &date)
{
    return date.isValid() ? dayZero.daysTo(date) : 0;
}

// The day standing for "no limit" on an expiry date, and on the upper
// bound of a course's start dates.
const QDate noExpiry(2051, 1, 1);
const QDate noUpperBound(2060, 1, 1);

// An unset lower bound of a date filter: an integer that every stored date
// passes (the database orders numbers before texts), while a null date
// never passes.
const QVariant noLowerBound = QVariant::fromValue(qlonglong(-1));

QVariant likePattern(const QString &value)
{
    return value.isEmpty() ? QString::fromLatin1(TFormStampe::AllValues) : value;
}

QVariant lowerBound(const QDate &date)
{
    return dayNumber(date) == 0 ? noLowerBound : QVariant(date);
}

QVariant upperBound(const QDate &date)
{
    return dayNumber(date) == 0 ? QVariant(noUpperBound) : QVariant(date);
}

QDate expiryLimit(const QDate &date)
{
    return dayNumber(date) <= 0 ? noExpiry : date;
}

// The title printed on the first page is the document's title too: the
// preview's caption and the title the exports write.
void setReportTitle(ReportTemplate &report, const QString &title)
{
    report.setObjectText(QStringLiteral("Memo1"), title);
    report.setTitle(title);
}

// The course type filter finds the text typed anywhere in the type, without
// regard to case for any letter. The databases do not agree on that: one
// folds the case of the plain Latin letters only, another folds accents
// away as well. The SQL therefore gets a looser pattern, in which any
// character but a plain Latin one may be any character, and the program
// decides on the rows that pass it.
QString looseTypePattern(const QString &typed)
{
    QString pattern(QLatin1Char('%'));
    for (const char32_t character : typed.toUcs4())
        pattern += character < 0x80 ? QChar(character).toUpper() : QChar(QLatin1Char('_'));
    return pattern + QLatin1Char('%');
}

// LIKE, with every letter compared without regard to case: "%" stands for
// any text, "_" for any one character.
bool likeIgnoringCase(const QString &pattern, const QString &text)
{
    QString expression;
    QString literal;
    for (const QChar character : pattern.toCaseFolded()) {
        if (character != QLatin1Char('%') && character != QLatin1Char('_')) {
            literal += character;
            continue;
        }
        expression += QRegularExpression::escape(literal) + (character == QLatin1Char('%') ? QStringLiteral(".*") : QStringLiteral("."));
        literal.clear();
    }
    expression += QRegularExpression::escape(literal);
    const QRegularExpression matcher(QRegularExpression::anchoredPattern(expression),
                                     QRegularExpression::DotMatchesEverythingOption);
    return matcher.match(text.toCaseFolded()).hasMatch();
}

RefinedQuery::RowTest typeContains(const QString &typed)
{
    const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
    return [pattern](const QStringList &columns, const QVariantList &row) {
        for (int column = 0; column < columns.size(); ++column) {
            if (columns.at(column).compare(QLatin1String("tipologia"), Qt::CaseInsensitive) == 0)
                return likeIgnoringCase(pattern, row.value(column).toString());
        }
        return false;
    };
}

} // namespace

ReportTemplate &TFormStampe::StoredTemplate::get()
{
    if (!m_template)
        m_template = ReportTemplate::fromFile(QStringLiteral(":/reports/%1.report").arg(QLatin1String(m_name)));
    return *m_template;
}

TFormStampe::TFormStampe(QObject *owner)
    : TForm(owner, QStringLiteral("FormStampe"), Kind::Hidden)
{
    initReportResources();
    ADOQryPrintConRichNONPres = newQuery(QStringLiteral("ADOQryPrintConRichNONPres"), missingKnowledgeLines());
    DSConRichNONPres = newSource(QStringLiteral("DSConRichNONPres"), ADOQryPrintConRichNONPres);
    ADOQryPersoneMansioniConoscenze = newQuery(QStringLiteral("ADOQryPersoneMansioniConoscenze"), peopleRolesKnowledgeLines());
    DSPersoneMansioniConoscenze = newSource(QStringLiteral("DSPersoneMansioniConoscenze"), ADOQryPersoneMansioniConoscenze);
    ADOQryMansioniConoscenze = newQuery(QStringLiteral("ADOQryMansioniConoscenze"), rolesKnowledgeLines);
    DSMansioniConoscenze = newSource(QStringLiteral("DSMansioniConoscenze"), ADOQryMansioniConoscenze);
    ADOQryConoscenze = newQuery(QStringLiteral("ADOQryConoscenze"), knowledgeLines);
    DSConoscenze = newSource(QStringLiteral("DSConoscenze"), ADOQryConoscenze);
    ADOQryCorsi = new RefinedQuery(this);
    newQuery(QStringLiteral("ADOQryCorsi"), coursesLines, ADOQryCorsi);
    DSCorsi = newSource(QStringLiteral("DSCorsi"), ADOQryCorsi);
    ADOQryCorsiConoscenze = newQuery(QStringLiteral("ADOQryCorsiConoscenze"), courseKnowledgeLines);
    DSCorsiConoscenze = newSource(QStringLiteral("DSCorsiConoscenze"), ADOQryCorsiConoscenze);
    frxDBSubreport = std::make_unique<DataSourceReportDataset>(QStringLiteral("frxDBStampe2"), DSCorsiConoscenze);
    ADOQryPersoneMansioniConoscenzeInScadenza =
        newQuery(QStringLiteral("ADOQryPersoneMansioniConoscenzeInScadenza"), expiringRolesKnowledgeLines());
    DSPersoneMansioniConoscenzeInScadenza =
        newSource(QStringLiteral("DSPersoneMansioniConoscenzeInScadenza"), ADOQryPersoneMansioniConoscenzeInScadenza);
    ADOQryPersoneConoscenzeInScadenza = newQuery(QStringLiteral("ADOQryPersoneConoscenzeInScadenza"), expiringKnowledgeLines);
    DSPersoneConoscenzeInScadenza = newSource(QStringLiteral("DSPersoneConoscenzeInScadenza"), ADOQryPersoneConoscenzeInScadenza);
    frxDBStampe = std::make_unique<DataSourceReportDataset>(QStringLiteral("frxDBStampe1"), DSPersoneConoscenzeInScadenza);
}

TFormStampe::~TFormStampe()
{
    if (FormStampe == this)
        FormStampe = nullptr;
}

TADOQuery *TFormStampe::newQuery(const QString &name, const QStringList &lines, TADOQuery *query)
{
    if (!query)
        query = new TADOQuery(this);
    query->setObjectName(name);
    query->setConnection(FormDS->ADOCon);
    query->setSql(lines);
    return query;
}

TDataSource *TFormStampe::newSource(const QString &name, TADOQuery *query)
{
    auto *source = new TDataSource(this, query);
    source->setObjectName(name);
    return source;
}

QString TFormStampe::shortDateText(const QDate &date)
{
    return ValueFormatter().shortDate(date);
}

PreparedReport TFormStampe::prepareReport(const ReportTemplate &report) const
{
    const BusyPointer busy;
    ReportEngine engine;
    engine.addDataset(frxDBStampe.get());
    engine.addDataset(frxDBSubreport.get());
    return engine.prepare(report);
}

void TFormStampe::showReport(const ReportTemplate &report)
{
    QWidget *parent = QApplication::activeWindow();
    if (!parent)
        parent = FormPrincipale;
    ReportPreviewDialog preview(prepareReport(report), parent);
    // The page chosen in the preview's page setup is the report's: it is
    // prepared again on it, over the queries still open.
    preview.prepareOnPage = [this, &report](const PageSetup &page) {
        ReportTemplate onPage = report;
        onPage.setPage(page);
        return prepareReport(onPage);
    };
    // What the preview has to say goes through the program's own boxes;
    // file, text and page set-up questions keep the preview's Qt dialogs.
    preview.showMessage = [](const QString &title, const QString &text) {
        if (title == QLatin1String("Errore"))
            Dialogs::showError(text);
        else
            Dialogs::showMessage(text);
    };
    Dialogs::showModal(&preview);
}

void TFormStampe::StampaPersoneSenzaConoscenzaRichiesta()
{
    const BusyPointer busy;
    // No parameter: the query is opened as it stands (an open one stays as
    // it was read).
    ADOQryPrintConRichNONPres->open();
    frxDBStampe->setDataSource(DSConRichNONPres);
    showReport(frxRptConRichNONPRES.get());
    ADOQryPrintConRichNONPres->close();
}

void TFormStampe::StampaPersoneMansioniConoscenze(const QString &idpers)
{
    const BusyPointer busy;
    ADOQryPersoneMansioniConoscenze->close();
    ADOQryPersoneMansioniConoscenze->setParameter(0, likePattern(idpers));
    ADOQryPersoneMansioniConoscenze->open();
    frxDBStampe->setDataSource(DSPersoneMansioniConoscenze);
    // The expiry report by role shares the template and changes its title.
    setReportTitle(frxRptPersoneMansioniConoscenze.get(), peopleRolesKnowledgeTitle);
    showReport(frxRptPersoneMansioniConoscenze.get());
    ADOQryPersoneMansioniConoscenze->close();
}

void TFormStampe::StampaMansioniConoscenze(const QString &idmans)
{
    const BusyPointer busy;
    ADOQryMansioniConoscenze->close();
    ADOQryMansioniConoscenze->setParameter(0, likePattern(idmans));
    ADOQryMansioniConoscenze->open();
    frxDBStampe->setDataSource(DSMansioniConoscenze);
    showReport(frxRptMansioniConoscenze.get());
    ADOQryMansioniConoscenze->close();
}

void TFormStampe::StampaConoscenze()
{
    const BusyPointer busy;
    ADOQryConoscenze->close();
    ADOQryConoscenze->open();
    frxDBStampe->setDataSource(DSConoscenze);
    showReport(frxRptConoscenze.get());
    ADOQryConoscenze->close();
}

void TFormStampe::StampaCorsi(const QString &idcorso, const QDate &datainiprev, const QDate &datafinprev,
                              const QDate &datainieff, const QDate &datafineff, const QString &stato,
                              const QString &tip, const QString &pers)
{
    const BusyPointer busy;
    const QVariant values[] = {
        likePattern(idcorso),
        lowerBound(datainiprev),
        upperBound(datafinprev),
        lowerBound(datainieff),
        upperBound(datafineff),
        likePattern(stato),
        tip.isEmpty() ? QVariant(QString::fromLatin1(AllValues)) : QVariant(looseTypePattern(tip)),
        likePattern(pers),
    };
    ADOQryCorsi->close();
    ADOQryCorsi->setRowTest(tip.isEmpty() ? RefinedQuery::RowTest() : typeContains(tip));
    for (int position = 0; position < int(std::size(values)); ++position)
        ADOQryCorsi->setParameter(position, values[position]);
    ADOQryCorsi->open();
    openCourseKnowledge();
    frxDBStampe->setDataSource(DSCorsi);
    showReport(frxRptCorsi.get());
    ADOQryCorsi->close();
    ADOQryCorsiConoscenze->close();
}

// The knowledge of the course on the current row; the subreport reads it
// again for each course it prints.
void TFormStampe::openCourseKnowledge()
{
    ADOQryCorsiConoscenze->close();
    const int column = ADOQryCorsi->fieldIndex(QStringLiteral("idcorso"));
    ADOQryCorsiConoscenze->setParameter(0, ADOQryCorsi->value(column));
    ADOQryCorsiConoscenze->open();
}

void TFormStampe::StampaConoscenzeMansioniInScadenza(const QDate &datascad)
{
    const BusyPointer busy;
    const QDate limit = expiryLimit(datascad);
    ADOQryPersoneMansioniConoscenzeInScadenza->close();
    ADOQryPersoneMansioniConoscenzeInScadenza->setParameter(0, limit);
    ADOQryPersoneMansioniConoscenzeInScadenza->open();
    frxDBStampe->setDataSource(DSPersoneMansioniConoscenzeInScadenza);
    setReportTitle(frxRptPersoneMansioniConoscenze.get(),
                   QStringLiteral("Persone con conoscenze per mansione in scadenza al ") + shortDateText(limit));
    showReport(frxRptPersoneMansioniConoscenze.get());
    ADOQryPersoneMansioniConoscenzeInScadenza->close();
}

void TFormStampe::StampaPersoneConoscenzeInScadenza(const QDate &datascad)
{
    const BusyPointer busy;
    const QDate limit = expiryLimit(datascad);
    ADOQryPersoneConoscenzeInScadenza->close();
    ADOQryPersoneConoscenzeInScadenza->setParameter(0, limit);
    ADOQryPersoneConoscenzeInScadenza->open();
    frxDBStampe->setDataSource(DSPersoneConoscenzeInScadenza);
    setReportTitle(frxRptPersoneConoscenze.get(), QStringLiteral("Persone con conoscenze in scadenza al ") + shortDateText(limit));
    showReport(frxRptPersoneConoscenze.get());
    ADOQryPersoneConoscenzeInScadenza->close();
}
