// The floor of the start-up benchmark: a bare Qt main window with an MDI
// area, shown, painted once, and closed.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.resize(1020, 650);
    window.show();
    QTimer::singleShot(0, &app, [&] {
        window.grab();
        app.quit();
    });
    return app.exec();
}
