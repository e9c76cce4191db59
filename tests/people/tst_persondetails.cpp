// The person window's pages of work, experience, education, supervisors
// and subordinates, and the windows that add and edit their rows: one row
// per window, a new link stored with its reciprocal row or not at all, and
// the removal of a link taking only that link's reciprocal row.
#include "PeopleData.h"

#include "people/TFormPersona.h"
#include "people/TFormSelezionePersona.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TPageControl.h"
#include "records/DetailWindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "support/WindowProbe.h"

using namespace People;

namespace {

// Both look up by object name and give null when no such child exists.
QPushButton *button(QWidget *w, const QString &name) { return w->findChild<QPushButton *>(name); }
TDBAdvEdit *edit(QWidget *w, const QString &name) { return w->findChild<TDBAdvEdit *>(name); }

QList<DetailWindow *> detailWindows()
{
    QList<DetailWindow *> found;
    for (TForm *f : AppFixture::children()) {
        if (auto *d = qobject_cast<DetailWindow *>(f))
            found << d;
    }
    return found;
}

// Null unless exactly one detail window is open. Comparing the result with a window therefore also
// checks that no second window was opened.
DetailWindow *onlyDetailWindow()
{
    const QList<DetailWindow *> open = detailWindows();
    return open.size() == 1 ? open.first() : nullptr;
}

// The rows of a table as "idpers|other|relazione|commenti" texts, in the
// order they were written.
QString rows(AppFixture &app, const QString &table, const QString &columns)
{
    // Rows in id order, joined by ';', each made from the given column expression.
    return app.sqlite(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT %1 AS r, id FROM %2 ORDER BY id)")
                          .arg(columns, table));
}

QString linkRows(AppFixture &app, const QString &table, const QString &otherColumn)
{
    // For example, Lucia's link to Marco with relation "capo reparto" and comment "è nuovo" reads
    // "D'Aurìa, Zoë|D'Aurìa|capo reparto|è nuovo". A null relation or comment shows as "-", while
    // an empty text stays empty. That is why a reciprocal row ends in "||" and an untouched memo
    // gives "-".
    return rows(app, table, QStringLiteral("idpers || '|' || %1 || '|' || ifnull(relazione, '-') || '|' || "
                                           "ifnull(commenti, '-')").arg(otherColumn));
}

// One kind of link between two people. It holds the page index and grid name, the table and column
// the link is stored in, and the reciprocal table and column where its reverse row goes.
struct LinkKind
{
    int page;
    QString subject;          // "Supervisore": names the buttons and the window's parts
    QString grid;
    QString table;
    QString otherColumn;
    QString reciprocalTable;
    QString reciprocalColumn;
};

// A supervisor's reverse row goes to sottoposti, and a subordinate's reverse row goes to
// supervisori.
const QList<QPair<const char *, LinkKind>> LinkKinds = {
    {"Supervisori", {6, "Supervisore", "GridSupervisori", "supervisori", "idsupervisore", "sottoposti", "idsottoposto"}},
    {"Sottoposti", {7, "Sottoposto", "GridSottoposti", "sottoposti", "idsottoposto", "supervisori", "idsupervisore"}},
};

} // namespace

// Lets QFETCH carry a LinkKind in the data rows.
Q_DECLARE_METATYPE(LinkKind)

class TestPersonDetails : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void recordRowsAreAddedEditedAndDeleted_data();
    void recordRowsAreAddedEditedAndDeleted();
    void editedRowStaysCurrent_data();
    void editedRowStaysCurrent();
    void educationNeedsAYear_data();
    void educationNeedsAYear();
    void linkIsStoredWithItsReciprocalRow_data();
    void linkIsStoredWithItsReciprocalRow();
    void removingALinkTakesOnlyItsReciprocalRow_data();
    void removingALinkTakesOnlyItsReciprocalRow();
    void refusedReciprocalRowStoresNeither_data();
    void refusedReciprocalRowStoresNeither();
    void linkWhoseCommitFailsIsKeptForTheNextOk_data();
    void linkWhoseCommitFailsIsKeptForTheNextOk();
    void noRowForAPersonDeletedAtAnotherDesk_data();
    void noRowForAPersonDeletedAtAnotherDesk();

private:
    TFormPersona *openPerson(const QString &code, int page);
    // The picker, when shown, takes the person `code` (or closes without a
    // choice when `code` is empty).
    void pickPerson(const QString &code);
    void linkKinds();

    AppFixture *m_app = nullptr;
    // One entry per picker shown, true when it allows a single person and its grid has
    // multi-select off.
    QList<bool> m_pickerSingle;
};

void TestPersonDetails::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // The person picker is shared by the whole run. It is parented to qApp, then freed and nulled
    // in cleanupTestCase.
    FormSelezionePersona = new TFormSelezionePersona(qApp);
}

void TestPersonDetails::cleanupTestCase()
{
    delete FormSelezionePersona;
    FormSelezionePersona = nullptr;
    delete m_app;
}

void TestPersonDetails::init()
{
    // The triggers of a test that refuse rows go before the tables are emptied.
    for (const char *trigger : {"rifiuta_sottoposti", "rifiuta_supervisori"})
        m_app->exec(m_app->db.dropRefusal(QLatin1String(trigger)));
    seedPeople(*m_app);
    m_app->dialogs.clear();
    // Queued modal handlers are cleared so that a pick left over from one test cannot answer a
    // later test's dialog.
    m_app->dialogs.modalHandlers.clear();
    m_app->dialogs.modalsShown.clear();
    m_app->dialogs.confirmAnswers.clear();
    m_pickerSingle.clear();
}

void TestPersonDetails::cleanup()
{
    closeAllWindows();
}

TFormPersona *TestPersonDetails::openPerson(const QString &code, int page)
{
    // The window is parented to the main form, shown, and switched to its page by clicking the
    // tab. A failed tab click gives null.
    auto *w = new TFormPersona(FormPrincipale, code, false);
    w->Show();
    if (!clickTab(w->findChild<TPageControl *>("PC"), page))
        return nullptr;
    return w;
}

void TestPersonDetails::pickPerson(const QString &code)
{
    // Each handler answers one modal dialog. A dialog that is not the picker is rejected.
    m_app->dialogs.modalHandlers.enqueue([this, code](QDialog *shown) {
        auto *picker = qobject_cast<TFormSelezionePersona *>(shown);
        if (!picker)
            return int(QDialog::Rejected);
        picker->show();
        // Only one person can be taken while the window asks.
        m_pickerSingle << (picker->singleSelection() && !picker->grid()->multiSelect());
        // With an empty code the picker is closed. Otherwise the row with that exact code is
        // clicked, then "Seleziona". The picker's own result is returned only if the clicks
        // worked.
        const bool worked = code.isEmpty()
            ? clickButton(picker, "BtnClose")
            : clickRow(picker->grid(), gridRowOf(picker->grid(), code)) && clickButton(picker, "BtnSeleziona");
        return worked ? picker->result() : int(QDialog::Rejected);
    });
}

void TestPersonDetails::recordRowsAreAddedEditedAndDeleted_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("newCaption");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    // True where a new row starts with two date pickers set to today. Education has none.
    QTest::addColumn<bool>("datesFromToday");
    // The control of the column the page is ordered by, and that column.
    QTest::addColumn<QString>("orderControl");
    QTest::addColumn<QString>("orderColumn");

    QTest::newRow("Lavori") << 3 << "Lavoro" << "DBAdvGrid1" << "lavori" << "Inserimento Nuovo Lavoro"
                            << "Scheda Lavoro: " << "Eliminare il lavoro selezionato?" << "EditTitolo" << "titolo"
                            << true << "DateDataInizio" << "datainizio";
    QTest::newRow("Esperienze") << 4 << "Esperienza" << "DBAdvGrid2" << "esperienze"
                                << "Inserimento Nuova Esperienza" << "Scheda Esperienza: "
                                << "Eliminare epserienza selezionata?" << "EditContratto" << "azienda" << true
                                << "DateDataInizio" << "dal";
    QTest::newRow("Istruzione") << 5 << "Istruzione" << "DBAdvGrid3" << "istruzione"
                                << "Inserimento Nuova Istruzione" << "Scheda Istruzione: "
                                << "Eliminare istruzione selezionata?" << "EditIstituto" << "istituto" << false
                                << "EditAnno" << "anno";
}

// Same rows as the add/edit/delete test; only the order columns are fetched.
void TestPersonDetails::editedRowStaysCurrent_data() { recordRowsAreAddedEditedAndDeleted_data(); }

void TestPersonDetails::editedRowStaysCurrent()
{
    QFETCH(int, page);
    QFETCH(QString, subject);
    QFETCH(QString, grid);
    QFETCH(QString, table);
    QFETCH(QString, orderControl);
    QFETCH(QString, orderColumn);
    // Two rows, the later one current; edited, it comes first in the page's
    // order, and the page still stands on it when read again.
    for (const char *value : {"2005-06-01", "2010-06-01"})
        m_app->exec(QStringLiteral("INSERT INTO %1 (idpers, %2) VALUES (%3, '%4')")
                        .arg(table, orderColumn, lit(Lucia), QLatin1String(value)));
    // The later row has the higher id, because it was inserted second.
    const QString later = m_app->sqlite(QStringLiteral("SELECT max(id) FROM %1").arg(table));
    TFormPersona *w = openPerson(Lucia, page);
    QVERIFY(w);
    auto *list = qobject_cast<TADOQuery *>(w->findChild<TDBAdvGrid *>(grid)->dataSet());
    QVERIFY(list->locate("id", later.toLongLong()));

    button(w, "BtnModifica" + subject)->click();
    DetailWindow *d = onlyDetailWindow();
    QVERIFY(d);
    // Dated pages set a date picker. Education types the year, because its order control is an
    // edit.
    if (auto *date = d->findChild<TAdvDBDateTimePicker *>(orderControl)) {
        date->setDate(QDate(2000, 1, 1));
    } else {
        edit(d, orderControl)->lineEdit()->selectAll();
        typeKeys(edit(d, orderControl)->lineEdit(), QStringLiteral("2000"));
    }
    button(d, "BtnOk")->click();
    AppFixture::flush();
    QVERIFY(detailWindows().isEmpty());
    // After OK the page is read again and still stands on the edited row. It is now in grid row 1,
    // right under the header, because 2000 sorts first.
    QCOMPARE(list->fieldByName("id").asString(), later);
    QCOMPARE(w->findChild<TDBAdvGrid *>(grid)->row(), 1);
}

void TestPersonDetails::recordRowsAreAddedEditedAndDeleted()
{
    QFETCH(int, page);
    QFETCH(QString, subject);
    QFETCH(QString, grid);
    QFETCH(QString, table);
    QFETCH(QString, newCaption);
    QFETCH(QString, prefix);
    QFETCH(QString, confirmation);
    QFETCH(QString, editName);
    QFETCH(QString, column);
    QFETCH(bool, datesFromToday);
    // Lucia's or Marco's values of the edited column, in id order, joined by '|'.
    auto stored = [&](const QString &person) {
        return m_app->sqlite(QStringLiteral("SELECT group_concat(%1, '|') FROM (SELECT %1, id FROM %2 WHERE idpers = %3 "
                                            "ORDER BY id)").arg(column, table, lit(person)));
    };
    // A row of another person, whose code is the start of Lucia's.
    m_app->exec(QStringLiteral("INSERT INTO %1 (idpers, %2, commenti) VALUES (%3, 'di Marco', 'x')")
                    .arg(table, column, lit(Marco)));

    TFormPersona *w = openPerson(Lucia, page);
    QVERIFY(w);
    auto *g = w->findChild<TDBAdvGrid *>(grid);
    // One grid row is only the header: Lucia has no rows yet.
    QCOMPARE(g->rowCount(), 1);

    // An empty page: nothing to open, nothing to ask.
    button(w, "BtnModifica" + subject)->click();
    w->findChild<TPageControl *>("PC")->setActivePageIndex(page);
    emit g->dblClick();
    button(w, "BtnElimina" + subject)->click();
    QVERIFY(detailWindows().isEmpty());
    QVERIFY(m_app->dialogs.boxes.isEmpty());

    // Each click opens a window of its own for a new row.
    button(w, "BtnAggiungi" + subject)->click();
    button(w, "BtnAggiungi" + subject)->click();
    const QList<DetailWindow *> added = detailWindows();
    QCOMPARE(added.size(), 2);
    for (DetailWindow *d : added) {
        QCOMPARE(d->caption(), newCaption);
        QCOMPARE(d->owner(), static_cast<QObject *>(w));
        auto *name = d->findChild<QLineEdit *>("EditCognomeNome");
        QCOMPARE(name->text(), QString("Bianchi Lucia"));
        QVERIFY(!name->isEnabled());
        const QList<TAdvDBDateTimePicker *> dates = d->findChildren<TAdvDBDateTimePicker *>();
        QCOMPARE(dates.size(), datesFromToday ? 2 : 0);
        for (TAdvDBDateTimePicker *date : dates)
            QCOMPARE(date->date(), QDate::currentDate());
    }
    // Annulla stores nothing.
    button(added[1], "BtnAnnulla")->click();
    AppFixture::flush();
    QCOMPARE(stored(Lucia), QString());

    DetailWindow *first = added[0];
    // A comma, an apostrophe and an accent, so text spliced into SQL would break.
    typeKeys(edit(first, editName)->lineEdit(), QStringLiteral("Velmò, l'officina"));
    typeKeys(first->findChild<TDBAdvMemo *>("MemoCommenti")->editor(), QStringLiteral("nota"));
    if (table == "istruzione")
        typeKeys(edit(first, "EditAnno")->lineEdit(), QStringLiteral("1998"));
    button(first, "BtnOk")->click();
    AppFixture::flush();
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QVERIFY(detailWindows().isEmpty());
    QCOMPARE(stored(Lucia), QStringLiteral("Velmò, l'officina"));
    QCOMPARE(stored(Marco), QString("di Marco"));
    if (datesFromToday) {
        // A new row's dates default to today, so the two date columns concatenated read today's
        // ISO date twice.
        const QString dates = table == "lavori" ? "datainizio || datafine" : "dal || al";
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(m_app->sqlite(QStringLiteral("SELECT %1 FROM %2 WHERE idpers = %3").arg(dates, table, lit(Lucia))),
                 today + today);
    }
    // The page was re-read when the window closed.
    QCOMPARE(g->rowCount(), 2);
    const QString id = m_app->sqlite(QStringLiteral("SELECT id FROM %1 WHERE idpers = %2").arg(table, lit(Lucia)));

    // One window per row: asked again, the open one comes to the front,
    // restored.
    button(w, "BtnModifica" + subject)->click();
    DetailWindow *opened = onlyDetailWindow();
    QVERIFY(opened);
    // Caption is the prefix, her name, the row id in parentheses, and a trailing space.
    QCOMPARE(opened->caption(), prefix + "Bianchi Lucia (" + id + ") ");
    QCOMPARE(edit(opened, editName)->text(), QStringLiteral("Velmò, l'officina"));
    // Minimized behind the person window, it must come back restored and active on a double-click.
    opened->subWindow()->showMinimized();
    FormPrincipale->mdiArea()->setActiveSubWindow(w->subWindow());
    w->findChild<TPageControl *>("PC")->setActivePageIndex(page);
    emit g->dblClick();
    QCOMPARE(onlyDetailWindow(), opened);
    QVERIFY(!opened->subWindow()->isMinimized());
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), opened->subWindow());

    // Closed from its close box it stores nothing; OK stores the change.
    edit(opened, editName)->lineEdit()->selectAll();
    typeKeys(edit(opened, editName)->lineEdit(), QStringLiteral("perso"));
    // Closing without OK discards "perso".
    opened->Close();
    AppFixture::flush();
    QCOMPARE(stored(Lucia), QStringLiteral("Velmò, l'officina"));
    button(w, "BtnModifica" + subject)->click();
    opened = onlyDetailWindow();
    QVERIFY(opened);
    edit(opened, editName)->lineEdit()->selectAll();
    typeKeys(edit(opened, editName)->lineEdit(), QStringLiteral("cambiato"));
    button(opened, "BtnOk")->click();
    AppFixture::flush();
    QCOMPARE(stored(Lucia), QStringLiteral("cambiato"));

    // A second row of Lucia's; the first is the current one.
    m_app->exec(QStringLiteral("INSERT INTO %1 (idpers, %2) VALUES (%3, 'secondo')").arg(table, column, lit(Lucia)));
    auto *list = qobject_cast<TADOQuery *>(g->dataSet());
    // The page is read again so that it shows the second row, then set on the first.
    list->reread();
    QVERIFY(list->locate("id", id.toLongLong()));
    // The first click is cancelled and both rows stay. The second click has no queued answer and
    // deletes the current row.
    m_app->dialogs.confirmAnswers.enqueue(false);
    button(w, "BtnElimina" + subject)->click();
    QCOMPARE(stored(Lucia), QStringLiteral("cambiato|secondo"));
    button(w, "BtnElimina" + subject)->click();
    QCOMPARE(m_app->dialogs.texts(), QStringList(2, confirmation));
    QCOMPARE(stored(Lucia), QStringLiteral("secondo"));
    QCOMPARE(stored(Marco), QString("di Marco"));
    QCOMPARE(g->rowCount(), 2);
    // Header plus "secondo", and the page stands on it.
    QCOMPARE(g->row(), 1);

    // A row already gone from the table: its window cannot be opened, and
    // is dropped without a word; there is nothing to remove, no error, and
    // the page is read again.
    m_app->exec(QStringLiteral("DELETE FROM %1 WHERE idpers = %2").arg(table, lit(Lucia)));
    button(w, "BtnModifica" + subject)->click();
    AppFixture::flush();
    QCOMPARE(FormPrincipale->mdiArea()->subWindowList().size(), 1);
    // Box count stays at 2: the failed open showed nothing.
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    button(w, "BtnElimina" + subject)->click();
    // Elimina still asks, then finds nothing to remove, raises no error, and reads the page again
    // down to the header only.
    QCOMPARE(m_app->dialogs.texts(), QStringList(3, confirmation));
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(stored(Marco), QString("di Marco"));
}

void TestPersonDetails::educationNeedsAYear_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::newRow("new row") << true;
    QTest::newRow("existing row") << false;
}

void TestPersonDetails::educationNeedsAYear()
{
    QFETCH(bool, isNew);
    // The existing row has an empty year.
    m_app->exec(QStringLiteral("INSERT INTO istruzione (idpers, istituto, anno) VALUES (%1, 'ITIS', '')").arg(lit(Lucia)));
    TFormPersona *w = openPerson(Lucia, 5);
    QVERIFY(w);
    button(w, isNew ? "BtnAggiungiIstruzione" : "BtnModificaIstruzione")->click();
    DetailWindow *d = onlyDetailWindow();
    QVERIFY(d);
    // An edit shows the start of its text; the user goes to its end to add.
    edit(d, "EditIstituto")->lineEdit()->end(false);
    typeKeys(edit(d, "EditIstituto")->lineEdit(), QStringLiteral(" serale"));

    button(d, "BtnOk")->click();
    AppFixture::flush();
    // OK without a year shows one error and keeps the window open. Focus moves to the year edit,
    // and the table is unchanged.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(m_app->dialogs.boxes[0].text, QString("Necessario inserire un anno"));
    QCOMPARE(onlyDetailWindow(), d);
    QCOMPARE(d->focusWidget(), edit(d, "EditAnno")->lineEdit());
    QCOMPARE(m_app->sqlite("SELECT group_concat(istituto || '/' || anno, ';') FROM istruzione"), QString("ITIS/"));

    // Any text will do.
    typeKeys(edit(d, "EditAnno")->lineEdit(), QStringLiteral("?"));
    button(d, "BtnOk")->click();
    AppFixture::flush();
    QVERIFY(detailWindows().isEmpty());
    QCOMPARE(m_app->sqlite("SELECT group_concat(istituto || '/' || anno, ';') FROM (SELECT * FROM istruzione ORDER BY id)"),
             isNew ? QString("ITIS/; serale/?") : QString("ITIS serale/?"));
}

void TestPersonDetails::linkKinds()
{
    QTest::addColumn<LinkKind>("kind");
    // One data row per entry of LinkKinds, named by its key.
    for (const auto &[name, kind] : LinkKinds)
        QTest::newRow(name) << kind;
}

void TestPersonDetails::linkIsStoredWithItsReciprocalRow_data() { linkKinds(); }

void TestPersonDetails::linkIsStoredWithItsReciprocalRow()
{
    QFETCH(LinkKind, kind);
    TFormPersona *w = openPerson(Lucia, kind.page);
    QVERIFY(w);
    auto *g = w->findChild<TDBAdvGrid *>(kind.grid);
    // An empty page: nothing to open, nothing to ask.
    button(w, "BtnModifica" + kind.subject)->click();
    button(w, "BtnElimina" + kind.subject)->click();
    QVERIFY(detailWindows().isEmpty());
    QVERIFY(m_app->dialogs.boxes.isEmpty());

    button(w, "BtnAggiungi" + kind.subject)->click();
    DetailWindow *d = onlyDetailWindow();
    QVERIFY(d);
    QCOMPARE(d->caption(), "Inserimento Nuovo " + kind.subject);
    QCOMPARE(d->findChild<QLineEdit *>("EditCognomeNome")->text(), QString("Bianchi Lucia"));
    QCOMPARE(edit(d, "EditCognome" + kind.subject)->labelText(), kind.subject);
    QPushButton *choose = button(d, "Btn" + kind.subject);
    QVERIFY(choose->isEnabled());

    // Nobody chosen yet.
    typeKeys(edit(d, "EditRelazione")->lineEdit(), QStringLiteral("capo reparto"));
    button(d, "BtnOk")->click();
    QCOMPARE(m_app->dialogs.texts(), QStringList{"Necessario inserire un " + kind.subject.toLower()});
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(onlyDetailWindow(), d);

    // Chosen once; the picker closed without a choice keeps it.
    pickPerson(Marco);
    choose->click();
    pickPerson(QString());
    choose->click();
    // Both picker showings allowed one person only, and both handlers were used.
    QCOMPARE(m_pickerSingle, QList<bool>({true, true}));
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    QCOMPARE(edit(d, "EditCognome" + kind.subject)->text(), QString("Verdi"));
    QCOMPARE(edit(d, "EditNome" + kind.subject)->text(), QString("Marco"));
    // The picker is as it was for its next caller.
    QVERIFY(!FormSelezionePersona->singleSelection());
    QVERIFY(FormSelezionePersona->grid()->multiSelect());
    // Rows and columns keep their size from the first pick of one person on.
    QVERIFY(!FormSelezionePersona->grid()->resizeRows());
    QVERIFY(!FormSelezionePersona->grid()->resizeColumns());

    typeKeys(d->findChild<TDBAdvMemo *>("MemoCommenti")->editor(), QStringLiteral("è nuovo"));
    // Clearing the record means the check below sees only what this OK raises.
    m_app->dialogs.clear();
    button(d, "BtnOk")->click();
    AppFixture::flush();
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QVERIFY(detailWindows().isEmpty());
    QCOMPARE(linkRows(*m_app, kind.table, kind.otherColumn), Lucia + "|" + Marco + "|capo reparto|è nuovo");
    // The reverse row names Lucia from Marco's side, with an empty relation and comment.
    QCOMPARE(linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn), Marco + "|" + Lucia + "||");
    // Header plus the new link, whose column 1 shows Marco's code.
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->cells(1, 1), Marco);

    // An existing link: the other person is fixed, only its own row changes.
    button(w, "BtnModifica" + kind.subject)->click();
    d = onlyDetailWindow();
    QVERIFY(d);
    const QString id = m_app->sqlite("SELECT id FROM " + kind.table);
    QCOMPARE(d->caption(), "Scheda " + kind.subject + ": Bianchi Lucia (" + id + ") ");
    // Asked again, the link's open window is found.
    emit g->dblClick();
    QCOMPARE(onlyDetailWindow(), d);
    // The other person of an existing link cannot be changed.
    QVERIFY(!button(d, "Btn" + kind.subject)->isEnabled());
    QCOMPARE(edit(d, "EditCognome" + kind.subject)->text(), QString("Verdi"));
    QCOMPARE(edit(d, "EditNome" + kind.subject)->text(), QString("Marco"));
    edit(d, "EditRelazione")->lineEdit()->selectAll();
    typeKeys(edit(d, "EditRelazione")->lineEdit(), QStringLiteral("collega"));
    button(d, "BtnOk")->click();
    AppFixture::flush();
    QVERIFY(detailWindows().isEmpty());
    QCOMPARE(linkRows(*m_app, kind.table, kind.otherColumn), Lucia + "|" + Marco + "|collega|è nuovo");
    QCOMPARE(linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn), Marco + "|" + Lucia + "||");
    // The two pickers were the only modal dialogs; editing the link opened none.
    QCOMPARE(m_app->dialogs.modalsShown.size(), 2);
}

void TestPersonDetails::removingALinkTakesOnlyItsReciprocalRow_data()
{
    QTest::addColumn<LinkKind>("kind");
    QTest::addColumn<bool>("reciprocalDeletionFails");
    for (const auto &[name, kind] : LinkKinds) {
        QTest::addRow("%s", name) << kind << false;
        QTest::addRow("%s, the reciprocal row cannot be removed", name) << kind << true;
    }
}

void TestPersonDetails::removingALinkTakesOnlyItsReciprocalRow()
{
    QFETCH(LinkKind, kind);
    QFETCH(bool, reciprocalDeletionFails);
    // Lucia is linked to Carla and twice to Marco, each link with its
    // reciprocal row; Carla has a link of her own to Marco.
    auto link = [&](const QString &person, const QString &other, const QString &relation) {
        m_app->exec(QStringLiteral("INSERT INTO %1 (idpers, %2, relazione, commenti) VALUES (%3, %4, %5, '')")
                        .arg(kind.table, kind.otherColumn, lit(person), lit(other), lit(relation)));
        m_app->exec(QStringLiteral("INSERT INTO %1 (idpers, %2, relazione, commenti) VALUES (%3, %4, '', '')")
                        .arg(kind.reciprocalTable, kind.reciprocalColumn, lit(other), lit(person)));
    };
    link(Lucia, Marco, "a");
    link(Lucia, Carla, "b");
    link(Lucia, Marco, "c");
    link(Carla, Marco, "d");
    // Kept to show that a refused removal leaves both tables exactly as they were.
    const QString links = linkRows(*m_app, kind.table, kind.otherColumn);
    const QString reciprocals = linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn);
    // The refusal stops any deletion from the reciprocal table, with the message "riga
    // trattenuta".
    if (reciprocalDeletionFails)
        m_app->exec(m_app->db.refusal("rifiuta_" + kind.reciprocalTable, "DELETE", kind.reciprocalTable, QString(),
                                      "riga trattenuta"));

    TFormPersona *w = openPerson(Lucia, kind.page);
    QVERIFY(w);
    auto *g = w->findChild<TDBAdvGrid *>(kind.grid);
    // Header plus Lucia's three links. Carla's link to Marco does not belong to her page.
    QCOMPARE(g->rowCount(), 4);
    // Abate Carla, then Verdi Marco twice: the link "c" is the third row.
    auto *list = qobject_cast<TADOQuery *>(g->dataSet());
    QVERIFY(list->locate("relazione", "c"));
    const int row = g->row();
    QVERIFY(row > 1);

    // The removal is confirmed by default. The confirmation names the subject in lower case.
    button(w, "BtnElimina" + kind.subject)->click();
    QCOMPARE(m_app->dialogs.boxes[0].text, "Eliminare " + kind.subject.toLower() + " selezionato?");
    // The refusal surfaces as an exception box. Neither row goes, and the page stays on the same
    // row.
    if (reciprocalDeletionFails) {
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Exception);
        QVERIFY2(m_app->dialogs.boxes[1].text.contains("riga trattenuta"), qPrintable(m_app->dialogs.lastText()));
        QCOMPARE(linkRows(*m_app, kind.table, kind.otherColumn), links);
        QCOMPARE(linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn), reciprocals);
        QCOMPARE(g->row(), row);
        return;
    }
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    // Only link "c" goes. The others, Carla's included, stay in id order.
    QCOMPARE(linkRows(*m_app, kind.table, kind.otherColumn),
             QStringList({Lucia + "|" + Marco + "|a|", Lucia + "|" + Carla + "|b|", Carla + "|" + Marco + "|d|"})
                 .join(';'));
    // One of the two rows of Marco naming Lucia goes; Carla's stays.
    QCOMPARE(linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn),
             QStringList({Carla + "|" + Lucia + "||", Marco + "|" + Lucia + "||", Marco + "|" + Carla + "||"})
                 .join(';'));
    QCOMPARE(g->rowCount(), 3);
    // After the removal, the page stands on grid row 1.
    QCOMPARE(g->row(), 1);
}

void TestPersonDetails::refusedReciprocalRowStoresNeither_data() { linkKinds(); }

void TestPersonDetails::refusedReciprocalRowStoresNeither()
{
    QFETCH(LinkKind, kind);
    // The refusal stops inserts into the reciprocal table, with the message "riga rifiutata".
    m_app->exec(m_app->db.refusal("rifiuta_" + kind.reciprocalTable, "INSERT", kind.reciprocalTable, QString(),
                                  "riga rifiutata"));
    TFormPersona *w = openPerson(Lucia, kind.page);
    QVERIFY(w);
    button(w, "BtnAggiungi" + kind.subject)->click();
    DetailWindow *d = onlyDetailWindow();
    QVERIFY(d);
    pickPerson(Carla);
    button(d, "Btn" + kind.subject)->click();
    typeKeys(edit(d, "EditRelazione")->lineEdit(), QStringLiteral("tutor"));

    button(d, "BtnOk")->click();
    AppFixture::flush();
    // One exception box. Neither table holds a row, and the window stays open in insert state with
    // what was entered.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QVERIFY2(m_app->dialogs.boxes[0].text.contains("riga rifiutata"), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM " + kind.table), QString("0"));
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM " + kind.reciprocalTable), QString("0"));
    QCOMPARE(onlyDetailWindow(), d);
    QCOMPARE(d->findChild<TADOTable *>("ADOTab" + kind.subject)->state(), DataSetState::Insert);

    // Once the reciprocal row can be written, OK again stores both.
    m_app->exec(m_app->db.dropRefusal("rifiuta_" + kind.reciprocalTable));
    button(d, "BtnOk")->click();
    AppFixture::flush();
    QVERIFY(detailWindows().isEmpty());
    QCOMPARE(linkRows(*m_app, kind.table, kind.otherColumn), Lucia + "|" + Carla + "|tutor|-");
    QCOMPARE(linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn), Carla + "|" + Lucia + "||");
}

void TestPersonDetails::linkWhoseCommitFailsIsKeptForTheNextOk_data() { linkKinds(); }

// Both rows of a new link are written, and then the commit fails: the
// database file was removed meanwhile, or the server ended the session.
// Nothing is stored, the window holds the link as entered, and the next OK
// stores it once.
void TestPersonDetails::linkWhoseCommitFailsIsKeptForTheNextOk()
{
    QFETCH(LinkKind, kind);
    TFormPersona *w = openPerson(Lucia, kind.page);
    QVERIFY(w);
    QTest::mouseClick(button(w, "BtnAggiungi" + kind.subject), Qt::LeftButton);
    DetailWindow *d = onlyDetailWindow();
    QVERIFY(d);
    pickPerson(Carla);
    QTest::mouseClick(button(d, "Btn" + kind.subject), Qt::LeftButton);
    QLineEdit *relation = edit(d, "EditRelazione")->lineEdit();
    QTest::mouseClick(relation, Qt::LeftButton);
    QTest::keyClicks(relation, "tutor");

    // SQLite is made to fail by moving its file away; MariaDB is made to fail by killing the
    // session's connection id.
    const QString file = m_app->db.isMariaDb() ? QString() : m_app->db.databaseFile();
    const QString session = file.isEmpty() ? FormDS->ADOCon->scalar("SELECT CONNECTION_ID()").toString() : QString();
    auto *link = d->findChild<TADOTable *>("ADOTab" + kind.subject);
    QMetaObject::Connection fault;
    // The first switch of the link table back to Browse triggers the fault. Disconnecting first
    // makes it happen once, so the second OK runs normally.
    fault = connect(link, &TDataSet::stateChanged, this, [&](DataSetState state) {
        if (state != DataSetState::Browse)
            return;
        disconnect(fault);
        if (file.isEmpty())
            m_app->db.sql("KILL " + session);
        else
            QVERIFY(QFile::rename(file, file + ".altrove"));
    });
    QTest::mouseClick(button(d, "BtnOk"), Qt::LeftButton);
    AppFixture::flush();
    // The file is put back before the checks, so the remaining tests still find their database.
    if (!file.isEmpty())
        QVERIFY(QFile::rename(file + ".altrove", file));

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    const QString told = m_app->dialogs.boxes[0].text;
    // The message names the cause: a lost connection on a server, or the missing file for SQLite.
    QVERIFY2(told.startsWith(file.isEmpty() ? QString("La connessione al database si")
                                            : "Il file del database " + file + " non c'è più"),
             qPrintable(told));
    QCOMPARE(onlyDetailWindow(), d);
    // The window keeps the unsaved link: still inserting, with the relation and the chosen person
    // as typed.
    QCOMPARE(link->state(), DataSetState::Insert);
    QCOMPARE(relation->text(), QString("tutor"));
    QCOMPARE(edit(d, "EditCognome" + kind.subject)->text(), QString("Abate"));
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM " + kind.table), QString("0"));
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM " + kind.reciprocalTable), QString("0"));

    // The second OK adds no box and stores the link exactly once in each table.
    QTest::mouseClick(button(d, "BtnOk"), Qt::LeftButton);
    AppFixture::flush();
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QVERIFY(detailWindows().isEmpty());
    QCOMPARE(linkRows(*m_app, kind.table, kind.otherColumn), Lucia + "|" + Carla + "|tutor|-");
    QCOMPARE(linkRows(*m_app, kind.reciprocalTable, kind.reciprocalColumn), Carla + "|" + Lucia + "||");
}

// Her window stays open at this desk while another deletes her (or the
// person chosen as her supervisor or subordinate): what is confirmed then is
// not stored, and the user is told why.
void TestPersonDetails::noRowForAPersonDeletedAtAnotherDesk_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subject");
    // The person deleted at the other desk: either Lucia herself, or Marco, the person picked for
    // the link.
    QTest::addColumn<QString>("deleted");
    QTest::newRow("work") << 3 << "Lavoro" << Lucia;
    QTest::newRow("experience") << 4 << "Esperienza" << Lucia;
    QTest::newRow("education") << 5 << "Istruzione" << Lucia;
    QTest::newRow("supervisor") << 6 << "Supervisore" << Lucia;
    QTest::newRow("subordinate") << 7 << "Sottoposto" << Lucia;
    QTest::newRow("supervisor deleted") << 6 << "Supervisore" << Marco;
    QTest::newRow("subordinate deleted") << 7 << "Sottoposto" << Marco;
}

void TestPersonDetails::noRowForAPersonDeletedAtAnotherDesk()
{
    QFETCH(int, page);
    QFETCH(QString, subject);
    QFETCH(QString, deleted);
    TFormPersona *w = openPerson(Lucia, page);
    QVERIFY(w);
    QVERIFY(clickButton(w, qPrintable("BtnAggiungi" + subject)));
    DetailWindow *d = onlyDetailWindow();
    QVERIFY(d);
    // Only link windows have a button to pick a person.
    if (button(d, "Btn" + subject)) {
        pickPerson(Marco);
        QVERIFY(clickButton(d, qPrintable("Btn" + subject)));
    }
    // Education needs a year, or OK would fail for that reason instead.
    if (TDBAdvEdit *year = edit(d, "EditAnno"))
        QVERIFY(clickAndType(year->lineEdit(), QStringLiteral("1998")));
    deleteAtAnotherDesk(deleted);
    QVERIFY(clickButton(d, "BtnOk"));
    AppFixture::flush();

    // The only box names the deleted person. The window stays open, still inserting.
    QCOMPARE(m_app->dialogs.texts(), QStringList{personGone(deleted)});
    QCOMPARE(onlyDetailWindow(), d);
    QCOMPARE(d->findChild<TADOTable *>()->state(), DataSetState::Insert);
    // No row is stored in any of the five tables.
    for (const char *table : {"lavori", "esperienze", "istruzione", "supervisori", "sottoposti"})
        QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), QString("0"));
}

QTEST_MAIN(TestPersonDetails)
#include "tst_persondetails.moc"
