#pragma once

// The small database the report tests read, and the means to run a report
// method and keep what its preview showed.

#include "support/AppFixture.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/TFormSelezioneStampaConoscenze.h"
#include "reports/TFormSelezioneStampaCorsi.h"
#include "reports/RefinedQuery.h"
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

// One more person, job role, two knowledge items and a course, with long
// values in every printed column as a real database holds them: codes of
// fifty characters (some without a break), a surname of ninety characters,
// descriptions of 255, notes and judgements over several lines. The person
// lacks one item and has the other, both expiring in 2015.
inline void seedLongValues(AppFixture &app)
{
    const auto upTo = [](int length, const char *sentence) {
        return QString::fromUtf8(sentence).repeated(20).left(length).trimmed();
    };
    const QString person = QStringLiteral("PERSONA-CON-CODICE-MOLTO-LUNGO-000000000000000001");
    const QString unbroken = QStringLiteral("ABILITAZIONEMONTAGGIOSMONTAGGIOTRASFORMAZIONEPONTE");
    const QString hyphenated = QStringLiteral("SIC-LAV-ANTINCENDIO-RISCHIO-ELEVATO-ADDETTI-2015-A");
    const QString role = QStringLiteral("RESPONSABILESERVIZIOPREVENZIONEPROTEZIONEAZIENDALE");
    const QString course = QStringLiteral("CORSO-AGGIORNAMENTO-PREPOSTI-SICUREZZA-CANTIERI-01");
    const QString description = upTo(255, "Montaggio, smontaggio e trasformazione di ponteggi metallici fissi ");
    const QString note = upTo(600, "Da rinnovare ogni cinque anni con un corso di quattro ore. ") + QLatin1Char('\n')
                         + upTo(200, "Verifica pratica in cantiere. ");
    const QString judgement = upTo(255, "Buona conoscenza teorica, esperienza pratica da consolidare ");
    const QString statements[] = {
        QStringLiteral("INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('%1', '%2', '%3', 1)")
            .arg(person, QStringLiteral("Bevilacqua Montecatini della Gherardesca Colonna di Sciarra Sforza Cesarini Aldobrandini"),
                 QStringLiteral("Maria Alessandra Benedetta Francesca Giuseppina Immacolata")),
        QStringLiteral("INSERT INTO conoscenze VALUES ('%1', '%2', '%3', '%4')")
            .arg(unbroken, description, note, upTo(100, "Sicurezza nei cantieri temporanei e mobili ")),
        QStringLiteral("INSERT INTO conoscenze VALUES ('%1', '%2', '%3', '%4')")
            .arg(hyphenated, upTo(255, "Addetti antincendio in attivita a rischio di incendio elevato "), note,
                 upTo(100, "Gestione delle emergenze ")),
        QStringLiteral("INSERT INTO mansioni VALUES ('%1', '%2', '%3', '%4', '%5')")
            .arg(role, upTo(255, "Responsabile del servizio di prevenzione e protezione aziendale "),
                 upTo(900, "Ridurre gli infortuni e le malattie professionali. "),
                 upTo(900, "Risponde al datore di lavoro della valutazione dei rischi. "),
                 upTo(900, "Redige il documento di valutazione dei rischi e lo aggiorna. ")),
        QStringLiteral("INSERT INTO mansioniconoscenze VALUES ('%1', '%2'), ('%1', '%3')").arg(role, unbroken, hyphenated),
        QStringLiteral("INSERT INTO mansionipersone VALUES ('%1', '%2')").arg(person, role),
        QStringLiteral("INSERT INTO conoscenzepersone (idpers, idconosc, presente, giudizio, scadenza) VALUES "
                       "('%1', '%2', 1, '%4', '2015-06-30'), ('%1', '%3', 0, '%4', '2015-09-30')")
            .arg(person, unbroken, hyphenated, judgement),
        QStringLiteral("INSERT INTO corsi (idcorso, titolo, docente, ente, costo, stato, durata, datainizioprev, datafineprev,"
                       " datainizioeff, datafineeff, descrizione, commenti, tipologia) VALUES ('%1', '%2', '%3', '%4',"
                       " 1234567.89, '%5', '%6', '2015-04-01', '2015-04-30', '2015-04-02', '2015-05-02', '%7', '%8', '%9')")
            .arg(course, upTo(255, "Aggiornamento quinquennale per preposti e dirigenti dei cantieri edili "),
                 QStringLiteral("Ing. Massimiliano Alessandro Bevilacqua Montecatini della Gherardesca"),
                 QStringLiteral("Ente Bilaterale Nazionale per la Formazione Professionale nel Settore delle Costruzioni"),
                 QStringLiteral("Sospeso in attesa di conferma da parte dell ente"),
                 QStringLiteral("Sedici ore in quattro giornate non consecutive"), upTo(1500, "Rischi, prevenzione e protezione. "),
                 upTo(1200, "Obbligatorio per tutti i preposti. "),
                 upTo(100, "Formazione obbligatoria in materia di salute e sicurezza sul lavoro ")),
        QStringLiteral("INSERT INTO corsipersone (idcorso, idpers) VALUES ('%1', '%2'), ('%1', 'P01')").arg(course, person),
        QStringLiteral("INSERT INTO corsiconoscenze VALUES ('%1', '%2'), ('%1', '%3')").arg(course, unbroken, hyphenated),
    };
    for (const QString &sql : statements)
        app.exec(sql);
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
            if (object.kind() == ObjectKind::CheckBox)
                cells << (object.checked ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
            else if (object.kind() == ObjectKind::Text)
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
        if (o.name() == object)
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
