#include "StartUp.h"
#include "TFormPrincipale.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(velmoria);
    if (!startUp(app))
        return 1;
    FormPrincipale->move(FormPrincipale->screen()->availableGeometry().center() - FormPrincipale->rect().center());
    FormPrincipale->show();
    const int result = app.exec();
    shutDown();
    return result;
}
