#pragma once

#include <QList>
#include <QString>

class QMdiArea;
class QWidget;
class TForm;

// Looks up the child windows of a multiple-document frame. Children are
// examined from the least recently activated to the most recently activated
// one, so when two match, the older one is found. Texts compare exactly.
namespace MdiChildren {

QMdiArea *areaOf(QWidget *frame);
// Live children, least recently activated first.
QList<TForm *> inSearchOrder(QWidget *frame);
// Live children, in the order they were opened.
QList<TForm *> inOpeningOrder(QWidget *frame);
TForm *byName(QWidget *frame, const QString &componentName);
TForm *byCaption(QWidget *frame, const QString &caption);
// Restores a minimized or maximized child and makes it the active one.
void bringToFront(TForm *child);

} // namespace MdiChildren
