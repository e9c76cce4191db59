#pragma once

// The small database the report tests read, and the means to run a report
// method and keep what its preview showed.

#include "support/AppFixture.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/TFormSelezioneStampaConoscenze.h"
#include "reports/TFormSelezioneStampaCorsi.h"
#include "reports/TFormStampe.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <functional>

namespace ReportsData {

// People: Rossi and Bianchi are active and hold job roles; Neri holds one
// too but is not active; Verdi holds none. Saldatore needs K1 and K3,
// Magazziniere K2 and K3, Impiegato nothing. Every person has a row for
// every item; Bianchi's K3 has no presence flag at all.
//
// Courses: C1 (three participants, two items) and C2 (one participant, one
// item) are complete; C3 has no participant, C4 no state, C5 starts after
// 2060 and C6 has no type, so none of those four is ever printed.
inline void seed(AppFixture &app)
{
    for (const char *table : {"persone", "mansionipersone", "conoscenzepersone", "mansioni", "conoscenze",
                              "mansioniconoscenze", "corsi", "corsipersone", "corsiconoscenze"})
        app.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const char *statements[] = {
        "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P01', 'Rossi', 'Mario', 1)",
        "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P02', 'Bianchi', 'Anna', 1)",
        "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P03', 'Neri', 'Luca', 0)",
        "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P04', 'Verdi', 'Carla', 1)",
        "INSERT INTO conoscenze VALUES ('K1', 'Saldatura a filo', 'Patentino richiesto', 'Officina')",
        "INSERT INTO conoscenze VALUES ('K2', 'Carrello elevatore', NULL, 'Magazzino')",
        "INSERT INTO conoscenze VALUES ('K3', 'Primo soccorso', 'Corso di 12 ore\nAggiornamento triennale', 'Sicurezza')",
        "INSERT INTO mansioni VALUES ('M1', 'Saldatore', 'Saldare strutture in acciaio', 'Qualità delle saldature', 'Saldature MIG e TIG')",
        "INSERT INTO mansioni VALUES ('M2', 'Magazziniere', 'Tenere il magazzino in ordine', 'Inventario', 'Carico e scarico merci')",
        "INSERT INTO mansioni VALUES ('M3', 'Impiegato', NULL, NULL, NULL)",
        "INSERT INTO mansioniconoscenze VALUES ('M1', 'K1'), ('M1', 'K3'), ('M2', 'K2'), ('M2', 'K3')",
        "INSERT INTO mansionipersone VALUES ('P01', 'M1'), ('P01', 'M2'), ('P02', 'M1'), ('P02', 'M2'), ('P03', 'M1')",
        "INSERT INTO conoscenzepersone (idpers, idconosc, presente, giudizio, scadenza) VALUES "
        "('P01', 'K1', 1, 'Ottimo', '2015-12-31'), ('P01', 'K2', 0, NULL, NULL), ('P01', 'K3', 0, 'Da rinnovare', '2016-06-30'),"
        "('P02', 'K1', 0, NULL, NULL), ('P02', 'K2', 1, 'Sufficiente', '2014-01-15'), ('P02', 'K3', NULL, NULL, '2015-03-01'),"
        "('P03', 'K1', 0, NULL, '2010-01-01'), ('P03', 'K2', 1, 'Buono', '2010-01-01'), ('P03', 'K3', 0, NULL, NULL),"
        "('P04', 'K1', 0, NULL, NULL), ('P04', 'K2', 0, NULL, NULL), ('P04', 'K3', 1, 'Buono', '2020-01-01')",
        "INSERT INTO corsi (idcorso, titolo, idcoordinatore, docente, ente, costo, stato, durata, datainizioprev, datafineprev,"
        " datainizioeff, datafineeff, descrizione, commenti, tipologia, idrichiestoda, ultimarevisione) VALUES"
        " ('C1', 'Sicurezza in cantiere', 'P02', 'Ing. Gialli', 'Ente Scuola Edile', 150.5, 'In corso', '16 ore',"
        " '2015-03-01', '2015-03-10', '2015-03-05', '2015-03-12', 'Rischi e prevenzione', 'Obbligatorio per tutti',"
        " 'Sicurezza SUL lavoro', 'P01', 1)",
        "INSERT INTO corsi (idcorso, titolo, docente, ente, costo, stato, durata, datainizioprev, datafineprev, datainizioeff,"
        " datafineeff, tipologia) VALUES ('C2', 'Carrelli elevatori', 'Bruno Bruni', 'Interno', 0, 'Pianificato', '8 ore',"
        " '2016-05-02', '2016-05-02', '2016-05-03', NULL, 'Tecnico')",
        "INSERT INTO corsi (idcorso, titolo, stato, datainizioprev, datainizioeff, tipologia) VALUES"
        " ('C3', 'Senza partecipanti', 'In corso', '2015-01-01', '2015-01-01', 'Tecnico'),"
        " ('C4', 'Senza stato', NULL, '2015-01-01', '2015-01-01', 'Tecnico'),"
        " ('C5', 'Oltre il 2060', 'In corso', '2061-01-01', '2015-01-01', 'Tecnico'),"
        " ('C6', 'Senza tipologia', 'In corso', '2015-01-01', '2015-01-01', NULL)",
        "INSERT INTO corsipersone (idcorso, idpers) VALUES ('C1', 'P01'), ('C1', 'P03'), ('C1', 'P04'), ('C2', 'P02'),"
        " ('C4', 'P01'), ('C5', 'P01'), ('C6', 'P01')",
        "INSERT INTO corsiconoscenze VALUES ('C1', 'K1'), ('C1', 'K3'), ('C2', 'K2'), ('C5', 'K2')",
    };
    for (const char *sql : statements)
        app.exec(QString::fromUtf8(sql));
}

// The forms of the start-up that the reports need, in their order.
inline void createReportForms()
{
    FormStampe = new TFormStampe(qApp);
    FormSelezioneStampaCorsi = new TFormSelezioneStampaCorsi(qApp);
    FormSelezioneStampaConoscenze = new TFormSelezioneStampaConoscenze(qApp);
}

// Before the connection goes.
inline void freeReportForms()
{
    delete FormSelezioneStampaConoscenze;
    delete FormSelezioneStampaCorsi;
    delete FormStampe;
}

// Runs a report command; its preview is handed to `inPreview` (when given)
// and then closed. Gives the report the preview showed, and whether one
// was shown at all.
struct Shown
{
    bool shown = false;
    PreparedReport report;
};

inline Shown runReport(AppFixture &app, const std::function<void()> &command,
                       const std::function<void(ReportPreviewDialog *)> &inPreview = {})
{
    auto result = std::make_shared<Shown>();
    app.dialogs.modalHandlers.enqueue([result, inPreview](QDialog *dialog) {
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(dialog)) {
            result->shown = true;
            result->report = preview->report();
            if (inPreview)
                inPreview(preview);
        }
        dialog->reject();
        return int(QDialog::Rejected);
    });
    command();
    app.dialogs.modalHandlers.clear();
    return *result;
}

// The printed bands as lines of text: the page, the band (indented by its
// subreport depth), then its objects left to right as printed, "[X]" and
// "[ ]" for check boxes.
inline QString bandList(const PreparedReport &report)
{
    QString text;
    for (const PreparedBand &band : report.bands) {
        QStringList cells;
        for (const PreparedObject &object : band.objects) {
            if (object.kind == ObjectKind::CheckBox)
                cells << (object.checked ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
            else if (object.kind == ObjectKind::Text)
                cells << QString(object.text).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        }
        text += QStringLiteral("p%1 %2%3 %4: %5\n")
                    .arg(band.page + 1)
                    .arg(QString(band.depth * 2, QLatin1Char(' ')), bandKindName(band.kind), band.name,
                         cells.join(QLatin1String(" | ")));
    }
    return text;
}

// The bands of a kind, in printing order.
inline QList<PreparedBand> bandsOf(const PreparedReport &report, BandKind kind, const QString &name = QString())
{
    QList<PreparedBand> found;
    for (const PreparedBand &band : report.bands) {
        if (band.kind == kind && (name.isEmpty() || band.name == name))
            found << band;
    }
    return found;
}

inline QString textOf(const PreparedBand &band, const QString &object)
{
    for (const PreparedObject &o : band.objects) {
        if (o.name == object)
            return o.text;
    }
    return QStringLiteral("<no object %1>").arg(object);
}

// The courses a course report printed, by their codes.
inline QStringList coursesOf(const PreparedReport &report)
{
    QStringList codes;
    for (const PreparedReport::OutlineEntry &entry : report.outline())
        codes << entry.text.section(QLatin1Char(' '), 0, 0);
    return codes;
}

inline QString titleOf(const PreparedReport &report)
{
    const QList<PreparedBand> titles = bandsOf(report, BandKind::Title);
    return titles.isEmpty() ? QString() : textOf(titles.first(), QStringLiteral("Memo1"));
}

} // namespace ReportsData
