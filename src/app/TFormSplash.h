#pragma once

#include <QImage>
#include <QWidget>

// The borderless picture shown, centred on the screen, while the program
// starts and connects to its database.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture; // the resource's own pixels
};
