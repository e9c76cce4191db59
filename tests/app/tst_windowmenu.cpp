// The main window's "Finestra" menu as the user reads it once it is open:
// the open windows, numbered, from its first line.
#include "app/TFormPrincipale.h"
#include "support/AppFixture.h"
#include "support/UserInput.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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

} // namespace

class TestWindowMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void listOfWindowsStartsAtTheTop();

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

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"
