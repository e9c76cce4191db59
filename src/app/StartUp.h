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

// Loads the visual style carried as a resource; says so in an error box and
// keeps the default look when it cannot.
void applyVisualStyle(QApplication &app, const char *resource);
