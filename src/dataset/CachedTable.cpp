// The table, its columns read when first asked for, and the search over them.
#include "CachedTable.h"

#include "ColumnScans.h"
#include "DataSetError.h"
#include "TableCache.h"

#include <cstring>

#include <QCoreApplication>

namespace dataset {

CachedTable::CachedTable(adb::TableData data)
    : name_(std::move(data.name)), columns_(std::move(data.columns)), rowCount_(data.rowCount()),
      columnData_(std::make_unique<std::atomic<const adb::ColumnData *>[]>(columns_.size()))
{
    for (size_t c = 0; c < columns_.size(); ++c) {
        owned_.push_back(std::make_unique<adb::ColumnData>(std::move(data.data[c])));
        columnData_[c].store(owned_.back().get(), std::memory_order_release);
    }
    init();
}

CachedTable::CachedTable(TableSource source, std::string name, std::vector<adb::ColumnInfo> columns,
                         std::vector<uint32_t> locations, std::vector<std::pair<int, adb::ColumnData>> read)
    : name_(std::move(name)), columns_(std::move(columns)), rowCount_(locations.size()),
      source_(std::move(source)), locations_(std::move(locations)),
      columnData_(std::make_unique<std::atomic<const adb::ColumnData *>[]>(columns_.size()))
{
    for (auto &[column, values] : read) {
        owned_.push_back(std::make_unique<adb::ColumnData>(std::move(values)));
        columnData_[static_cast<size_t>(column)].store(owned_.back().get(), std::memory_order_release);
    }
    init();
}

void CachedTable::init()
{
    foldedNames_.reserve(columns_.size());
    for (const auto &column : columns_)
        foldedNames_.push_back(QString::fromStdString(column.name).toCaseFolded());
    folded_.resize(columns_.size());
    exact_.resize(columns_.size());
    sorted_.resize(columns_.size());
    neighbours_.resize(columns_.size());
    rawScanAids_.resize(columns_.size());
}

CachedTable::~CachedTable() = default;

const adb::ColumnData *CachedTable::readColumn(int column) const
{
    return columnData_[static_cast<size_t>(column)].load(std::memory_order_acquire);
}

const adb::ColumnData &CachedTable::column(int column) const
{
    if (const adb::ColumnData *values = readColumn(column))
        return *values;
    readColumns({column});
    return *readColumn(column);
}

bool CachedTable::allRead() const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (!readColumn(c))
            return false;
    }
    return true;
}

void CachedTable::readAll() const
{
    std::vector<int> wanted;
    for (int c = 0; c < columnCount(); ++c) {
        if (!readColumn(c))
            wanted.push_back(c);
    }
    if (!wanted.empty())
        readColumns(std::move(wanted));
}

namespace {

// Refuses a read once the file on disk is no longer the version the table was read from: the kept file
// would still read the old version, which the table's row locations belong to, but a caller must not be
// shown it as the file's content. Asked before a read and again after it (a file rewritten in place).
void checkUnchanged(const TableSource &source)
{
    if (adb::fileIdentity(source.nativePath) != source.identity)
        throwReplaced(source.path);
}

} // namespace

void CachedTable::readColumns(std::vector<int> wanted) const
{
    std::lock_guard lock(readMutex_);
    std::erase_if(wanted, [this](int c) { return readColumn(c) != nullptr; });
    if (wanted.empty())
        return;
    const TableSource &source = *source_;
    checkUnchanged(source);
    std::vector<std::string> names;
    for (const int c : wanted)
        names.push_back(columns_[static_cast<size_t>(c)].name);
    adb::Error error;
    auto data = source.database->readColumns(name_, names, nullptr, &error);
    checkUnchanged(source);
    if (!data)
        throwReadError(error, source.path, source.tableName);
    if (data->rowCount() != rowCount_)
        throwReplaced(source.path);
    for (size_t k = 0; k < wanted.size(); ++k) {
        owned_.push_back(std::make_unique<adb::ColumnData>(std::move(data->data[k])));
        columnData_[static_cast<size_t>(wanted[k])].store(owned_.back().get(), std::memory_order_release);
    }
}

adb::TableData CachedTable::readRows(const std::vector<uint32_t> &rows) const
{
    adb::TableData result;
    if (!source_ || allRead()) {
        result.name = name_;
        result.columns = columns_;
        for (int c = 0; c < columnCount(); ++c) {
            const adb::ColumnData &values = column(c);
            adb::ColumnData &out = result.data.emplace_back();
            for (const uint32_t row : rows) {
                if (values.isNull(row))
                    out.appendNull();
                else
                    out.append(values.value(row));
            }
        }
        return result;
    }
    std::vector<uint32_t> locations;
    locations.reserve(rows.size());
    for (const uint32_t row : rows)
        locations.push_back(locations_[row]);
    const TableSource &source = *source_;
    checkUnchanged(source);
    adb::Error error;
    auto data = source.database->readRowsAt(name_, locations, &error);
    checkUnchanged(source);
    if (!data)
        throwReadError(error, source.path, source.tableName);
    if (data->columns.size() != columns_.size())
        throwReplaced(source.path);
    return std::move(*data);
}

int CachedTable::columnIndex(const QString &name) const
{
    const QString key = name.toCaseFolded();
    for (size_t i = 0; i < foldedNames_.size(); ++i) {
        if (foldedNames_[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

QString CachedTable::columnName(int column) const
{
    return QString::fromStdString(columns_[static_cast<size_t>(column)].name);
}

const FoldedColumn &CachedTable::folded(int column) const
{
    std::lock_guard lock(buildMutex_);
    auto &slot = folded_[column];
    if (!slot)
        slot = foldColumn(this->column(column));
    return *slot;
}

const ExactIndex &CachedTable::exactIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = exact_[column];
    if (!slot)
        slot = std::make_unique<ExactIndex>(foldedColumn, this->column(column));
    return *slot;
}

const FoldedColumn *CachedTable::builtFolded(int column) const
{
    std::lock_guard lock(buildMutex_);
    return folded_[static_cast<size_t>(column)].get();
}

const RawScanAid &CachedTable::rawScanAid(int column) const
{
    const adb::ColumnData &values = this->column(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = rawScanAids_[static_cast<size_t>(column)];
    if (!slot)
        slot = std::make_unique<RawScanAid>(makeRawScanAid(values));
    return *slot;
}

const ExactIndex *CachedTable::builtExactIndex(int column) const
{
    std::lock_guard lock(buildMutex_);
    return exact_[static_cast<size_t>(column)].get();
}

const SortedIndex &CachedTable::sortedIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = sorted_[column];
    if (!slot)
        slot = std::make_unique<SortedIndex>(foldedColumn, this->column(column));
    return *slot;
}

const NeighbourIndex &CachedTable::neighbourIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = neighbours_[column];
    if (!slot)
        slot = std::make_unique<NeighbourIndex>(foldedColumn);
    return *slot;
}

std::optional<std::vector<uint32_t>> CachedTable::filter(int column, const LikePattern &pattern) const
{
    const adb::ColumnData &values = this->column(column);
    const size_t rows = values.size();
    std::vector<uint32_t> result;
    const std::string &needle = pattern.needle();

    switch (pattern.shape()) {
    case LikePattern::Shape::Exact: {
        if (const ExactIndex *index = builtExactIndex(column)) {
            index->lookup(needle, result);
            return result;
        }
        // Without its index a column is scanned: a few milliseconds, where building the index first
        // would cost a first search many times that. Callers with many lookups build it (exactIndex).
        scanStart(values, builtFolded(column), needle, true, result);
        return result;
    }
    case LikePattern::Shape::AnyNonNull: {
        bool anyNull = false;
        for (size_t r = 0; r < rows && !anyNull; ++r)
            anyNull = values.isNull(r);
        if (!anyNull)
            return std::nullopt;
        for (size_t r = 0; r < rows; ++r) {
            if (!values.isNull(r))
                result.push_back(static_cast<uint32_t>(r));
        }
        return result;
    }
    case LikePattern::Shape::Prefix:
        scanStart(values, builtFolded(column), needle, false, result);
        return result;
    case LikePattern::Shape::Suffix: {
        const FoldedColumn &f = folded(column);
        const char *base = f.bytes.data();
        for (size_t r = 0; r < rows; ++r) {
            const size_t begin = f.offsets[r];
            const size_t length = f.offsets[r + 1] - begin;
            if (length < needle.size() || values.isNull(r))
                continue;
            if (std::memcmp(base + begin + length - needle.size(), needle.data(), needle.size()) == 0)
                result.push_back(static_cast<uint32_t>(r));
        }
        return result;
    }
    case LikePattern::Shape::Contains:
        // A needle beyond ASCII may match characters that fold to other bytes: the folded copy serves it.
        if (const FoldedColumn *f = builtFolded(column); f || !isAscii(needle))
            scanContains(f ? *f : folded(column), values, needle, result);
        else
            scanContainsRaw(values, rawScanAid(column), needle, result);
        return result;
    case LikePattern::Shape::General:
        break;
    }

    const FoldedColumn &f = folded(column);
    if (!pattern.requiredLiteral().empty()) {
        // Only rows holding the pattern's longest literal can match: let the scan find them first.
        std::vector<uint32_t> candidates;
        scanContains(f, values, pattern.requiredLiteral(), candidates);
        for (const uint32_t r : candidates) {
            if (pattern.matchesFolded(f.value(r)))
                result.push_back(r);
        }
        return result;
    }
    for (size_t r = 0; r < rows; ++r) {
        if (!values.isNull(r) && pattern.matchesFolded(f.value(r)))
            result.push_back(static_cast<uint32_t>(r));
    }
    return result;
}

} // namespace dataset
