/*
 * A frameless, always-on-top splash window of fixed size, centred on the primary screen when there
 * is one, that paints the embedded splash picture.
 */
#include "TFormSplash.h"

#include "platform/ui/EmbeddedImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(399, 401);
    setAttribute(Qt::WA_TranslucentBackground);
    m_picture = embeddedBitmap(QStringLiteral(":/images/splash.bmp"));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The picture is scaled to the window's fixed 399 by 401 area.
    p.drawImage(rect(), m_picture);
}
