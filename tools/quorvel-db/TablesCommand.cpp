// quorvel-db tables FILE: the user tables, one name a line, in catalog order.
#include "Command.h"

namespace quorveldb {

int runTables(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 1)
        throw usageError("tables FILE");
    auto database = openDatabase(commandLine.arguments[0], commandLine);
    std::string text;
    for (const std::string &name : database->tableNames())
        text += name + "\n";
    writeOut(text);
    return 0;
}

} // namespace quorveldb
