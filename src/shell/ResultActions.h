// What the user can do with the rows in the grid: Ctrl+C (the platform's copy keys) copies the selected
// rows as tab-separated text with the column titles, and the grid's context menu copies the code, the
// type or the row, exports every row of the result as CSV, and searches the web for the type's datasheet
// (settings.ini's DatasheetSearchUrl). Other parts add their own entries to menu().
#pragma once

#include <QMenu>
#include <QObject>

class DataSet;
class QTableView;

class ResultActions : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the grid.
    ResultActions(QTableView &grid, DataSet &components);

    QMenu &menu() { return menu_; }

    // The grid's rows, every row of the result or the selected ones, as the header shows them (its order,
    // hidden columns left out), titles first.
    QStringList shownTitles() const;
    QList<QStringList> shownRows(bool selectedOnly) const;

private:
    void copyField(const char *field);
    void copySelectedRows();
    void exportRows();
    void searchDatasheet();
    QString currentValue(const char *field) const;

    QTableView &grid_;
    DataSet &components_;
    QMenu menu_;
};
