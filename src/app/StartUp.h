#pragma once

class QApplication;

// The program's start: splash, title, visual style, the forms created at
// start-up in their order. Returns false (after showing why) when the run
// cannot go on, for instance when the data source cannot be opened.
bool startUp(QApplication &app);

// Shows the main window centred on its screen; its first showing runs the
// update and schema checks.
void showMainWindow();

// Frees the forms of the run, the main window last, without running the
// close handlers of its children.
void shutDown();

// Qt's own dialogs (files, page set-up, printing, the buttons of its input
// dialogs, its questions) speak Italian: installs Qt's Italian translation
// from the folder where Qt keeps its translations, once for the run.
// Returns false, and leaves them in English, when it is not installed.
bool installQtTranslation(QApplication &app);

// Loads the visual style carried as a resource; says so in an error box and
// keeps the default look when it cannot.
void applyVisualStyle(QApplication &app, const char *resource);
