// The component search: what happens when the user asks for components, from the search text and mode to
// the rows in the grid and the detail panel. The rules without a window are in SearchRules.h.
#pragma once

#include <QString>

class QLabel;
class QWidget;
struct DetailView;
struct LookupTables;
struct SearchView;

// Behind the main window's showBusyPanel (Show_panl): shows `text` in the busy panel centred in the window's
// client area and paints it at once (the query that follows blocks the thread). An empty text shows nothing.
void showBusyPanel(QLabel &panel, const QWidget &window, const QString &text);

// Behind the search button and Enter in the search text. An empty search text is answered with a warning
// and changes nothing. Otherwise the component table is re-opened with the filter of the chosen mode
// (the mode after the six filters: the ranked smart search of SmartSearch.h) while the busy panel is up. Rows
// found: the details show the first and the package button becomes usable; none: the details are blanked. A
// failing search hides the busy panel and is shown in the standard error box.
void searchComponents(const SearchView &search, const DetailView &details, const LookupTables &tables);

// As the search text or mode changes, in any mode: what it means read as a value marking, or nothing; in
// the smart mode, that a text too long for its candidates is looked up exactly and by its start only.
void showValueReading(const SearchView &search);

// Behind the whole-table button: lists every component while the busy panel is up, makes the package button
// usable and refreshes the details. A failing listing hides the busy panel and throws.
void listAllComponents(const SearchView &search, const DetailView &details, const LookupTables &tables);
