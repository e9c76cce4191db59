// The program's own start-up (splash, style, the start-up forms, the main
// window shown with its first-show steps), painted once, then closed: what
// the start-up benchmark times against the bare Qt program.
#include "app/StartUp.h"
#include "app/TFormPrincipale.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(velmoria);
    if (!startUp(app))
        return 1;
    showMainWindow();
    QTimer::singleShot(0, &app, [&] {
        FormPrincipale->grab();
        app.quit();
    });
    const int result = app.exec();
    shutDown();
    return result;
}
