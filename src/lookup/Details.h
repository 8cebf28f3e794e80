// The detail panel: what the main window shows of the component table's current row and its maker.
#pragma once

#include <QString>

class DataSet;
class QLabel;
class QWidget;
struct DetailView;

// The panel's caption: "元器件详细信息-当前 12 条数据" (in English "1 row", "12 rows").
QString counterCaption(int rows);

// Behind the main window's refreshDetails (Get_data). Does nothing while `components` is closed or empty.
// Otherwise fills the panel from its current row, looks the maker up in `makers` (which then holds that
// maker's row) and sets the maker link active when an address is known. An empty maker shows "未知" and no
// logo; a logo that cannot be loaded is left out. A failure (a missing column, a failing maker query) ends
// the refresh where it happens and is shown as a query error with the support address.
void refreshDetails(const DetailView &view, DataSet &components, DataSet &makers);

// Behind the main window's clearDetails (Clear_label): blanks the values and the logo, counts no rows, and
// deactivates the maker link.
void clearDetails(const DetailView &view);

// Behind the maker link: while it is active, opens the maker's address from `makers`' current row
// (trimmed), or shows it as a hint with an invitation to click. The link goes dead as a refresh starts to
// look a maker up, and comes alive only once the lookup found an address; a dead link does nothing.
void openMakerLink(QWidget *owner, DataSet &makers, bool linkActive);
void showMakerLinkHint(QLabel &address, DataSet &makers, bool linkActive);
