#pragma once

#include <QString>
#include <Qt>

// One data column of a TDBAdvGrid, as a window defines it.
struct GridColumn
{
    QString fieldName;
    // Empty: the column is headed by its field name.
    QString header;
    // Pixels; -1 leaves the grid's default width.
    int width = -1;
    // Shows a tick for a non-zero value instead of the value.
    bool checkBox = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    QString headerText() const { return header.isEmpty() ? fieldName : header; }

    // Reads a definition written in a window layout, with '|' between the
    // parts: "field|header|width|options", where the options (separated by
    // ',') are "check", "left", "center" and "right". Only the field is
    // required: "idconosc||80" has no header of its own.
    static GridColumn fromDefinition(const QString &definition);
    QString toDefinition() const;
};
