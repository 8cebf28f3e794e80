// The pieces every quorvel-db subcommand shares: its parsed command line, the error it reports, and the
// password and database helpers. Each subcommand is one function in its own file, listed in main.cpp.
#pragma once

#include "access/reader/AccessFile.h"

#include <QCoreApplication>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorveldb {

// Ends the command: main() prints the message as one line on stderr and exits with status 1. Messages are
// written in English and shown in the language of the run: QCoreApplication::translate("quorvel-db", ...).
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// "usage: quorvel-db FORM" in the language of the run.
ToolError usageError(const char *form);

struct CommandLine
{
    std::vector<std::string> arguments;        // positional, after the subcommand's name
    std::set<std::string> flags;               // flags the subcommand declared, as given ("--encode")
    std::map<std::string, std::string> values; // options with a value the subcommand declared ("--box")
    std::optional<std::string> passwordFile;   // --password-file FILE
};

struct Command
{
    std::string_view name;
    std::string_view usage; // arguments after the name, "FILE TABLE"
    std::vector<std::string_view> flags;
    int (*run)(const CommandLine &);
    std::vector<std::string_view> valueOptions = {}; // "--box VALUE" or "--box=VALUE"
};

int runPack(const CommandLine &commandLine);
int runExport(const CommandLine &commandLine);
int runTables(const CommandLine &commandLine);
int runQuery(const CommandLine &commandLine);
int runLookup(const CommandLine &commandLine);
int runDecode(const CommandLine &commandLine);
int runOcr(const CommandLine &commandLine);
int runMine(const CommandLine &commandLine);

// What follows "quorvel-db mine".
inline constexpr char kMineForms[] = "list|add|edit ID|remove ID|import CSV [--dry-run]|export [CSV] "
                                     "(--dir DIR | --file FILE | --server ADDRESS) [--code TEXT ...] "
                                     "[--version N] | init-server ADDRESS";
int runPackage(const CommandLine &commandLine);

// The password from --password-file (the file's content, one trailing line break dropped), else from the
// environment variable QUORVEL_DB_PASSWORD, else empty. Never from a plain argument.
std::string password(const CommandLine &commandLine);

// Opens a database with the password; a failure becomes a ToolError naming the file.
std::unique_ptr<adb::Database> openDatabase(const std::string &path, const CommandLine &commandLine);

// The whole file, or a ToolError naming it and `what` it is ("password file").
std::string readWholeFile(const std::string &path, const QString &what);

// Writes all of `data` to stdout, or throws a ToolError.
void writeOut(std::string_view data);

} // namespace quorveldb
