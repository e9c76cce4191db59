#pragma once

class QWidget;

// The first control inside `area`, in tab order, that the user can type
// into or change (an edit, memo, combo box, date or check box that is
// enabled, not read-only and not on a hidden page); null when there is none.
QWidget *firstEditableField(const QWidget *area);
