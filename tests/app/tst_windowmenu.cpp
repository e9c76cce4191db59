// The main window's "Finestra" menu as the user reads it once it is open:
// the open windows, numbered, from its first line.
#include "app/TFormPrincipale.h"
#include "support/AppFixture.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

// The lines the open menu shows from its top down, as a person reads them.
QList<QAction *> linesFromTheTop(QMenu *menu)
{
    QList<QAction *> lines;
    const int x = menu->width() / 2;
    for (int y = 0; y < menu->height(); ++y) {
        QAction *line = menu->actionAt(QPoint(x, y));
        if (line && (lines.isEmpty() || lines.last() != line))
            lines << line;
    }
    return lines;
}

// Their texts, "-" for a separator, one after the other.
QString textsOf(const QList<QAction *> &lines)
{
    QStringList texts;
    for (const QAction *line : lines)
        texts << (line->isSeparator() ? QStringLiteral("-") : line->text());
    return texts.join(QStringLiteral(" | "));
}

// The main window in front, taking the keys, as the window system leaves
// it after a click in it (the offscreen platform can leave a menu that has
// closed as the window in front, also by news of it that arrive late: they
// are let in first).
bool frameInFront()
{
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(FormPrincipale);
    FormPrincipale->activateWindow();
    return QTest::qWaitFor([] {
        return QApplication::activeWindow() == FormPrincipale
            && QGuiApplication::focusWindow() == FormPrincipale->windowHandle();
    });
}

} // namespace

class TestWindowMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void listOfWindowsStartsAtTheTop();
    void opensWhenWindowsAreOpen_data();
    void opensWhenWindowsAreOpen();
    void emptyMenuLeavesTheBarAsAltDoes_data();
    void emptyMenuLeavesTheBarAsAltDoes();
    void keysGoBackToTheGrid_data();
    void keysGoBackToTheGrid();

private:
    AppFixture *m_app = nullptr;
};

void TestWindowMenu::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
}

void TestWindowMenu::cleanupTestCase()
{
    delete m_app;
}

void TestWindowMenu::cleanup()
{
    // A menu, or the menu bar holding the keyboard, that a failed test left
    // open would take the next test's input.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QMenuBar *bar = FormPrincipale->menuBar();
    if (bar->activeAction() || bar->hasFocus())
        QTest::keyClick(bar, Qt::Key_Escape);
    AppFixture::closeAllChildren();
}

void TestWindowMenu::listOfWindowsStartsAtTheTop()
{
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Corsi1")));
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Persone1")));
    QCOMPARE(AppFixture::children().size(), 2);
    QMdiSubWindow *courses = AppFixture::children().first()->subWindow();

    auto *windows = FormPrincipale->findChild<QMenu *>("Finestre1");
    QVERIFY(openMenu(windows));
    const QList<QAction *> lines = linesFromTheTop(windows);
    QCOMPARE(textsOf(lines), QString("&1 Corsi | &2 Lista Persone"));

    // The first line is the first window.
    QVERIFY(clickOn(windows, windows->actionGeometry(lines.first()).center()));
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), courses);
}

void TestWindowMenu::opensWhenWindowsAreOpen_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("click on the title") << false;
    QTest::newRow("Alt+T") << true;
}

// With no window open, the menu has nothing to show and does not open: no
// popup, shown or unseen, is left to take the next click or key. Once a
// window is open it opens with the window listed, every time.
void TestWindowMenu::opensWhenWindowsAreOpen()
{
    QFETCH(bool, byKeyboard);
    auto *windows = FormPrincipale->findChild<QMenu *>("Finestre1");
    auto openWindowMenu = [&] {
        if (byKeyboard)
            return pressKey(Qt::Key_T, Qt::AltModifier);
        QMenuBar *bar = FormPrincipale->menuBar();
        return clickOn(bar, bar->actionGeometry(windows->menuAction()).center());
    };
    QVERIFY(frameInFront());

    QVERIFY(openWindowMenu());
    QVERIFY(!windows->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Persone1")));
    QCOMPARE(AppFixture::children().size(), 1);
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(openWindowMenu());
        QVERIFY2(windows->isVisible(), qPrintable(QString("round %1").arg(round)));
        QCOMPARE(textsOf(linesFromTheTop(windows)), QString("&1 Lista Persone"));
        QVERIFY(pressKey(Qt::Key_Escape));
        QVERIFY(!windows->isVisible());
    }

    // The last window closed, the menu is empty again.
    QVERIFY(clickTitleBarButton(AppFixture::children().first()->subWindow(), QStyle::SC_TitleBarCloseButton));
    AppFixture::flush();
    QVERIFY(AppFixture::children().isEmpty());
    QVERIFY(frameInFront());
    QVERIFY(openWindowMenu());
    QVERIFY(!windows->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestWindowMenu::emptyMenuLeavesTheBarAsAltDoes_data()
{
    QTest::addColumn<QString>("tried");
    QTest::addColumn<QString>("then");
    for (const char *then : {"letter", "pointer and click"}) {
        QTest::addRow("Alt+T, then %s", then) << "Alt+T" << then;
        QTest::addRow("Alt, T, then %s", then) << "Alt, T" << then;
        QTest::addRow("Alt, pointer on the title, Down, then %s", then) << "Alt, pointer, Down" << then;
    }
}

// With no window open, the keys that would open "Finestra" open nothing and
// leave the menu bar as Alt alone leaves it: the next letter opens the menu
// it is the access key of, and the pointer on another title highlights it
// and the click on it opens it.
void TestWindowMenu::emptyMenuLeavesTheBarAsAltDoes()
{
    QFETCH(QString, tried);
    QFETCH(QString, then);
    QMenuBar *bar = FormPrincipale->menuBar();
    auto *windows = FormPrincipale->findChild<QMenu *>("Finestre1");
    auto *people = FormPrincipale->findChild<QMenu *>("Anagrafiche1");
    auto *reports = FormPrincipale->findChild<QMenu *>("Stampe1");
    auto titleOf = [bar](QMenu *menu) { return bar->actionGeometry(menu->menuAction()).center(); };
    QVERIFY(frameInFront());
    QVERIFY(!windows->isEnabled());

    if (tried == "Alt+T") {
        QVERIFY(pressKey(Qt::Key_T, Qt::AltModifier));
    } else {
        QVERIFY(pressKey(Qt::Key_Alt));
        if (tried == "Alt, T") {
            QVERIFY(pressKey(Qt::Key_T));
        } else {
            QVERIFY(movePointerOnto(bar, titleOf(windows)));
            QVERIFY(pressKey(Qt::Key_Down));
        }
    }
    QVERIFY(!windows->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    QMenu *opened = people;
    if (then == "letter") {
        QVERIFY(pressKey(Qt::Key_A));
    } else {
        opened = reports;
        QVERIFY(movePointerOnto(bar, titleOf(reports)));
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(clickOn(bar, titleOf(reports)));
    }
    QVERIFY(opened->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), opened);

    // Esc closes the menu, and Esc again leaves the bar.
    QVERIFY(pressKey(Qt::Key_Escape));
    QVERIFY(!opened->isVisible());
    QVERIFY(pressKey(Qt::Key_Escape));
    QCOMPARE(bar->activeAction(), nullptr);
}

void TestWindowMenu::keysGoBackToTheGrid_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("closingTheOther");
    QTest::newRow("normal size, chosen from the menu") << false << false;
    QTest::newRow("maximised, chosen from the menu") << true << false;
    QTest::newRow("normal size, the other closed") << false << true;
    QTest::newRow("maximised, the other closed") << true << true;
}

// A row clicked in a list, another window taken up, and the list back
// (chosen under "Finestra", or left in front when the other closes with its
// title bar's button): the keys go on where the click left them, in the
// grid, whatever the size of the windows.
void TestWindowMenu::keysGoBackToTheGrid()
{
    QFETCH(bool, maximised);
    QFETCH(bool, closingTheOther);
    m_app->exec("DELETE FROM mansioni");
    for (const char *code : {"M1", "M2", "M3", "M4"})
        m_app->exec(QString("INSERT INTO mansioni (idmansione, descrizionemansione) VALUES ('%1', 'Mansione')").arg(code));
    auto *windows = FormPrincipale->findChild<QMenu *>("Finestre1");
    QVERIFY(frameInFront());
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Mansioni1")));
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Persone1")));
    QCOMPARE(AppFixture::children().size(), 2);
    QMdiSubWindow *roles = AppFixture::children().first()->subWindow();
    QMdiSubWindow *people = AppFixture::children().last()->subWindow();
    auto *grid = roles->findChild<TDBAdvGrid *>("DBAdvGrid1");
    auto *findBox = grid->findChild<QLineEdit *>("searchText");

    QVERIFY(chooseMenuItem(windows, "Lista Mansioni"));
    if (maximised) {
        QVERIFY(clickTitleBarButton(roles, QStyle::SC_TitleBarMaxButton));
        QVERIFY(roles->isMaximized());
    }
    QVERIFY(clickRow(grid, 2));
    QVERIFY(chooseMenuItem(windows, "Lista Persone"));
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), people);
    if (closingTheOther) {
        QVERIFY(clickTitleBarButton(people, QStyle::SC_TitleBarCloseButton));
        AppFixture::flush();
        QCOMPARE(AppFixture::children().size(), 1);
        QVERIFY(frameInFront());
    } else {
        QVERIFY(chooseMenuItem(windows, "Lista Mansioni"));
    }
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), roles);
    QCOMPARE(roles->isMaximized(), maximised);

    QVERIFY(pressKey(Qt::Key_Down));
    QCOMPARE(grid->row(), 3);
    typeOnKeyboard("m");
    QCOMPARE(findBox->text(), QString());
}

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"
