// The database: opening a file or bytes, its catalog of tables, and reading one table.
#include "ReadOnlyFile.h"
#include "ReaderInternal.h"
#include "access/reader/FileIdentity.h"

#include <algorithm>
#include <charconv>

namespace adb {

Database::~Database() = default;

namespace detail {

// Builds the database in one go or not at all: on a failure the half-built object is freed with
// `db`, and `error` keeps what the failing step put there. Success clears `error`, so one reused
// from an earlier call does not look like a new failure.
std::unique_ptr<Database> JetDatabase::create(std::unique_ptr<PageStore> store, uint64_t fileSize,
                                              const FileIdentity &identity, const uint8_t *firstBytes,
                                              size_t firstSize, std::string_view password, Error *error)
{
    std::unique_ptr<JetDatabase> db(new JetDatabase);
    db->info_.fileSize = fileSize;
    db->identity_ = identity;
    db->info_.store = std::move(store);
    // The store must be in info_ by now, because readCatalog() makes its Reader from info_. A
    // failed header ends the chain before the catalog is touched.
    if (!db->readHeader(firstBytes, firstSize, password, error) || !db->readCatalog(error))
        return nullptr;
    if (error)
        *error = Error{};
    return db;
}

// Fills catalog_ from the table whose definition is at page 2, read with the same Reader calls as
// a user's table. Every later lookup by name goes through catalog_, so this has to succeed before
// the database is handed out.
bool JetDatabase::readCatalog(Error *error)
{
    Reader reader(info_);
    TableDef def;
    if (!reader.readDefinition(2, def, error))
        return false;
    // Only the columns needed: the others hold long values that a catalog need not be read for.
    TableData objects;
    objects.name = "MSysObjects";
    // This order fixes the column indices used further down (Id 0, Name 1, Type 2, Flags 3);
    // change both together.
    for (const char *wanted : {"Id", "Name", "Type", "Flags"}) {
        auto found = std::find_if(def.columns.begin(), def.columns.end(), [&](const ColumnDef &c) {
            return equalsIgnoringAsciiCase(c.name, wanted);
        });
        if (found == def.columns.end())
            return damaged(error, 2, std::string("the catalog lacks its column ") + wanted);
        objects.columns.push_back({found->name, ColumnType(found->type), found->length});
    }
    if (!reader.readRows(def, objects, error))
        return false;
    const int idColumn = 0, nameColumn = 1, typeColumn = 2, flagsColumn = 3;
    // Values arrive as decimal text. Text that does not parse, or is too large for 64 bits, leaves
    // the result at 0.
    auto number = [](std::string_view text) {
        int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    for (size_t r = 0; r < objects.rowCount(); ++r) {
        const ColumnData &types = objects.column(size_t(typeColumn));
        // Only the low seven bits count, so a Type of -32767 (0x8001) is a table just as 1 is.
        // Rows with a NULL type are skipped.
        if (types.isNull(r) || (number(types.value(r)) & 0x7F) != 1)
            continue;
        CatalogEntry entry;
        entry.name = std::string(objects.column(size_t(nameColumn)).value(r));
        // The low 24 bits of the Id are the page of the table's definition. A negative Id works
        // too: "-2147483645" becomes 0x80000003, which gives page 3.
        entry.definitionPage = uint32_t(number(objects.column(size_t(idColumn)).value(r))) & 0x00FFFFFF;
        // Flags can be negative as text: "-2147483648" becomes 0x80000000, and either of the two
        // tested bits marks the table as not the user's.
        uint32_t flags = uint32_t(number(objects.column(size_t(flagsColumn)).value(r)));
        entry.user = (flags & 0x80000002u) == 0;
        catalog_.push_back(std::move(entry));
    }
    return true;
}

// Leaves out the system tables, but they stay in catalog_, so the read methods still find them
// when asked by name.
std::vector<std::string> JetDatabase::tableNames() const
{
    std::vector<std::string> names;
    for (const CatalogEntry &entry : catalog_) {
        if (entry.user)
            names.push_back(entry.name);
    }
    return names;
}

// The first step of every read by name: finds the table, fills `def` with its definition and
// returns a table that has its columns but no rows. The caller then passes the same `def` and
// `reader` on to read the rows into it.
std::optional<TableData> JetDatabase::emptyTable(std::string_view name, TableDef &def, Reader &reader,
                                                 Error *error) const
{
    const CatalogEntry *found = nullptr;
    for (const CatalogEntry &entry : catalog_) {
        // The first match wins, except that a user table replaces a system table found earlier.
        // With a system "Data" before a user "data", either spelling gives the user's; a second
        // user table that matches is not reached.
        if (equalsIgnoringAsciiCase(entry.name, name) && (!found || (entry.user && !found->user)))
            found = &entry;
    }
    if (!found) {
        setError(error, ErrorKind::TableNotFound, "The database has no table \"" + std::string(name) + "\".");
        return std::nullopt;
    }
    if (!reader.readDefinition(found->definitionPage, def, error))
        return std::nullopt;
    const bool calculated =
        std::any_of(def.columns.begin(), def.columns.end(), [](const ColumnDef &c) { return c.calculated; });
    if (calculated && !readResultTypes(*found, def, reader, error))
        return std::nullopt;
    TableData table;
    table.name = found->name;
    table.columns.reserve(def.columns.size());
    // The type shown is resultType, which readResultTypes() may just have changed, so the columns
    // can be copied only after it has run.
    for (const ColumnDef &c : def.columns)
        table.columns.push_back({c.name, ColumnType(c.resultType), c.length});
    return table;
}

// The table's properties are in its catalog row's LvProp, read only for a table with calculated columns:
// the catalog is read at every open, and most tables have none.
bool JetDatabase::readResultTypes(const CatalogEntry &entry, TableDef &def, Reader &reader,
                                  Error *error) const
{
    TableDef catalog;
    if (!reader.readDefinition(2, catalog, error))
        return false;
    TableData objects;
    objects.name = "MSysObjects";
    // The order matters here too: the filter below tests column 0, the name, and the loop takes
    // Id, Type and LvProp as 1, 2 and 3.
    for (const char *wanted : {"Name", "Id", "Type", "LvProp"}) {
        auto found = std::find_if(catalog.columns.begin(), catalog.columns.end(), [&](const ColumnDef &c) {
            return equalsIgnoringAsciiCase(c.name, wanted);
        });
        if (found == catalog.columns.end())
            return true; // no properties: each column keeps its own type
        objects.columns.push_back({found->name, ColumnType(found->type), found->length});
    }
    // An exact comparison is enough, since entry.name was itself read from this column. Filtering
    // on it spares decoding the property values of other tables.
    const RowFilter sameName{
        0, [&](std::string_view name, bool isNull) { return !isNull && name == entry.name; }};
    if (!reader.readRows(catalog, objects, sameName, RowChunks{}, error))
        return false;
    for (size_t r = 0; r < objects.rowCount(); ++r) {
        int64_t id = 0, type = 0;
        const std::string_view idText = objects.column(1).value(r), typeText = objects.column(2).value(r);
        std::from_chars(idText.data(), idText.data() + idText.size(), id);
        std::from_chars(typeText.data(), typeText.data() + typeText.size(), type);
        // Objects of other types may bear the same name, so the type and page must match as well,
        // masked as in readCatalog().
        if ((type & 0x7F) != 1 || (uint32_t(id) & 0x00FFFFFF) != entry.definitionPage)
            continue;
        const std::string_view blob = objects.column(3).value(r);
        std::string what;
        // Writes the result types straight into def.columns. An empty blob is accepted and changes
        // nothing, as does finding no matching row at all.
        if (!applyResultTypes(reinterpret_cast<const uint8_t *>(blob.data()), blob.size(), def.columns, what))
            return damaged(error, entry.definitionPage, "table \"" + entry.name + "\": " + what);
        break;
    }
    return true;
}

std::optional<TableData> JetDatabase::readTable(std::string_view name, Error *error) const
{
    Reader reader(info_);
    TableDef def;
    auto table = emptyTable(name, def, reader, error);
    if (!table || !reader.readRows(def, *table, error))
        return std::nullopt;
    if (error)
        *error = Error{};
    return table;
}

// Stops after emptyTable(), so the types agree with those of readTable(), calculated columns
// included.
std::optional<std::vector<ColumnInfo>> JetDatabase::tableColumns(std::string_view name, Error *error) const
{
    Reader reader(info_);
    TableDef def;
    auto table = emptyTable(name, def, reader, error);
    if (!table)
        return std::nullopt;
    if (error)
        *error = Error{};
    return std::move(table->columns);
}

bool JetDatabase::readTableInChunks(std::string_view name, size_t chunkRows,
                                    const std::function<bool(const TableData &)> &sink, Error *error) const
{
    Reader reader(info_);
    TableDef def;
    auto table = emptyTable(name, def, reader, error);
    if (!table)
        return false;
    bool stopped = false;
    // A chunk size of 0 is raised to 1, so that each chunk can make progress.
    RowChunks chunks{std::max<size_t>(chunkRows, 1), [&](const TableData &chunk) {
                         // Remembers that the sink ended the reading. The method then returns
                         // false with `error` cleared, which is how a caller tells a stop from a
                         // failure.
                         stopped = !sink(chunk);
                         return !stopped;
                     }};
    if (!reader.readRows(def, *table, RowFilter{}, chunks, error))
        return false;
    if (error)
        *error = Error{};
    return !stopped;
}

std::optional<TableData>
JetDatabase::readMatchingRows(std::string_view name, std::string_view column,
                              const std::function<bool(std::string_view, bool)> &keep, Error *error) const
{
    Reader reader(info_);
    TableDef def;
    auto table = emptyTable(name, def, reader, error);
    if (!table)
        return std::nullopt;
    // Looked up before any row is read, so an unknown column fails early and with its own error
    // kind.
    const int index = table->columnIndex(column);
    if (index < 0) {
        setError(error, ErrorKind::ColumnNotFound,
                 "Table \"" + table->name + "\" has no column \"" + std::string(column) + "\".");
        return std::nullopt;
    }
    if (!reader.readRows(def, *table, RowFilter{size_t(index), keep}, RowChunks{}, error))
        return std::nullopt;
    if (error)
        *error = Error{};
    return table;
}

std::optional<TableData> JetDatabase::readColumns(std::string_view name,
                                                  const std::vector<std::string> &columns,
                                                  std::vector<uint32_t> *locations, Error *error) const
{
    Reader reader(info_);
    TableDef def;
    auto table = emptyTable(name, def, reader, error);
    if (!table)
        return std::nullopt;
    // Collected apart from table->columns, because each further name must still be looked up in
    // the full list. Replacing that list afterwards is what limits the reading to the chosen
    // columns.
    std::vector<ColumnInfo> chosen;
    for (const std::string &column : columns) {
        // The exact name first: a table may hold names that differ only in letter case.
        const auto exact = std::find_if(table->columns.begin(), table->columns.end(),
                                        [&](const ColumnInfo &info) { return info.name == column; });
        // With columns "Code" and "code", asking for "code" gives the second, where a search that
        // ignores case could stop at the first.
        const int index =
            exact != table->columns.end() ? int(exact - table->columns.begin()) : table->columnIndex(column);
        if (index < 0) {
            setError(error, ErrorKind::ColumnNotFound,
                     "Table \"" + table->name + "\" has no column \"" + column + "\".");
            return std::nullopt;
        }
        chosen.push_back(table->columns[size_t(index)]);
    }
    table->columns = std::move(chosen);
    // Takes the locations when the caller passed nullptr and does not want them.
    std::vector<uint32_t> noted;
    if (!reader.readRowsLocated(def, *table, locations ? *locations : noted, error))
        return std::nullopt;
    if (error)
        *error = Error{};
    return table;
}

// The locations carry no table name, so `name` must be the table they were read from: its
// definition is what decodes the rows.
std::optional<TableData> JetDatabase::readRowsAt(std::string_view name,
                                                 const std::vector<uint32_t> &locations, Error *error) const
{
    Reader reader(info_);
    TableDef def;
    auto table = emptyTable(name, def, reader, error);
    if (!table || !reader.readRowsAt(def, *table, locations, error))
        return std::nullopt;
    if (error)
        *error = Error{};
    return table;
}

} // namespace detail

std::unique_ptr<Database> Database::fromBytes(std::vector<uint8_t> bytes, std::string_view password,
                                              Error *error)
{
    // Size, page size and first page are all taken before `bytes` is moved into the store below.
    const uint64_t size = bytes.size();
    // The byte at 0x14 decides the page size: zero means 2048, anything else 4096. Input of 20
    // bytes or fewer has no such byte and counts as 4096.
    const size_t pageSize = size > 0x14 && bytes[0x14] == 0 ? 2048 : 4096;
    std::vector<uint8_t> first(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), pageSize));
    auto store = detail::memoryStore(std::move(bytes), pageSize);
    return detail::JetDatabase::create(std::move(store), size, FileIdentity{}, first.data(), first.size(),
                                       password, error);
}

// The file is read page by page as tables are read, never whole, and stays open while the Database lives.
std::unique_ptr<Database> Database::open(const std::filesystem::path &path, std::string_view password,
                                         Error *error)
{
    const std::string name = path.string();
    if (!fileIdentity(path).exists) {
        setError(error, ErrorKind::FileNotFound, "The file \"" + name + "\" does not exist.");
        return nullptr;
    }
    auto file = detail::ReadOnlyFile::open(path);
    if (!file) {
        setError(error, ErrorKind::Io, "The file \"" + name + "\" could not be opened for reading.");
        return nullptr;
    }
    // Sized and named by the file opened, which is the one read even if the path names another by now.
    const FileIdentity identity = file->identity();
    // POSIX systems let a folder be opened for reading, so a successful open does not rule one
    // out.
    if (identity.directory) {
        setError(error, ErrorKind::Io, "\"" + name + "\" is a folder, not a database file.");
        return nullptr;
    }
    const uint64_t size = identity.size;
    // The page size is known only once byte 0x14 is read, so the larger size is fetched. With
    // 2048-byte pages this holds two pages, where fromBytes() passes one; a shorter file gives
    // just what it has.
    std::vector<uint8_t> first(size_t(std::min<uint64_t>(size, 4096)));
    // An empty file skips the read and goes on to create() with no first bytes.
    if (!first.empty() && !file->readAt(0, first.data(), first.size())) {
        setError(error, ErrorKind::Io, "The file \"" + name + "\" could not be read.");
        return nullptr;
    }
    const size_t pageSize = first.size() > 0x14 && first[0x14] == 0 ? 2048 : 4096;
    // The store takes over the open file here, so `file` must not be used after this line;
    // identity and size were copied out before.
    auto store = detail::fileStore(std::move(file), pageSize, name);
    return detail::JetDatabase::create(std::move(store), size, identity, first.data(), first.size(), password,
                                       error);
}

} // namespace adb
