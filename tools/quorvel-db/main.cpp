// quorvel-db: packs CSV files into an Access-format data file, lists its tables, exports a table as CSV,
// finds rows with the program's own LIKE, ranks the candidates of a misread marking and reads value codes.
// A subcommand is a function in its own file; add it to `commands` below.
#include "Command.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace quorveldb;

const Command commands[] = {
    {"pack", "OUTPUT TABLE CSV [TABLE CSV ...] [--encode]", {"--encode"}, runPack},
    {"export", "FILE TABLE", {}, runExport},
    {"tables", "FILE", {}, runTables},
    {"query", "FILE TABLE COLUMN PATTERN", {}, runQuery},
    {"lookup", "DIR TEXT", {}, runLookup},
    {"decode", "TEXT", {}, runDecode},
};

std::string usage()
{
    std::string text = "usage:";
    const char *separator = " ";
    for (const Command &command : commands) {
        text += separator + std::string("quorvel-db ") + std::string(command.name) + " " +
                std::string(command.usage);
        separator = " | ";
    }
    return text + " (password: --password-file FILE or QUORVEL_DB_PASSWORD)";
}

// One line, whatever the message holds (file names may carry line breaks).
int report(std::string message)
{
    for (char &c : message) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    std::fprintf(stderr, "quorvel-db: %s\n", message.c_str());
    return 1;
}

CommandLine parse(const Command &command, int argc, char **argv)
{
    CommandLine commandLine;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--password-file") {
            if (i + 1 >= argc)
                throw ToolError("--password-file needs a file name");
            commandLine.passwordFile = argv[++i];
        } else if (argument.starts_with("--password-file=")) {
            commandLine.passwordFile = argument.substr(16);
        } else if (argument.starts_with("--password")) {
            throw ToolError("a password is never given on the command line; use --password-file FILE or the "
                            "environment variable QUORVEL_DB_PASSWORD");
        } else if (argument.starts_with("--")) {
            bool known = false;
            for (std::string_view flag : command.flags)
                known = known || argument == flag;
            if (!known)
                throw ToolError("unknown option " + argument + " for " + std::string(command.name));
            commandLine.flags.insert(argument);
        } else {
            commandLine.arguments.push_back(argument);
        }
    }
    return commandLine;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 2)
        return report(usage());
    const std::string name = argv[1];
    for (const Command &command : commands) {
        if (command.name != name)
            continue;
        try {
            return command.run(parse(command, argc, argv));
        } catch (const ToolError &error) {
            return report(error.what());
        } catch (const std::bad_alloc &) {
            return report("out of memory");
        } catch (const std::exception &error) {
            return report(error.what());
        }
    }
    return report("unknown command \"" + name + "\"; " + usage());
}
