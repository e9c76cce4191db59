#pragma once

class TDataSet;
class TDataSource;
class TForm;

// Before the first post of a new row, every single-line edit of the window
// (exactly of the edit class, not of one derived from it) gives its text to
// its field of the table, from the last edit to the first; with `only` set,
// just the edits bound to that source. The field converts the text to its
// own type, so a text it cannot take stops the post.
void copyEditTexts(const TForm &window, TDataSet *table, const TDataSource *only);
