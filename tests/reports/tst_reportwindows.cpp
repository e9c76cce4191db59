// The windows that start the reports: the global-reports window opened
// from the menu, and the two filter dialogs it shows.
#include "ReportsData.h"

#include "platform/ui/TAdvComboBox.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TRadioGroup.h"
#include "platform/db/TADOQuery.h"
#include "reports/TFormStampeGlobali.h"
#include "support/BusyPointerProbe.h"
#include "app/StartUp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>

using namespace ReportsData;

namespace {

// Looks up a named child of any widget type. qFatal ends the whole run when the name is missing,
// so a renamed widget fails at once with its name instead of dereferencing null later.
template <typename T>
T *part(QObject *form, const char *name)
{
    T *found = form->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Shorthand for the many buttons found by name, such as BtnStampa, BtnClose and BitBtn1.
QPushButton *button(QObject *form, const char *name)
{
    return part<QPushButton>(form, name);
}

// Whether a spin box button shows an arrow: inside its edges, rows of ink
// of three widths at least (a triangle), none of them a line across it.
bool showsAnArrow(const QImage &image, const QRect &button)
{
    // Trims two pixels at each side and one at the top and bottom so the button's own frame is
    // never counted as ink; a 16 by 10 button is read as 12 by 8.
    const QRect inside = button.adjusted(2, 1, -2, -1);
    QSet<int> widths;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int ink = 0;
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 235 ? 1 : 0;
        // Rows with no ink are skipped, and so are rows inked across three quarters of the width
        // or more, which are lines, not part of a triangle: with an inside 12 wide, a row of 9 or
        // more ink pixels is ignored.
        if (ink > 0 && ink < inside.width() * 3 / 4)
            widths.insert(ink);
    }
    // A triangle's rows differ in width, so three distinct widths are needed; a flat bar, a dot or
    // a blank button gives fewer.
    return widths.size() >= 3;
}

} // namespace

// QtTest runs the private slots in order: initTestCase once, then init and cleanup around every
// test, each _data slot feeding rows to the test of the same name.
class TestReportWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menuOpensTheWindowOnceAndClosingFreesIt();
    void eachChoiceRunsItsReport_data();
    void eachChoiceRunsItsReport();
    void failureIsShownAndTheWindowStaysOpen();
    void courseDialogKeepsItsSettingsAndReadsTheStatesAtEachShowing();
    void courseDialogPassesItsFilters_data();
    void courseDialogPassesItsFilters();
    void expiryDialogRunsTheChosenKind_data();
    void expiryDialogRunsTheChosenKind();
    void reportsShowTheBusyPointerUntilThePreviewShows_data();
    void reportsShowTheBusyPointerUntilThePreviewShows();
    void thePreviewsPageNumberShowsItsArrows();

private:
    TFormStampeGlobali *openWindow();
    // Shows a dialog as the global window's item does, hands it to `use`
    // while it is shown, then closes it with its own button.
    void withDialog(TForm *dialog, const std::function<void(TForm *)> &use);

    // Created in initTestCase and deleted in cleanupTestCase; it holds the database and the record
    // of the dialogs and boxes shown.
    AppFixture *m_app = nullptr;
};

void TestReportWindows::initTestCase()
{
    // Registers the compiled resource set named velmoria before any form is created.
    Q_INIT_RESOURCE(velmoria);
    // Sets the default locale so dates format the way the expected report titles write them, as
    // 31/12/2015.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_app = new AppFixture;
    // Stops the whole run with the database's error text if the fixture could not start.
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // The report forms are made once for the run and survive between tests, which is why tests
    // reset whatever they change in the shared dialogs.
    createReportForms();
}

void TestReportWindows::cleanupTestCase()
{
    // Frees the report forms before the fixture they were built on, the reverse of creation.
    freeReportForms();
    delete m_app;
}

void TestReportWindows::init()
{
    // Every test starts from the same rows, since some tests insert rows or rename tables.
    seed(*m_app);
    // Clears the recorded dialogs so counts such as modalsShown.size() cover only the current
    // test.
    m_app->dialogs.clear();
    m_app->dialogs.modalsShown.clear();
}

void TestReportWindows::cleanup()
{
    // Closes the MDI children so that every openWindow starts with no global window open.
    AppFixture::closeAllChildren();
}

TFormStampeGlobali *TestReportWindows::openWindow()
{
    // Opens the window through the menu command, as a user would, and gives null when the command
    // cannot be chosen.
    if (!chooseMenuItem(FormPrincipale->menuAction("StampeGlobali1")))
        return nullptr;
    // Finds the child by form name, so a second call hands back the window already open.
    return qobject_cast<TFormStampeGlobali *>(FormDS->GetChildForm(FormPrincipale, "FormStampeGlobali"));
}

void TestReportWindows::withDialog(TForm *dialog, const std::function<void(TForm *)> &use)
{
    // Queued before showModal so the fixture's dialogs hand the shown dialog to this handler; it
    // shows the form, runs use, closes it with its own button and reports Rejected.
    m_app->dialogs.modalHandlers.enqueue([use](QDialog *shown) {
        auto *form = qobject_cast<TForm *>(shown);
        // Shown so that checks inside use, such as isVisible after a preview, see the dialog as a
        // user would.
        form->show();
        use(form);
        button(form, "BtnClose")->click();
        return int(QDialog::Rejected);
    });
    // The result must be the handler's Rejected, and BtnClose must have hidden the dialog.
    QVERIFY(Dialogs::showModal(dialog) == QDialog::Rejected);
    QVERIFY(!dialog->isVisible());
}

// The menu command must exist, be enabled and keep its mnemonic in the text.
void TestReportWindows::menuOpensTheWindowOnceAndClosingFreesIt()
{
    QAction *command = FormPrincipale->menuAction("StampeGlobali1");
    QVERIFY(command->isEnabled());
    QCOMPARE(command->text(), QString("&Stampe Globali"));

    QPointer<TFormStampeGlobali> window = openWindow();
    QVERIFY(window);
    // Choosing the menu again must not make a second window: the child count stays 1.
    openWindow();
    QCOMPARE(AppFixture::children().size(), 1);
    QVERIFY(window->isMdiChild());
    QCOMPARE(window->caption(), QString("Stampe Globali"));
    const auto *choices = part<TRadioGroup>(window, "RG");
    QCOMPARE(choices->title(), QString("Selezionare una stampa dall'elenco"));
    QCOMPARE(choices->items().size(), 6);
    QCOMPARE(choices->itemIndex(), 0);

    // The QPointer turns null only once the window is really deleted, so after flushing pending
    // events this proves closing frees it rather than hiding it.
    button(window, "BitBtn1")->click();
    AppFixture::flush();
    QVERIFY(!window);
    QVERIFY(AppFixture::children().isEmpty());
    // Once freed, the menu builds a fresh window.
    QVERIFY(openWindow());   // a new one
}

// Items 0 to 3 run their report at once and shows holds the report's title; items 4 and 5 first
// open a filter dialog and shows holds that dialog's object name.
void TestReportWindows::eachChoiceRunsItsReport_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shows");   // the report's title, or the dialog shown
    // Built from UTF-8 because the item text holds an accented letter.
    QTest::newRow("0") << 0 << QString::fromUtf8("Persone alle quali è richiesta una conoscenza che non hanno")
                       << "Personale al quale sarebbe richiesta una competenza che non ha";
    QTest::newRow("1") << 1 << "Elenco Persone con relative mansioni e conoscenze" << "Personale con relative mansioni e conoscenze";
    QTest::newRow("2") << 2 << "Mansioni e relative conoscenze" << "Mansione e conoscenze relative";
    QTest::newRow("3") << 3 << "Elenco conoscenze" << "Elenco Conoscenze";
    QTest::newRow("4") << 4 << "Elenco corsi e partecipanti" << "FormSelezioneStampaCorsi";
    QTest::newRow("5") << 5 << "Conoscenze in Scadenza" << "FormSelezioneStampaConoscenze";
}

void TestReportWindows::eachChoiceRunsItsReport()
{
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(QString, shows);
    TFormStampeGlobali *window = openWindow();
    auto *choices = part<TRadioGroup>(window, "RG");
    QCOMPARE(choices->items().at(index), item);
    choices->setItemIndex(index);

    // Exactly one modal is expected either way: the preview for items 0 to 3, the filter dialog
    // for 4 and 5, whose preview never comes since no handler picks a filter.
    const Shown shown = runReport(*m_app, [&] { button(window, "BtnStampa")->click(); });
    QCOMPARE(m_app->dialogs.modalsShown.size(), 1);
    if (index < 4) {
        QVERIFY(shown.shown);
        QCOMPARE(titleOf(shown.report), shows);
        QVERIFY(shown.report.pageCount() >= 1);
    } else {
        QCOMPARE(m_app->dialogs.modalsShown.first()->objectName(), shows);
    }
    // No message box means no error was reported.
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QCOMPARE(AppFixture::children(), QList<TForm *>{window});   // still open
}

void TestReportWindows::failureIsShownAndTheWindowStaysOpen()
{
    TFormStampeGlobali *window = openWindow();
    part<TRadioGroup>(window, "RG")->setItemIndex(3);
    // Renaming the table makes the knowledge report's query fail.
    m_app->exec("ALTER TABLE conoscenze RENAME TO conoscenze_altrove");
    const Shown shown = runReport(*m_app, [&] { button(window, "BtnStampa")->click(); });
    // Restored before any check, since a failing QVERIFY returns at once and would leave the table
    // renamed for the retry below.
    m_app->exec("ALTER TABLE conoscenze_altrove RENAME TO conoscenze");
    QVERIFY(!shown.shown);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes.first().kind, Dialogs::BoxKind::Exception);
    // Accepts either wording a missing table may be reported with, and prints the text shown when
    // neither matches.
    QVERIFY2(m_app->dialogs.lastText().contains(QRegularExpression("no such table: conoscenze|conoscenze' doesn't exist", QRegularExpression::CaseInsensitiveOption)),
             qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(AppFixture::children(), QList<TForm *>{window});
    // The same command works again once the table is back.
    QVERIFY(runReport(*m_app, [&] { button(window, "BtnStampa")->click(); }).shown);
}

void TestReportWindows::courseDialogPassesItsFilters_data()
{
    // A null date leaves its box clear; a state or type of "-" leaves the
    // box clear, anything else ticks it and is typed (a state "#N" chooses
    // item N of the list, "#text" the item of that text: the list holds the
    // table in the order the database gives).
    QTest::addColumn<QDate>("plannedFrom");
    QTest::addColumn<QDate>("plannedTo");
    QTest::addColumn<QDate>("actualFrom");
    QTest::addColumn<QDate>("actualTo");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("printed");
    // An invalid QDate marks a date filter left clear.
    const QDate none;
    QTest::newRow("nothing ticked") << none << none << none << none << "-" << "-" << QStringList{"C1", "C2"};
    // An empty state ticks the box without typing anything, and both courses still print.
    QTest::newRow("state ticked, none chosen") << none << none << none << none << "" << "-" << QStringList{"C1", "C2"};
    QTest::newRow("state: the empty first item") << none << none << none << none << "#0" << "-" << QStringList{"C1", "C2"};
    QTest::newRow("state chosen") << none << none << none << none << "#Pianificato" << "-" << QStringList{"C2"};
    // A state typed but absent from the table selects no course.
    QTest::newRow("state typed, not in the list") << none << none << none << none << "Rinviato" << "-" << QStringList{};
    QTest::newRow("type typed in small letters") << none << none << none << none << "-" << "sul" << QStringList{"C1"};
    // A from date after the to date leaves nothing to print.
    QTest::newRow("planned from after planned to") << QDate(2016, 1, 1) << QDate(2015, 12, 31) << none << none << "-" << "-" << QStringList{};
    // A bound falling on a course's own day still includes that course.
    QTest::newRow("actual to on C1's day") << none << none << none << QDate(2015, 3, 5) << "-" << "-" << QStringList{"C1"};
    QTest::newRow("actual from on C2's day") << none << none << QDate(2016, 5, 3) << none << "-" << "-" << QStringList{"C2"};
}

void TestReportWindows::courseDialogPassesItsFilters()
{
    QFETCH(QDate, plannedFrom);
    QFETCH(QDate, plannedTo);
    QFETCH(QDate, actualFrom);
    QFETCH(QDate, actualTo);
    QFETCH(QString, state);
    QFETCH(QString, type);
    QFETCH(QStringList, printed);

    Shown shown;
    withDialog(FormSelezioneStampaCorsi, [&](TForm *dialog) {
        // Pairs each date's checkbox with its picker and the date wanted from the row.
        const struct
        {
            const char *box;
            const char *picker;
            QDate date;
        } dates[] = {{"CBDini", "DataIni", plannedFrom}, {"CBDFin", "DataFin", plannedTo},
                     {"CBEIni", "DataEffIni", actualFrom}, {"CBEfin", "DataEffFin", actualTo}};
        for (const auto &filter : dates) {
            auto *box = part<QCheckBox>(dialog, filter.box);
            auto *picker = part<TAdvDBDateTimePicker>(dialog, filter.picker);
            // A date set while its box is clear counts for nothing.
            picker->setDate(QDate(2030, 1, 1));
            // A box is ticked only for a valid date, and the picker must be enabled just while its
            // box is ticked.
            box->setChecked(filter.date.isValid());
            QCOMPARE(picker->isEnabled(), filter.date.isValid());
            if (filter.date.isValid())
                picker->setDate(filter.date);
        }
        auto *stateBox = part<QCheckBox>(dialog, "CBStato");
        auto *states = part<TAdvComboBox>(dialog, "CmbStato");
        stateBox->setChecked(state != "-");
        bool numbered = false;
        // Parses what follows the first character: "#0" gives item 0, while "#Pianificato" fails
        // to parse and is searched by text; "Rinviato" does not start with '#' and is typed, and
        // "" types nothing but leaves the box ticked.
        const int item = state.mid(1).toInt(&numbered);
        if (state.startsWith('#'))
            states->setItemIndex(numbered ? item : states->comboBox()->findText(state.mid(1)));
        else if (state != "-")
            QTest::keyClicks(states->comboBox()->lineEdit(), state);
        auto *typeBox = part<QCheckBox>(dialog, "CBTip");
        auto *types = part<TDBAdvEdit>(dialog, "EditTipologia");
        typeBox->setChecked(type != "-");
        if (type != "-")
            QTest::keyClicks(types->lineEdit(), type);

        // The print is clicked while the dialog is shown, and the preview is captured for the
        // checks after it closes.
        shown = runReport(*m_app, [&] { button(dialog, "BtnStampa")->click(); });
        QVERIFY(dialog->isVisible());   // stays open after the preview

        // Back as the dialog was created, for the tests that follow.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(false);
        for (const auto &filter : dates)
            part<TAdvDBDateTimePicker>(dialog, filter.picker)->setDate(QDate::currentDate());
    });
    // Checked after the dialog closes: no error box, and exactly the expected courses printed.
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QVERIFY(shown.shown);
    QCOMPARE(coursesOf(shown.report), printed);
}

void TestReportWindows::courseDialogKeepsItsSettingsAndReadsTheStatesAtEachShowing()
{
    // The expected list: an empty first item, then one entry per line the database prints for the
    // table, in its order.
    const QStringList tableOrder = QStringList{QString()} + m_app->sqlite("SELECT * FROM statocorsi").split('\n');
    // The first showing checks the dialog's state as created, then changes a state, a date and a
    // type for the second showing to find.
    withDialog(FormSelezioneStampaCorsi, [&](TForm *dialog) {
        QCOMPARE(dialog->caption(), QString("Selezione Stampa"));
        for (const char *name : {"DataIni", "DataFin", "DataEffIni", "DataEffFin"}) {
            QCOMPARE(part<TAdvDBDateTimePicker>(dialog, name)->date(), QDate::currentDate());
            QVERIFY(!part<TAdvDBDateTimePicker>(dialog, name)->isEnabled());
        }
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            QVERIFY(!box->isChecked() && box->text().isEmpty());
        QCOMPARE(part<TAdvComboBox>(dialog, "CmbStato")->items(), tableOrder);

        part<QCheckBox>(dialog, "CBStato")->click();
        part<TAdvComboBox>(dialog, "CmbStato")->setText("Concluso");
        part<QCheckBox>(dialog, "CBDini")->click();
        part<TAdvDBDateTimePicker>(dialog, "DataIni")->setDate(QDate(2015, 2, 1));
        part<QCheckBox>(dialog, "CBTip")->click();
        QTest::keyClicks(part<TDBAdvEdit>(dialog, "EditTipologia")->lineEdit(), "base");
    });

    // A new state added between showings must appear in the list, proving the list is read again
    // at each showing while the chosen text stays.
    m_app->exec("INSERT INTO statocorsi (stato) VALUES ('Rinviato')");
    withDialog(FormSelezioneStampaCorsi, [&](TForm *dialog) {
        auto *states = part<TAdvComboBox>(dialog, "CmbStato");
        QCOMPARE(states->items(), QStringList{QString()} + m_app->sqlite("SELECT * FROM statocorsi").split('\n'));
        QVERIFY(states->items().contains("Rinviato"));
        QCOMPARE(states->text(), QString("Concluso"));
        QVERIFY(states->isEnabled());
        QCOMPARE(part<TAdvDBDateTimePicker>(dialog, "DataIni")->date(), QDate(2015, 2, 1));
        QVERIFY(part<TAdvDBDateTimePicker>(dialog, "DataIni")->isEnabled());
        QCOMPARE(part<TDBAdvEdit>(dialog, "EditTipologia")->text(), QString("base"));

        // Clearing a date's box keeps its date; clearing the state's or the
        // type's box forgets the text.
        part<QCheckBox>(dialog, "CBDini")->click();
        QVERIFY(!part<TAdvDBDateTimePicker>(dialog, "DataIni")->isEnabled());
        QCOMPARE(part<TAdvDBDateTimePicker>(dialog, "DataIni")->date(), QDate(2015, 2, 1));
        part<QCheckBox>(dialog, "CBStato")->click();
        QVERIFY(!states->isEnabled());
        QCOMPARE(states->text(), QString());
        part<QCheckBox>(dialog, "CBStato")->click();
        QCOMPARE(states->text(), QString());
        part<QCheckBox>(dialog, "CBTip")->click();
        QCOMPARE(part<TDBAdvEdit>(dialog, "EditTipologia")->text(), QString());
        QVERIFY(!part<TDBAdvEdit>(dialog, "EditTipologia")->isEnabled());
        // Clears the state box once more, so every box ends clear as the dialog was created.
        part<QCheckBox>(dialog, "CBStato")->click();
    });
    // Removes the added state so later tests see the seeded table.
    m_app->exec("DELETE FROM statocorsi WHERE stato = 'Rinviato'");
}

void TestReportWindows::expiryDialogRunsTheChosenKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");
    QTest::newRow("by role") << 0 << QDate(2015, 12, 31) << "Persone con conoscenze per mansione in scadenza al 31/12/2015";
    QTest::newRow("by person") << 1 << QDate(2016, 6, 30) << "Persone con conoscenze in scadenza al 30/06/2016";
    // With no date set, the title prints 01/01/2051 as the date.
    QTest::newRow("by person, no date") << 1 << QDate() << "Persone con conoscenze in scadenza al 01/01/2051";
}

void TestReportWindows::expiryDialogRunsTheChosenKind()
{
    QFETCH(int, kind);
    QFETCH(QDate, date);
    QFETCH(QString, title);
    withDialog(FormSelezioneStampaConoscenze, [&](TForm *dialog) {
        QCOMPARE(dialog->caption(), QString("Selezione Stampa Conoscenze"));
        auto *picker = part<TAdvDBDateTimePicker>(dialog, "DataIni");
        auto *kinds = part<TRadioGroup>(dialog, "RGTip");
        QCOMPARE(kinds->title(), QString("Tipologia di Stampa"));
        kinds->setItemIndex(kind);
        picker->setDate(date);
        const Shown shown = runReport(*m_app, [&] { button(dialog, "BtnStampa")->click(); });
        QVERIFY(shown.shown);
        QCOMPARE(titleOf(shown.report), title);
        QVERIFY(dialog->isVisible());
    });
    // What was chosen stays for the next showing.
    withDialog(FormSelezioneStampaConoscenze, [&](TForm *dialog) {
        QCOMPARE(part<TRadioGroup>(dialog, "RGTip")->itemIndex(), kind);
        QCOMPARE(part<TAdvDBDateTimePicker>(dialog, "DataIni")->date(), date);
        // Back to the first kind and today's date, so later tests find the dialog as created.
        part<TRadioGroup>(dialog, "RGTip")->setItemIndex(0);
        part<TAdvDBDateTimePicker>(dialog, "DataIni")->setDate(QDate::currentDate());
    });
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestReportWindows::reportsShowTheBusyPointerUntilThePreviewShows_data()
{
    QTest::addColumn<int>("choice"); // the report chosen in the global window
    QTest::addColumn<int>("kind");   // the kind chosen in its filter dialog, -1 for none
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("printed"); // a text the report shown prints first
    QTest::newRow("people lacking knowledge") << 0 << -1 << false << "Personale al quale sarebbe richiesta";
    QTest::newRow("people, roles, knowledge") << 1 << -1 << false << "Personale con relative mansioni";
    QTest::newRow("roles and knowledge") << 2 << -1 << false << "Mansione e conoscenze relative";
    QTest::newRow("knowledge") << 3 << -1 << false << "Elenco Conoscenze";
    QTest::newRow("courses") << 4 << -1 << false << "Corso con Partecipanti";
    QTest::newRow("expiry by role") << 5 << 0 << false << "Persone con conoscenze per mansione in scadenza";
    QTest::newRow("expiry by person") << 5 << 1 << false << "Persone con conoscenze in scadenza";
    QTest::newRow("failure") << 3 << -1 << true << "";
}

// While the rows are read and the report prepared the pointer shows that
// the work goes on; the preview, the filter dialogs and the error box show
// the normal pointer, and so does everything after the report.
void TestReportWindows::reportsShowTheBusyPointerUntilThePreviewShows()
{
    QFETCH(int, choice);
    QFETCH(int, kind);
    QFETCH(bool, fails);
    QFETCH(QString, printed);
    // The probe records whether the busy pointer is up at each watched signal and at each box or
    // dialog shown.
    BusyPointerProbe probe;
    // The queries open, and the report steps through their rows.
    for (TADOQuery *query : FormStampe->findChildren<TADOQuery *>()) {
        probe.watch(query, &TDataSet::activeChanged);
        probe.watch(query, &TDataSet::currentChanged);
    }
    // The table is renamed before the window opens, so the chosen report's query fails.
    if (fails)
        m_app->exec("ALTER TABLE conoscenze RENAME TO conoscenze_altrove");
    TFormStampeGlobali *global = openWindow();
    QVERIFY(global);
    auto *choices = part<TRadioGroup>(global, "RG");
    // Chooses the report by clicking the radio button with its text, as a user does.
    QVERIFY(clickOn(buttonWithText(choices, choices->items().value(choice))));
    // The last two reports ask for their filters first.
    const bool filtered = choice >= 4;
    if (filtered) {
        // The filter dialog is handled when it shows: picks a kind when one is given, prints, then
        // closes.
        m_app->dialogs.workNextModal([kind](QDialog *filters) {
            if (kind >= 0) {
                auto *kinds = part<TRadioGroup>(filters, "RGTip");
                QVERIFY(clickOn(buttonWithText(kinds, kinds->items().value(kind))));
            }
            QVERIFY(clickButton(filters, "BtnStampa"));
            QVERIFY(clickButton(filters, "BtnClose"));
        });
    }
    // The global print button is clicked inside runReport so the preview is captured.
    const Shown shown = runReport(*m_app, [&] { QVERIFY(clickButton(global, "BtnStampa")); });
    if (fails)
        m_app->exec("ALTER TABLE conoscenze_altrove RENAME TO conoscenze");
    QCOMPARE(shown.shown, !fails);
    QVERIFY2(bandList(shown.report).section('\n', 0, 1).contains(printed), qPrintable(bandList(shown.report).left(200)));
    // Counts the filter dialog when there is one and the preview unless the report failed: "expiry
    // by role" gives 2, "knowledge" 1, "failure" 0.
    QCOMPARE(m_app->dialogs.modalsShown.size(), (filtered ? 1 : 0) + (fails ? 0 : 1));
    QCOMPARE(m_app->dialogs.boxes.size(), fails ? 1 : 0);
    // At least one box or dialog was seen, and none of them had the busy pointer.
    QVERIFY(!probe.atBoxes.isEmpty());
    QVERIFY(!probe.atBoxes.contains(true));
    // A failed report may move through no rows, so watched signals are required only on success,
    // and each one seen had the busy pointer.
    QVERIFY(fails || !probe.atSignals.isEmpty());
    QVERIFY(!probe.atSignals.contains(false));
    // No override cursor may be left once the report is over.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The preview under the program's own look: the up and down buttons of the
// page number show their arrows, and the toolbar gives the box the height
// it asks for.
void TestReportWindows::thePreviewsPageNumberShowsItsArrows()
{
    // Loads the program's style sheet for this test only.
    applyVisualStyle(*qApp, ":/style/icebergclassico.qss");
    // The guard drops the style sheet on any exit, including a QVERIFY that returns early.
    const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    TFormStampeGlobali *window = openWindow();
    QVERIFY(window);
    part<TRadioGroup>(window, "RG")->setItemIndex(3);
    QImage box;
    QRect up;
    QRect down;
    QSize size;
    QSize asked;
    // The second function receives the preview while it is shown, before it closes.
    const Shown shown = runReport(*m_app, [&] { button(window, "BtnStampa")->click(); }, [&](ReportPreviewDialog *preview) {
        preview->show();
        // Waits until the preview is on screen so grab paints real pixels.
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        auto *pageNumber = preview->findChild<QSpinBox *>("pageNumber");
        // Builds the option the style uses to draw the spin box, to learn where the up and down
        // buttons lie in the widget's own coordinates.
        QStyleOptionSpinBox option;
        option.initFrom(pageNumber);
        option.subControls = QStyle::SC_All;
        option.frame = true;
        up = pageNumber->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, pageNumber);
        down = pageNumber->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, pageNumber);
        // Grabs the widget in the same coordinates the rectangles use, so they can index the image
        // directly.
        box = pageNumber->grab().toImage();
        size = pageNumber->size();
        asked = pageNumber->sizeHint();
    });
    QVERIFY(shown.shown);
    // A box given less height than it asks for would clip its arrows.
    QVERIFY(size.height() >= asked.height());
    QVERIFY2(showsAnArrow(box, up), "no up arrow");
    QVERIFY2(showsAnArrow(box, down), "no down arrow");
}

// Builds the application and runs the slots; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
