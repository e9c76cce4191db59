/*
 * Copies the visible text of a window's edits into their table fields, walking the owned
 * components from last to first and keeping only edits of the exact class bound to that table and
 * to a field.
 */
#include "EditTexts.h"

#include "platform/db/TDataSet.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TForm.h"

void copyEditTexts(const TForm &window, TDataSet *table, const TDataSource *only)
{
    const QList<QObject *> owned = window.components();
    for (auto it = owned.crbegin(); it != owned.crend(); ++it) {
        // Comparing meta-objects excludes subclasses, which a qobject_cast would let through.
        if ((*it)->metaObject() != &TDBAdvEdit::staticMetaObject)
            continue;
        auto *edit = static_cast<TDBAdvEdit *>(*it);
        if ((only && edit->dataSource() != only) || edit->dataSet() != table || edit->dataField().isEmpty())
            continue;
        table->fieldByName(edit->dataField()).setAsString(edit->text());
    }
}
