// The process-wide cache of tables read from data files. A file is read once and kept while its size,
// times and identity on disk stay the same; a replaced file is read again on its next use. Data sets
// that still hold a table of the old file keep it until they close. A file stays open, its password
// checked and its keys derived once, for as long as the cache or one of its tables holds it.
//
//   auto table = TableCache::instance().table("/opt/quorvel/data.kzx", password, "data");
#pragma once

#include "CachedTable.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace dataset {

class TableCache
{
public:
    static TableCache &instance();

    // Throws DataSetError with a message that names the file (never the password): the file is
    // missing, not an Access-format file, encrypted in a way we cannot read, damaged, the password is
    // wrong, or the table is missing. A table read for the first time with a `firstColumn` that it has
    // is read that column only; the others are read when first asked for (CachedTable::column). Without
    // one, every column is read at once.
    std::shared_ptr<const CachedTable> table(const QString &path, const QString &password,
                                             const QString &tableName, const QString &firstColumn = {});

    // Forgets every file (the next use reads again).
    void clear();

private:
    struct File;
    std::mutex mutex_;
    std::map<QString, std::shared_ptr<File>> files_;
};

// "无法打开数据文件“…”：…" for the given file and reason; shared with the data set's own checks.
QString fileErrorMessage(const QString &path, const QString &reason);

// The reader's error as the DataSetError a search reports.
[[noreturn]] void throwReadError(const adb::Error &error, const QString &path, const QString &tableName);
// The DataSetError for a table read from a file that was replaced or rewritten since (or while) it was
// read: the caller queries again.
[[noreturn]] void throwReplaced(const QString &path);
// The DataSetError for a column the file's table does not have.
[[noreturn]] void throwMissingColumn(const QString &path, const QString &tableName, const QString &column);

// The file, opened for reading: the errors of TableCache::table for a missing file, a folder, a wrong
// password and so on.
std::unique_ptr<adb::Database> openDataFile(const QString &path, const QString &password);

} // namespace dataset
