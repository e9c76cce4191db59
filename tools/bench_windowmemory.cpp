// Opens record windows over and over as a user does through the program's
// own windows: from the people list the person window, a click into the
// name, a new name typed, OK; from the course list the course window, a new
// title typed, OK. Prints the resident memory after the first cycles,
// when what is made once has been made, and after the last, and the growth
// between them against its goal.
//
//     bench_windowmemory [cycles] [warm-up cycles]
#include "BenchSupport.h"

#include "app/StartUp.h"
#include "app/TFormPrincipale.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TForm.h"
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <stdexcept>

namespace {

constexpr double GrowthGoalPercent = 5.0;

void require(bool done, const char *what)
{
    if (!done)
        throw std::runtime_error(what);
}

// The child window whose component name is `name`.
TForm *child(const QString &name)
{
    for (QMdiSubWindow *sw : FormPrincipale->mdiArea()->subWindowList()) {
        if (sw->widget() && sw->widget()->objectName() == name)
            return qobject_cast<TForm *>(sw->widget());
    }
    return nullptr;
}

// The list brought to the front from the "Finestra" menu, the record of its
// current row opened, `field` given `text`, OK.
void editThroughList(const QString &list, const QString &window, const char *field, const QString &text)
{
    auto *windows = FormPrincipale->findChild<QMenu *>(QStringLiteral("Finestre1"));
    require(windows && chooseMenuItem(windows, child(list)->caption()), "the list cannot be brought to the front");
    require(clickButton(child(list), "BtnVisualizza"), "the record window cannot be opened");
    TForm *record = child(window);
    require(record, "no record window opened");
    auto *edit = record->findChild<TDBAdvEdit *>(QLatin1String(field));
    require(edit && clickAndReplace(edit->lineEdit(), text), "the field cannot be typed into");
    require(clickButton(record, "BtnOk"), "OK cannot be clicked");
    // What the program's event loop does between two commands of the user:
    // the events posted meanwhile handled, the windows closed freed.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    require(!child(window), "OK left the record window open");
}

void cycle(int n)
{
    editThroughList(QStringLiteral("FormPersone"), QStringLiteral("FormPersona"), "EditNome",
                    QStringLiteral("Nome %1").arg(n));
    editThroughList(QStringLiteral("FormCorsi"), QStringLiteral("FormCorso"), "EditTitolo",
                    QStringLiteral("Titolo %1").arg(n));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORIA_UPDATE_HOST", "127.0.0.1:9");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(velmoria);
    const int cycles = argc > 1 ? atoi(argv[1]) : 1000;
    const int warmUp = argc > 2 ? atoi(argv[2]) : 50;

    TestDatabase db;
    if (!db.isValid()) {
        fprintf(stderr, "setup failed: %s\n", qPrintable(db.error()));
        return 1;
    }
    db.sql(QStringLiteral("INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P1', 'Rossi', 'Nome', 1);"
                          "INSERT INTO corsi (idcorso, titolo) VALUES ('C1', 'Titolo')"));
    DialogRecorder dialogs;
    if (!startUp(app))
        return 1;
    showMainWindow();
    int status = 0;
    try {
        require(chooseMenuItem(FormPrincipale->menuAction("Persone1")), "the people list cannot be opened");
        require(chooseMenuItem(FormPrincipale->menuAction("Corsi1")), "the course list cannot be opened");
        long afterWarmUp = 0;
        for (int n = 1; n <= cycles; ++n) {
            cycle(n);
            if (n == warmUp)
                afterWarmUp = bench::currentKilobytes();
        }
        const long atEnd = bench::currentKilobytes();
        require(dialogs.boxes.isEmpty(), "a box was shown");
        const double growth = afterWarmUp > 0 ? 100.0 * (atEnd - afterWarmUp) / afterWarmUp : 0.0;
        printf("resident memory after cycle %d:   %8.1f MB\n", warmUp, afterWarmUp / 1024.0);
        printf("resident memory after cycle %d: %8.1f MB\n", cycles, atEnd / 1024.0);
        printf("growth: %+.1f %%  (goal <= +%.1f %%: %s)\n", growth, GrowthGoalPercent,
               growth <= GrowthGoalPercent ? "met" : "MISSED");
    } catch (const std::exception &error) {
        fprintf(stderr, "failed: %s; boxes: %s\n", error.what(), qPrintable(dialogs.texts().join(QLatin1String(" | "))));
        status = 1;
    }
    shutDown();
    return status;
}
