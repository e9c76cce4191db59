#pragma once

class TADOTable;

// Rows added under a record (a person's roles and detail rows, a course's
// participants, ...) are stored only while the record exists: another desk
// may delete it while its window is open here, and a row stored then would
// be inherited by the next record given the same code. A new row of these
// tables is refused instead, with a message that says so.
void belongsToPerson(TADOTable *table);   // by the table's "idpers"
void belongsToCourse(TADOTable *table);   // by "idcorso"
void belongsToJobRole(TADOTable *table);  // by "idmansione"

// A link row joins its record to an item chosen in a picker, which another
// desk may delete while the picker is open: the row is stored only while
// the item exists too, for the same reason.
void linksToPerson(TADOTable *table);     // by the table's "idpers"
void linksToJobRole(TADOTable *table);    // by "idmansione"
void linksToKnowledge(TADOTable *table);  // by "idconosc"
