#pragma once

#include "app/StartUp.h"
#include "app/TFormPrincipale.h"
#include "data/TFormDS.h"
#include "support/DialogRecorder.h"

#include <QApplication>

// Runs the program's start-up, which must fail before the main window
// shows: no main window, no data module, and one "Error" box, whose text is
// given in `text`. False, with a warning that says why, otherwise.
inline bool startUpFailsWithOneErrorBox(QString *text)
{
    DialogRecorder dialogs;
    if (startUp(*qApp)) {
        qWarning("the start-up went through");
        return false;
    }
    if (FormPrincipale || FormDS) {
        qWarning("the start-up failed but left its forms");
        return false;
    }
    if (dialogs.boxes.size() != 1 || dialogs.boxes[0].kind != Dialogs::BoxKind::Error
        || dialogs.boxes[0].title != QLatin1String("Error")) {
        qWarning("the start-up did not show one \"Error\" box but %d boxes, the last: %s", int(dialogs.boxes.size()),
                 qPrintable(dialogs.lastText()));
        return false;
    }
    *text = dialogs.boxes[0].text;
    return true;
}
