/*
 * Starts up, runs the event loop, then frees the forms; a failed start-up returns 1.
 */
#include "StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(velmoria);
    if (!startUp(app))
        return 1;
    showMainWindow();
    const int result = app.exec();
    shutDown();
    return result;
}
