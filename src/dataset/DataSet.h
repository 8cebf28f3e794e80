// The data set behind the main window's qry1, qry2 and qry3: one statement over one table of an
// Access-format data file, with a current row.
//
//   DataSet qry1;
//   qry1.setConnectionString(Make_connection_string(appDir, "data.kzx", password));
//   qry1.clearSql();
//   qry1.addSql("select * from data where SMD_code like :code");
//   qry1.parameter("code") = "1AM";                 // or setParameter("code", "1AM")
//   qry1.Open();                                    // dataChanged() once; current row: the first
//   qry1.RecordCount();                             // exact
//   qry1.FieldByName("smd_code").AsString();        // "1AM"; NULL and empty read as ""
//
// Every failure is a DataSetError whose message can be shown as it is.
//
// Its operations keep the names of the query objects it stands in for (Open, First, RecordCount,
// FieldByName(...).AsString, AsWideString), against the Qt habit of the other code below the forms: the
// form handlers that call them keep the query objects' names too.
#pragma once

#include "CachedTable.h"
#include "Companion.h"
#include "Statement.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DataSet;

// A column of the data set's current row, read when asked (not when made).
class Field
{
public:
    // The value as text; NULL, an empty value and no current row all give "".
    QString AsString() const;
    QString AsWideString() const { return AsString(); }
    bool IsNull() const;

private:
    friend class DataSet;
    Field(const DataSet *dataSet, int column) : dataSet_(dataSet), column_(column) {}
    const DataSet *dataSet_;
    int column_;
};

class DataSet : public QObject
{
    Q_OBJECT

public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Which file and password; only while closed (DataSetError otherwise).
    void setConnectionString(const QString &connectionString);
    // The data file it names, for messages; the password never leaves the data set.
    QString dataSource() const;

    // The statement, as lines. Any change closes the data set and forgets the bound values.
    void setSql(const QString &text);
    void clearSql();
    void addSql(const QString &line);
    QString sql() const { return sqlLines_.join(u'\n'); }

    // The value bound to ":name" (name without the colon, any letter case): parameter("code") = "1AM".
    QString &parameter(const QString &name);
    void setParameter(const QString &name, const QString &value) { parameter(name) = value; }

    // Runs the statement and keeps the whole result; the current row is the first. Opening an open
    // data set does nothing. Emits activeChanged(true), then dataChanged().
    void Open();
    // The table `tableName` of the connection's file, through the table cache (read on first use; the
    // errors of Open). For searches that choose the rows themselves and then call openRows. A table read
    // for the first time reads `searchedColumn` first and its other columns when needed.
    std::shared_ptr<const dataset::CachedTable> cachedTable(const QString &tableName,
                                                            const QString &searchedColumn = {}) const;
    // Opens on the given rows of `table`, in this order, with one more text column after the table's
    // own: `extraColumn` (empty: none), whose value at result row i is extraValues[i] (never NULL). An
    // open data set is closed first; then as Open: current row the first, activeChanged(true),
    // dataChanged(). The statement is kept, so Close() then Open() runs it instead.
    //   qry1.openRows(table, {7, 2}, "匹配方式", {"完全一致", "倒置阅读"});
    //   qry1.FieldByName("匹配方式").AsString()   -> "完全一致" (row 7 of the table is current)
    // With a companion table, row table->rowCount() + k names the companion's row k.
    void openRows(std::shared_ptr<const dataset::CachedTable> table, std::vector<uint32_t> rows,
                  const QString &extraColumn = QString(), QStringList extraValues = {},
                  std::shared_ptr<const dataset::Companion> companion = nullptr);

    // Rows of another table that every result takes after the file's own: the user's parts beside the
    // data file's. Open filters them with the same pattern and appends the matches; the companion's
    // columns are found by name (one it lacks reads NULL). The source is asked at every Open, so it can
    // hand fresher rows each time; it returns nullptr for none.
    using CompanionSource = std::function<std::shared_ptr<const dataset::Companion>()>;
    void setCompanionSource(CompanionSource source) { companionSource_ = std::move(source); }
    // A fresh answer of the source (nullptr without one), for searches that choose their rows.
    std::shared_ptr<const dataset::Companion> companionTable() const;
    // The companion's row that result row `row` shows, or -1 for a row of the file (or none).
    int companionRow(int row) const;
    // The companion of the open result (nullptr for none).
    const std::shared_ptr<const dataset::Companion> &openCompanion() const { return companion_; }
    // Releases the result; emits activeChanged(false) when it was open.
    void Close();
    // Moves to the first row; emits dataChanged() every time, as the grid's data source reports it.
    void First();
    // Moves to result row `row`; emits dataChanged() when the row changes. A row outside the result
    // is an error.
    void moveTo(int row);
    void MoveBy(int distance) { moveTo(currentRow_ + distance); }
    // The current row, counted from 0 like the grid's rows (not from 1); -1 when there is none.
    int RecNo() const { return currentRow_; }

    bool Active() const { return table_ != nullptr; }
    // Rows in the open result; 0 while closed.
    int RecordCount() const;

    // Throws DataSetError naming the column when the result has none of that name (any letter case),
    // or when the data set is closed.
    Field FieldByName(const QString &name) const;

    // For views: result columns and values by position, read on demand.
    QStringList columnNames() const;
    int columnIndex(const QString &name) const; // -1 when closed or unknown
    QString value(int row, int column) const;   // "" for NULL
    bool isNull(int row, int column) const;
    // The open result as a table of its own, columns and types kept (copies the rows: for tools that
    // export it, not for views). Empty while closed.
    adb::TableData resultTable() const;
    // How many values have been read through value(): lets tests see that views stay lazy.
    quint64 valuesRead() const { return valuesRead_; }

signals:
    // Opened, or the current row moved: the main window's ds1DataChange.
    void dataChanged();
    void activeChanged(bool active);

private:
    // The row in the file's table followed by the companion's.
    size_t tableRow(int row) const { return rows_ ? (*rows_)[row] : static_cast<size_t>(row); }
    void takeCompanion(std::shared_ptr<const dataset::Companion> companion);
    // Every column of block `block` of the result's rows while `table` has not read all its columns (the
    // first block before the data set takes the result, so that a damaged file fails the Open as it
    // always has); the listing reads every column instead.
    struct ShownBlock
    {
        adb::TableData data;
        // Per result row of the block, its row in `data`; empty when they are the same (no companion rows).
        std::vector<uint32_t> positions;
    };
    static std::optional<ShownBlock> readShownRows(const dataset::CachedTable &table,
                                                   const std::optional<std::vector<uint32_t>> &rows,
                                                   size_t block);
    // The column holding the value of result row `row` in `column` (a table column), and its row there.
    std::pair<const adb::ColumnData *, size_t> cell(int row, int column) const;
    void statementChanged();
    int columnTotal() const { return table_->columnCount() + (extraColumn_.isEmpty() ? 0 : 1); }
    bool isExtraColumn(int column) const
    {
        return !extraColumn_.isEmpty() && column == table_->columnCount();
    }

    QString connectionString_;
    QStringList sqlLines_;
    QHash<QString, QString> parameters_; // by case-folded name

    std::shared_ptr<const dataset::CachedTable> table_;
    std::optional<std::vector<uint32_t>> rows_; // std::nullopt: every row of the table
    // Blocks of result rows read whole as they are shown, while the table has not read all its columns.
    mutable std::map<size_t, ShownBlock> shownRows_;
    CompanionSource companionSource_;
    std::shared_ptr<const dataset::Companion> companion_;
    std::vector<int> companionColumns_; // per column of table_: the companion's column, or -1
    adb::ColumnData nullColumn_;        // one NULL: a column the companion lacks
    QString extraColumn_;               // set only by openRows
    QStringList extraValues_;
    int currentRow_ = -1;
    mutable quint64 valuesRead_ = 0;
};
