// quorvel-db: packs CSV files into an Access-format data file, lists its tables, exports a table as CSV,
// finds rows with the program's own LIKE, ranks the candidates of a misread marking, reads value codes and
// reads markings from photos, and keeps the user's own parts.
// A subcommand is a function in its own file; add it to `commands` below.
#include "Command.h"

#include "common/Language.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#ifdef QUORVEL_LIVE_VIEW
#include "photo/LiveSource.h"

#include <QGuiApplication>
#endif

#ifndef QUORVEL_VERSION
// Must be a string literal, because --version joins it to its neighbours at compile time.
#define QUORVEL_VERSION "0.0.0.0"
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace quorveldb;

// `main` finds the entry by name, and `parse` accepts only the options the entry lists: flags in
// the third place, options that take a value in the last. --password-file and --lang work for
// every command and so are not listed. The order here is the order in the usage line and in the
// help.
const Command commands[] = {
    {"pack", "OUTPUT TABLE CSV [TABLE CSV ...] [--encode]", {"--encode"}, runPack},
    {"export", "FILE TABLE", {}, runExport},
    {"tables", "FILE", {}, runTables},
    {"query", "FILE TABLE COLUMN PATTERN", {}, runQuery},
    {"lookup", "DIR TEXT", {}, runLookup},
    {"decode", "TEXT", {}, runDecode},
    {"ocr", "IMAGE [--box X,Y,W,H] | --video FILE [--box X,Y,W,H]", {}, runOcr, {"--box", "--video"}},
    {"mine",
     kMineForms,
     {"--dry-run", "--no-photo"},
     runMine,
     {"--dir", "--file", "--server", "--code", "--type", "--function", "--description", "--case", "--maker",
      "--pinout", "--sch", "--st", "--note", "--photo", "--version"}},
    {"package", "NAME|SIZE", {}, runPackage},
};

// Puts every form on one line, since it is printed through `report` when the command is missing or
// unknown.
QString usage()
{
    QStringList forms;
    for (const Command &command : commands)
        forms << QStringLiteral("quorvel-db %1 %2")
                     .arg(QLatin1String(command.name), QLatin1String(command.usage));
    return QCoreApplication::translate("quorvel-db",
                                       "usage: %1 (password: --password-file FILE or QUORVEL_DB_PASSWORD)")
        .arg(forms.join(QStringLiteral(" | ")));
}

// The whole help, for --help: every form, where the password comes from, what the exit status says.
QString help()
{
    QString text = QCoreApplication::translate("quorvel-db", "Usage:") + u'\n';
    // The forms come from the table, so a new command shows up here by itself; the paragraphs
    // further down are written by hand and have to be extended with it.
    for (const Command &command : commands)
        text += QStringLiteral("  quorvel-db %1 %2\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.usage));
    text += QStringLiteral("  quorvel-db --help | --version\n\n");
    text += QCoreApplication::translate(
        "quorvel-db",
        "  package prints, as CSV, the rows of the package table for a package name or alias (letter case,\n"
        "          blanks and dashes ignored) or for a measured body size in mm (\"2.9x1.3\", either way "
        "round,\n"
        "          within 0.15 mm or 8 %, whichever is larger)\n");
    // Translations are looked up by the English text itself. After a change of even one character
    // here, the block appears in English until its translation entry is changed to match.
    text += QCoreApplication::translate(
        "quorvel-db",
        "  pack    packs CSV files (UTF-8, header line) into a new Access-format data file, one table each;\n"
        "          --encode also RC4-encodes its pages\n"
        "  export  prints a table as CSV\n"
        "  tables  lists the user tables, one a line\n"
        "  query   prints, as CSV, the rows whose COLUMN matches PATTERN under the program's LIKE\n"
        "          (% any run, _ one character, [abc] [a-z] [!abc] classes, letter case ignored)\n"
        "  lookup  prints, as CSV best first, the components of DIR/data.kzx a possibly misread marking may\n"
        "          stand for, with the rank of each: 1 the text itself, 2 and 3 one or two look-alike\n"
        "          characters, 4 read upside down, 5 a plant or date letter or a date word beside the code\n"
        "          left out, 6 the start of a code, 7 one character wrong, missing or extra;\n"
        "          the password is DIR/settings.ini's\n"
        "  decode  reads TEXT as a resistor, capacitor or inductor value code (a capacitor code with its\n"
        "          tolerance letter, 103K; a value with a decimal point, 4.7k): kind, value and rule,\n"
        "          tab-separated\n"
        "  ocr     reads a part's marking from a photo: up to five readings best first, one a line,\n"
        "          text<TAB>confidence (0 to 100)<TAB>turn (0, 90, 180 or 270 degrees clockwise); nothing\n"
        "          when nothing was read; --box limits the reading to that rectangle of the image's pixels;\n"
        "          --video reads a video file (H.264 in MP4, MJPEG in AVI ...) as the live view reads a "
        "camera:\n"
        "          one line seconds<TAB>text<TAB>confidence each time the steady reading changes (the code\n"
        "          that at least 3 of the last 5 frames read), nothing when none was steady\n"
        "  mine    the user's own parts, in DIR's my-parts.sqlite (where the program keeps them for the\n"
        "          application directory DIR) or in FILE:\n"
        "            list           prints every part as CSV, id and version first\n"
        "            add            adds a part from --code (required), --type, --function, --description,\n"
        "                           --case, --maker, --pinout, --sch, --st, --note, --photo PNG; prints its "
        "id\n"
        "            edit ID        changes the fields given (--no-photo drops the photo)\n"
        "            remove ID      removes the part\n"
        "            import CSV     adds the parts of a CSV file (the form pack reads, or export's), all or\n"
        "                           none; rows identical to stored parts are skipped; --dry-run stores "
        "nothing\n"
        "            export [CSV]   writes every field, photos included, as CSV (standard output without "
        "CSV)\n"
        "          edit and remove with --version N change nothing if the part is no longer at version N\n"
        "\n"
        "The password (at most 20 characters, letter case counts) comes from --password-file FILE (the\n"
        "file's content, one trailing line break dropped), else from the environment variable\n"
        "QUORVEL_DB_PASSWORD, never from a plain argument.\n"
        "Exit status: 0 on success, 1 on any error (one line on standard error).\n"
        "Language: --lang zh or --lang en, else the locale (LC_ALL, LC_MESSAGES, LANG): Chinese for zh_*,\n"
        "English for any other.\n");
    // The shared book of parts, a paragraph of its own.
    text += u'\n' + QCoreApplication::translate(
                        "quorvel-db",
                        "A workshop's shared book of parts: MyPartsDatabase=ADDRESS in DIR/settings.ini "
                        "(section [Settings]) or mine\n"
                        "--server ADDRESS keeps the user's parts on a PostgreSQL server instead of "
                        "my-parts.sqlite; ADDRESS is a\n"
                        "libpq URI (postgresql://user@host/db?sslmode=verify-full) or service=NAME. Its "
                        "password goes in\n"
                        "~/.pgpass, PGPASSFILE or the service file, never in ADDRESS. mine init-server "
                        "ADDRESS creates its\n"
                        "tables. With the server away, lookup answers from the data files and says so on "
                        "standard error.\n");
    return text;
}

// One line, whatever the message holds (file names may carry line breaks).
int report(const QString &text)
{
    std::string message = text.toStdString();
    // The text is UTF-8, where bytes below 0x80 stand only for themselves, so replacing single
    // bytes cannot break a Chinese character.
    for (char &c : message) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    // The message is passed as an argument, not as the format, so a percent sign in a file name is
    // printed as it stands.
    std::fprintf(stderr, "quorvel-db: %s\n", message.c_str());
    // Returning the status lets `main` end with `return report(...)`.
    return 1;
}

// The option with a value that argument gives ("--box" or "--box=..."), or null.
const std::string_view *valueOption(const Command &command, const std::string &argument)
{
    for (const std::string_view &option : command.valueOptions) {
        // After the name there must be nothing or an equals sign: "--file" and "--file=x" match
        // the option --file, while "--files=x" does not, as an "s" stands where the sign should
        // be.
        if (argument == option || (argument.starts_with(option) && argument.size() > option.size() &&
                                   argument[option.size()] == '='))
            return &option;
    }
    return nullptr;
}

// Sorts what follows the command into the password file, the options with values, the flags and
// the plain arguments. The order of the tests matters: the two --password-file forms come before
// the general --password test, which would otherwise catch them, and that one comes before the
// tests whose messages repeat part of the argument.
CommandLine parse(const Command &command, int argc, char **argv)
{
    CommandLine commandLine;
    // Index 0 is the program and 1 the command; `main` has already taken --lang out.
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--password-file") {
            if (i + 1 >= argc)
                throw ToolError(
                    QCoreApplication::translate("quorvel-db", "--password-file needs a file name"));
            commandLine.passwordFile = argv[++i];
        } else if (argument.starts_with("--password-file=")) {
            // 16 is the length of "--password-file=".
            commandLine.passwordFile = argument.substr(16);
        } else if (argument.starts_with("--password")) {
            // Catches --password, --password=x and any other word that begins so. The argument is
            // not repeated in the message, as it may hold the password.
            throw ToolError(QCoreApplication::translate(
                "quorvel-db", "a password is never given on the command line; use --password-file FILE "
                              "or the environment variable QUORVEL_DB_PASSWORD"));
        } else if (const std::string_view *option = valueOption(command, argument)) {
            const std::string key(*option);
            if (argument.size() > key.size()) {
                // Skips the name and the equals sign: for "--box=1,2,3,4" the key has 5 characters
                // and the value starts at 6. "--note=" gives an empty value, which still counts as
                // given.
                commandLine.values[key] = argument.substr(key.size() + 1);
            } else {
                if (i + 1 >= argc)
                    throw ToolError(QCoreApplication::translate("quorvel-db", "%1 needs a value")
                                        .arg(QString::fromStdString(key)));
                // The next argument is taken whatever it looks like, even if it begins with
                // dashes. When an option is repeated, the last value stays.
                commandLine.values[key] = argv[++i];
            }
        } else if (argument.starts_with("--")) {
            // A flag has to match as a whole, so "--encode=1" is refused like an unknown option.
            bool known = false;
            for (std::string_view flag : command.flags)
                known = known || argument == flag;
            // The name only: what follows '=' may be a password typed where it does not belong.
            if (!known)
                throw ToolError(QCoreApplication::translate("quorvel-db", "unknown option %1 for %2")
                                    .arg(QString::fromStdString(argument.substr(0, argument.find('='))),
                                         QLatin1String(command.name)));
            commandLine.flags.insert(argument);
        } else {
            // Whatever does not begin with two dashes lands here in its order, so "-5" is a plain
            // argument too.
            commandLine.arguments.push_back(argument);
        }
    }
    return commandLine;
}

// Takes --lang LANGUAGE (or --lang=LANGUAGE) out of the arguments, wherever it stands.
std::optional<QString> takeLanguage(std::vector<char *> &arguments)
{
    std::optional<QString> chosen;
    // The index moves on only when nothing was erased, because after an erase the next argument
    // has slid into place `i`. Should the option be given twice, the later one counts.
    for (size_t i = 1; i < arguments.size();) {
        const std::string_view argument = arguments[i];
        // A --lang at the very end, with no value after it, is left where it is, so that it is
        // refused later as an unknown option or command.
        if (argument == "--lang" && i + 1 < arguments.size()) {
            chosen = QString::fromLocal8Bit(arguments[i + 1]);
            arguments.erase(arguments.begin() + std::ptrdiff_t(i), arguments.begin() + std::ptrdiff_t(i) + 2);
        } else if (argument.starts_with("--lang=")) {
            // 7 is the length of "--lang=".
            chosen = QString::fromLocal8Bit(arguments[i] + 7);
            arguments.erase(arguments.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    return chosen;
}

#ifdef QUORVEL_LIVE_VIEW
// Playing a video takes the media library, which needs a GUI application (with no window shown): the
// offscreen platform, so the tool runs without a display. Every other form keeps the plain core.
bool playsVideo(int argc, char **argv)
{
    if (argc < 2 || std::string_view(argv[1]) != "ocr")
        return false;
    for (int i = 2; i < argc; ++i) {
        // Matching the beginning covers both "--video FILE" and "--video=FILE". A longer word
        // matches as well, but `parse` refuses it afterwards.
        if (std::string_view(argv[i]).starts_with("--video"))
            return true;
    }
    return false;
}
#endif

// `argc` is taken by reference because Qt keeps a reference to it for the life of the application;
// a copy would be gone once this function returns.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
#ifdef QUORVEL_LIVE_VIEW
    if (playsVideo(argc, argv)) {
        // The platform, the media back-end and the message handler are all set before the
        // application object exists: Qt picks the platform plugin while constructing it, and
        // warnings raised there should already be swallowed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        chooseMediaBackend();
        // Qt's warnings about the missing display session and the media plugin's debugging are no concern
        // of the tool's user; its own messages do not go through Qt's.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // In text mode Windows would write each "\n" as "\r\n" and so change the bytes of the CSV
    // output.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::unique_ptr<QCoreApplication> owner = makeApplication(argc, argv);
    QCoreApplication &application = *owner;
    // Copied after the application is made, since Qt may take the options it handles itself out of
    // `argc` and `argv`. The vector holds only pointers; the strings stay where they were.
    std::vector<char *> arguments(argv, argv + argc);
    const std::optional<QString> languageArgument = takeLanguage(arguments);
    const std::optional<Language> language =
        languageArgument ? parseLanguage(*languageArgument) : std::nullopt;
    // Translations go in before a bad --lang is reported, so that this message too appears in the
    // system's language. A --lang value that `parseLanguage` does not know leaves `language`
    // empty, like no option at all, and `languageArgument` tells the two cases apart.
    installTranslations(application, language.value_or(systemLanguage()));
    if (languageArgument && !language)
        return report(QCoreApplication::translate("quorvel-db", "--lang takes zh or en, not \"%1\"")
                          .arg(*languageArgument));
    // From here on both names refer to the shortened list: "quorvel-db --lang en tables f" goes
    // from 5 arguments to 3, with the command at index 1. The vector has no closing null pointer
    // as the original `argv` has, so loops must go by `argc`.
    argc = int(arguments.size());
    argv = arguments.data();

    // A missing command is an error, with the usage on standard error and status 1, whereas --help
    // prints to standard output and ends with 0.
    if (argc < 2)
        return report(usage());
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        std::fputs(help().toStdString().c_str(), stdout);
        // Output is buffered, so a full disk or a closed pipe may show only at the flush; its
        // result therefore decides the exit status.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (name == "--version") {
        std::fputs("quorvel-db " QUORVEL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    for (const Command &command : commands) {
        if (command.name != name)
            continue;
        try {
            // `parse` runs inside the try block, so a wrong option is reported in the same way as
            // a failure of the command itself.
            return command.run(parse(command, argc, argv));
        } catch (const ToolError &error) {
            return report(QString::fromStdString(error.what()));
        } catch (const std::bad_alloc &) {
            // `std::bad_alloc` is a `std::exception` too, so its handler has to stand before the
            // general one, or the user would get the library's own untranslated text.
            return report(QCoreApplication::translate("quorvel-db", "out of memory"));
        } catch (const std::exception &error) {
            // The last resort for exceptions of the standard library; uncaught, they would end the
            // program without its one-line message.
            return report(QString::fromStdString(error.what()));
        }
    }
    // Reached only when no entry bears the name. Name and usage go in with one `arg` call, so a
    // "%2" typed as the command is printed as typed.
    return report(QCoreApplication::translate("quorvel-db", "unknown command \"%1\"; %2")
                      .arg(QString::fromStdString(name), usage()));
}
