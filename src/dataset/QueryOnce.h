// One search read straight from the file, for a process that searches once (the command-line tool):
// the searched column is decoded for every row, the other columns only for the rows that match, and
// nothing is cached. Finds exactly the rows, in the same order, that DataSet::Open finds for
//   select * from [table] where [column] like :pattern
// and fails with the same DataSetError messages.
//
//   auto rows = queryOnce("data.kzx", password, "data", "SMD_code", "1A%");   // every column, matches only
#pragma once

#include "access/reader/AccessFile.h"

#include <QString>

namespace dataset {

adb::TableData queryOnce(const QString &path, const QString &password, const QString &table,
                         const QString &column, const QString &pattern);

} // namespace dataset
