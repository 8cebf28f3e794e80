// The three data files of the application directory and the tables that read them.
#pragma once

#include <QString>

struct LookupTables;

// The statement that lists a whole table.
const QString &allRowsStatement();

// Points each table at its file (components "data.kzx", makers "mnf.kzx", pins "pinout.kzx") with the
// deployment's password and the whole-table statement, then opens the pin and the maker table, in that
// order. The component table stays closed until the first search. A failing open throws.
void setUpDataFiles(const LookupTables &tables, const QString &appDir, const QString &password);
