// The main window's "Finestra" menu as the user reads it once it is open:
// the open windows, numbered, from its first line.
#include "app/TFormPrincipale.h"
#include "support/AppFixture.h"
#include "support/UserInput.h"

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
// closed as the window in front).
bool frameInFront()
{
    QApplication::setActiveWindow(FormPrincipale);
    return QTest::qWaitForWindowActive(FormPrincipale);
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
    // A menu a failed test left open would take the next test's input.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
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

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"
