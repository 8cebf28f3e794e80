/*
 * Opens a data file with the password the command line settles and hands it to the caller; a
 * failed open goes to `throwReadError`.
 */
#include "Command.h"

#include "dataset/TableCache.h"

namespace quorveldb {

std::unique_ptr<adb::Database> openDatabase(const std::string &path, const CommandLine &commandLine)
{
    adb::Error error;
    auto database = adb::Database::open(path, password(commandLine), &error);
    if (!database)
        dataset::throwReadError(error, QString::fromStdString(path), QString());
    return database;
}

} // namespace quorveldb
