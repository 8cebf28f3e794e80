/*
 * Runs a statement over one table and keeps the result as row numbers, not as copied values. Open
 * finds the rows by the statement and openRows takes them from the caller; both prepare everything
 * in locals, then fill the members and emit the signals. Numbers below table_->rowCount() are the
 * file's rows, and those from there on are the companion's. Reads go through cell, which picks the
 * companion, a column read whole, or a block of rows. Blocks are loaded and kept during const
 * reads, so reading a value can change the object.
 */
#include "DataSet.h"

#include "ConnectionString.h"
#include "DataSetError.h"
#include "TableCache.h"

#include <QCoreApplication>

using dataset::LikePattern;
using dataset::TableCache;

namespace {

// Result rows are read whole this many at a time, as they are shown: the first block at Open holds the
// details of the first row and the grid's first screens.
constexpr size_t kShownRows = 256;

// The file's matches followed by the companion's, as rows of the file's table followed by the companion's
// (std::nullopt: every row of both).
std::optional<std::vector<uint32_t>> withCompanionRows(std::optional<std::vector<uint32_t>> rows,
                                                       size_t tableRows,
                                                       std::optional<std::vector<uint32_t>> companionRows,
                                                       size_t companionTotal)
{
    // With no list on either side none is made: RecordCount then adds up both tables.
    if (!rows && !companionRows)
        return std::nullopt;
    // This shortcut needs a list for the file. Without one, std::nullopt would let in the
    // companion's rows that did not match, so the file's rows are written out below.
    if (rows && companionRows && companionRows->empty())
        return rows;
    if (!rows) {
        rows.emplace(tableRows);
        for (size_t r = 0; r < tableRows; ++r)
            (*rows)[r] = static_cast<uint32_t>(r);
    }
    // With 3 file rows, all shown, and companion rows {1}, the result is 0, 1, 2, 4.
    if (companionRows) {
        for (const uint32_t r : *companionRows)
            rows->push_back(static_cast<uint32_t>(tableRows + r));
    } else {
        for (size_t r = 0; r < companionTotal; ++r)
            rows->push_back(static_cast<uint32_t>(tableRows + r));
    }
    return rows;
}

} // namespace

QString Field::AsString() const
{
    const int row = dataSet_->RecNo();
    if (row < 0)
        return QString();
    return dataSet_->value(row, column_);
}

bool Field::IsNull() const
{
    const int row = dataSet_->RecNo();
    return row < 0 || dataSet_->isNull(row, column_);
}

DataSet::DataSet(QObject *parent) : QObject(parent)
{
    // For a column the companion lacks, cell points at row 0 of this column, so the entry has to
    // be there before the first read.
    nullColumn_.appendNull();
}

DataSet::~DataSet() = default;

// Parses the string at each call and so throws as parseConnectionString does, also while no string
// has been set.
QString DataSet::dataSource() const
{
    return parseConnectionString(connectionString_).dataSource;
}

void DataSet::setConnectionString(const QString &connectionString)
{
    if (Active())
        throw DataSetError(QCoreApplication::translate("DataSet", "数据集已打开，不能更改连接字符串。"));
    connectionString_ = connectionString;
}

void DataSet::statementChanged()
{
    Close();
    // Values therefore have to be bound after the last line of the statement has been added.
    parameters_.clear();
}

void DataSet::setSql(const QString &text)
{
    statementChanged();
    sqlLines_ = text.split(u'\n');
    // Text with "\r\n" line ends leaves a "\r" on each line after the split; without it sql()
    // joins the lines with "\n" alone.
    for (QString &line : sqlLines_) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
}

void DataSet::clearSql()
{
    statementChanged();
    sqlLines_.clear();
}

void DataSet::addSql(const QString &line)
{
    statementChanged();
    sqlLines_.push_back(line);
}

QString &DataSet::parameter(const QString &name)
{
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    // A name not bound yet is inserted with an empty value, so even reading it here counts as
    // binding it, and Open no longer reports it as missing. The reference holds only until the
    // hash changes.
    return parameters_[key.toCaseFolded()];
}

void DataSet::Open()
{
    if (Active())
        return;
    // Everything about the statement is checked before any file is touched.
    const QString text = sql();
    if (text.trimmed().isEmpty())
        throw DataSetError(QCoreApplication::translate("DataSet", "没有要执行的查询语句。"));
    const dataset::Statement statement = dataset::parseStatement(text);
    // Stays nullptr for a statement without a condition, which then takes every row.
    const QString *value = nullptr;
    if (!statement.column.isEmpty()) {
        auto found = parameters_.constFind(statement.parameter.toCaseFolded());
        if (found == parameters_.constEnd())
            throw DataSetError(
                QCoreApplication::translate("DataSet", "查询参数“:%1”没有赋值。").arg(statement.parameter));
        // Points into parameters_, so a companion source, which is called before the value is
        // used, must not bind or clear values.
        value = &found.value();
    }
    if (connectionString_.isEmpty())
        throw DataSetError(QCoreApplication::translate("DataSet", "数据集没有连接字符串，无法打开。"));
    const ConnectionSettings settings = parseConnectionString(connectionString_);

    auto table = TableCache::instance().table(settings.dataSource, settings.password, statement.table,
                                              statement.column);
    // Asked once for the whole Open: the source may hand out another companion next time, while
    // the matches, the row count and later reads must all mean the same one.
    auto companion = companionTable();
    std::optional<std::vector<uint32_t>> rows;
    if (value) {
        const int column = table->columnIndex(statement.column);
        if (column < 0)
            dataset::throwMissingColumn(settings.dataSource, statement.table, statement.column);
        // Kept in a variable because the string view below points into it.
        const QByteArray bytes = value->toUtf8();
        const LikePattern pattern(std::string_view(bytes.constData(), bytes.size()));
        rows = table->filter(column, pattern);
        if (companion) {
            // A companion without the searched column adds an empty list, since std::nullopt would
            // add all its rows.
            const int companionColumn = companion->columnIndex(statement.column);
            rows = withCompanionRows(std::move(rows), table->rowCount(),
                                     companionColumn < 0 ? std::vector<uint32_t>()
                                                         : companion->filter(companionColumn, pattern),
                                     companion->rowCount());
        }
    } else if (companion && companion->anyHidden()) {
        // Every row, but not the companion's hidden ones.
        rows =
            withCompanionRows(std::nullopt, table->rowCount(), companion->shownRows(), companion->rowCount());
    }
    auto shown = readShownRows(*table, rows, 0);

    // No member has been changed up to here, so an error in reading or filtering leaves the data
    // set closed as it was.
    table_ = std::move(table);
    rows_ = std::move(rows);
    shownRows_.clear();
    if (shown)
        shownRows_.emplace(0, std::move(*shown));
    // Has to follow table_, whose column names it looks up, and come before RecordCount, which may
    // count the companion's rows.
    takeCompanion(std::move(companion));
    currentRow_ = RecordCount() > 0 ? 0 : -1;
    // Signals come after all members are set, so that a slot can read the new result at once.
    emit activeChanged(true);
    emit dataChanged();
}

std::shared_ptr<const dataset::CachedTable> DataSet::cachedTable(const QString &tableName,
                                                                 const QString &searchedColumn) const
{
    if (connectionString_.isEmpty())
        throw DataSetError(QCoreApplication::translate("DataSet", "数据集没有连接字符串，无法打开。"));
    const ConnectionSettings settings = parseConnectionString(connectionString_);
    return TableCache::instance().table(settings.dataSource, settings.password, tableName, searchedColumn);
}

std::shared_ptr<const dataset::Companion> DataSet::companionTable() const
{
    return companionSource_ ? companionSource_() : nullptr;
}

void DataSet::takeCompanion(std::shared_ptr<const dataset::Companion> companion)
{
    companion_ = std::move(companion);
    companionColumns_.clear();
    if (!companion_)
        return;
    // Matches the columns by name once, so that cell needs no search for each value. If the file's
    // column 2 is the companion's column 0, entry 2 holds 0.
    for (int c = 0; c < table_->columnCount(); ++c)
        companionColumns_.push_back(companion_->columnIndex(table_->columnName(c)));
}

int DataSet::companionRow(int row) const
{
    if (!companion_ || row < 0 || row >= RecordCount())
        return -1;
    const size_t index = tableRow(row);
    // With 1000 rows in the file's table, number 1004 is the companion's row 4.
    return index < table_->rowCount() ? -1 : static_cast<int>(index - table_->rowCount());
}

void DataSet::openRows(std::shared_ptr<const dataset::CachedTable> table, std::vector<uint32_t> rows,
                       const QString &extraColumn, QStringList extraValues,
                       std::shared_ptr<const dataset::Companion> companion)
{
    if (!table)
        throw DataSetError(QCoreApplication::translate("DataSet", "没有要打开的表。"));
    const size_t total = table->rowCount() + (companion ? companion->rowCount() : 0);
    // Only the range is checked here. A row the companion hides passes, so the caller has to leave
    // such rows out.
    for (const uint32_t row : rows) {
        if (row >= total)
            throw DataSetError(QCoreApplication::translate("DataSet", "行号 %1 超出表的范围（共 %2 行）。")
                                   .arg(row)
                                   .arg(total));
    }
    if (!extraColumn.isEmpty() && extraValues.size() != qsizetype(rows.size()))
        throw DataSetError(
            QCoreApplication::translate("DataSet", "附加列“%1”的值与行数不符。").arg(extraColumn));
    // An empty choice is still a list and opens with no rows; std::nullopt would show every row.
    std::optional<std::vector<uint32_t>> chosen(std::move(rows));
    // Read before Close, so that a failing read leaves the result open now in place.
    auto shown = readShownRows(*table, chosen, 0);
    // Table and companion came by value, so they outlive this even when they are the ones now
    // open. It also clears the extra column, which is why that is set afterwards.
    Close();
    table_ = std::move(table);
    rows_ = std::move(chosen);
    if (shown)
        shownRows_.emplace(0, std::move(*shown));
    takeCompanion(std::move(companion));
    extraColumn_ = extraColumn;
    extraValues_ = extraColumn.isEmpty() ? QStringList() : std::move(extraValues);
    currentRow_ = RecordCount() > 0 ? 0 : -1;
    emit activeChanged(true);
    emit dataChanged();
}

void DataSet::Close()
{
    if (!Active())
        return;
    table_.reset();
    rows_.reset();
    shownRows_.clear();
    companion_.reset();
    companionColumns_.clear();
    extraColumn_.clear();
    extraValues_.clear();
    currentRow_ = -1;
    // Sent last, when Active() is already false and the current row is -1. The connection string,
    // statement and bound values stay for the next Open.
    emit activeChanged(false);
}

void DataSet::First()
{
    if (!Active())
        throw DataSetError(QCoreApplication::translate("DataSet", "数据集未打开。"));
    currentRow_ = RecordCount() > 0 ? 0 : -1;
    emit dataChanged();
}

void DataSet::moveTo(int row)
{
    if (!Active())
        throw DataSetError(QCoreApplication::translate("DataSet", "数据集未打开。"));
    // MoveBy ends up here too: a step of -1 from row 0 is an error and does not stop at the first
    // row.
    if (row < 0 || row >= RecordCount())
        throw DataSetError(QCoreApplication::translate("DataSet", "行号 %1 超出结果的范围（共 %2 行）。")
                               .arg(row)
                               .arg(RecordCount()));
    if (row == currentRow_)
        return;
    currentRow_ = row;
    emit dataChanged();
}

int DataSet::RecordCount() const
{
    if (!table_)
        return 0;
    // A list already holds the companion's matches, so nothing is added to its size.
    if (rows_)
        return static_cast<int>(rows_->size());
    return static_cast<int>(table_->rowCount() + (companion_ ? companion_->rowCount() : 0));
}

Field DataSet::FieldByName(const QString &name) const
{
    if (!Active())
        throw DataSetError(
            QCoreApplication::translate("DataSet", "数据集未打开，无法读取字段“%1”。").arg(name));
    const int column = columnIndex(name);
    if (column < 0)
        throw DataSetError(QCoreApplication::translate("DataSet", "查询结果中没有字段“%1”。").arg(name));
    // The field keeps this data set's address and a column position, not the name. It must not
    // outlive the data set, and after opening another table the same position may be another
    // column.
    return Field(this, column);
}

QStringList DataSet::columnNames() const
{
    QStringList names;
    if (table_) {
        for (int i = 0; i < table_->columnCount(); ++i)
            names.push_back(table_->columnName(i));
        if (!extraColumn_.isEmpty())
            names.push_back(extraColumn_);
    }
    return names;
}

int DataSet::columnIndex(const QString &name) const
{
    if (!table_)
        return -1;
    const int column = table_->columnIndex(name);
    // A table column of the same name wins. The extra column's position is one past the table's
    // last, which is where columnNames lists it.
    if (column < 0 && !extraColumn_.isEmpty() && name.compare(extraColumn_, Qt::CaseInsensitive) == 0)
        return table_->columnCount();
    return column;
}

QString DataSet::value(int row, int column) const
{
    if (!table_ || row < 0 || row >= RecordCount() || column < 0 || column >= columnTotal())
        return QString();
    // Counted after the range check, so calls outside the result do not add to it.
    ++valuesRead_;
    if (isExtraColumn(column))
        return extraValues_[row];
    const auto [data, r] = cell(row, column);
    if (data->isNull(r))
        return QString();
    const std::string_view bytes = data->value(r);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<DataSet::ShownBlock> DataSet::readShownRows(const dataset::CachedTable &table,
                                                          const std::optional<std::vector<uint32_t>> &rows,
                                                          size_t block)
{
    // Here std::nullopt means that no block is needed, because cell can take the values from the
    // table's own columns.
    if (table.allRead())
        return std::nullopt;
    // Every row is shown (the whole-table listing): every column is read whole, and kept.
    if (!rows) {
        table.readAll();
        return std::nullopt;
    }
    // Blocks count result rows, not table rows: block 2 covers result rows 512 to 767, or fewer at
    // the end of the result.
    const size_t first = block * kShownRows;
    const size_t end = std::min(rows->size(), first + kShownRows);
    if (first >= end)
        return std::nullopt;
    ShownBlock shown;
    std::vector<uint32_t> fileRows;
    fileRows.reserve(end - first);
    // The companion's rows are in memory already: only the file's are read.
    bool companionRows = false;
    for (size_t i = first; i < end; ++i) {
        if ((*rows)[i] < table.rowCount())
            fileRows.push_back((*rows)[i]);
        else
            companionRows = true;
    }
    // With 800 file rows, the block {5, 900, 7} reads file rows {5, 7} and gets positions {0, 0,
    // 1}. The 0 for row 900 is a filler that is not used, as cell sends that row to the companion
    // first.
    if (companionRows) {
        uint32_t position = 0;
        for (size_t i = first; i < end; ++i)
            shown.positions.push_back((*rows)[i] < table.rowCount() ? position++ : 0);
    }
    if (!fileRows.empty())
        shown.data = table.readRows(fileRows);
    return shown;
}

std::pair<const adb::ColumnData *, size_t> DataSet::cell(int row, int column) const
{
    // Nothing is checked here: callers pass a row inside the open result and a column of the
    // table, not the extra one.
    const size_t index = tableRow(row);
    if (index >= table_->rowCount()) {
        const int source = companionColumns_[static_cast<size_t>(column)];
        if (source < 0)
            return {&nullColumn_, 0};
        return companion_->cell(static_cast<uint32_t>(index - table_->rowCount()), source);
    }
    // A column read whole is indexed by table row, while a block is indexed by the place in the
    // result.
    if (const adb::ColumnData *data = table_->readColumn(column))
        return {data, index};
    // Only a result of chosen rows gets here: the listing read every column at Open.
    const size_t block = static_cast<size_t>(row) / kShownRows;
    auto found = shownRows_.find(block);
    if (found == shownRows_.end()) {
        auto rows = readShownRows(*table_, rows_, block);
        if (!rows) // every column was read meanwhile
            return {&table_->column(column), index};
        // The map does not move its entries when others are added, so pointers handed out earlier
        // stay good as more blocks are read, until the blocks are cleared.
        found = shownRows_.emplace(block, std::move(*rows)).first;
    }
    const ShownBlock &shown = found->second;
    // Result row 600 is row 88 of block 2.
    const size_t inBlock = static_cast<size_t>(row) % kShownRows;
    return {&shown.data.column(static_cast<size_t>(column)),
            shown.positions.empty() ? inBlock : shown.positions[inBlock]};
}

bool DataSet::isNull(int row, int column) const
{
    // table_ has to be tested first, because columnTotal reads it. A place outside the result
    // counts as NULL, as value gives "" there.
    if (!table_ || row < 0 || row >= RecordCount() || column < 0 || column >= columnTotal())
        return true;
    if (isExtraColumn(column))
        return false;
    const auto [data, r] = cell(row, column);
    return data->isNull(r);
}

adb::TableData DataSet::resultTable() const
{
    adb::TableData result;
    if (!table_)
        return result;
    // Every row at once: the columns not read yet are read whole rather than a block at a time.
    table_->readAll();
    result.name = table_->name();
    result.columns = table_->columns();
    const int rows = RecordCount();
    for (int column = 0; column < table_->columnCount(); ++column) {
        adb::ColumnData &out = result.data.emplace_back();
        for (int row = 0; row < rows; ++row) {
            // Going through cell keeps the result's row order and puts the companion's values
            // under the file's columns, with NULL where it has no such column.
            const auto [data, r] = cell(row, column);
            if (data->isNull(r))
                out.appendNull();
            else
                out.append(data->value(r));
        }
    }
    if (!extraColumn_.isEmpty()) {
        result.columns.push_back(adb::ColumnInfo{extraColumn_.toStdString(), adb::ColumnType::Text, 0});
        adb::ColumnData &out = result.data.emplace_back();
        // openRows checked that there is one value for each row, so this column is as long as the
        // others.
        for (const QString &value : extraValues_)
            out.append(value.toStdString());
    }
    return result;
}
