// The three data files of the application directory and the tables that read them.
#pragma once

#include <QString>

struct Lookup_tables;

// The statement that lists a whole table.
const QString &All_rows_statement();

// Points each table at its file (components "data.kzx", makers "mnf.kzx", pins "pinout.kzx") with the
// deployment's password and the whole-table statement, then opens the pin and the maker table, in that
// order. The component table stays closed until the first search. A failing open throws.
void Set_up_data_files(const Lookup_tables &tables, const QString &appDir, const QString &password);
