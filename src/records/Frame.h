#pragma once

class QWidget;

// The multiple-document main window, in which every list, record and detail
// window looks for its fellows.
QWidget *mainFrame();

// Places a dialog at the centre of the main window, when that is shown.
void centreOnMainFrame(QWidget *dialog);
