// quorvel-db mine list|add|edit|remove|import|export: the user's own parts, in the store the program uses
// for an application directory (--dir DIR: its MyPartsDatabase, else its file by the rule of the info
// files), in a file named with --file FILE or in a shared book named with --server ADDRESS; mine
// init-server ADDRESS creates the shared book's tables. list and export print CSV; add prints the new part's
// id; edit and remove name a part by id and, with --version, the version the user last saw, so that a change
// made meanwhile is reported, not overwritten.
#include "Command.h"

#include "common/Settings.h"
#include "myparts/OpenPartStore.h"
#include "myparts/PartsCsv.h"
#include "myparts/PgPartStore.h"
#include "myparts/ServerAddress.h"
#include "myparts/SqlitePartStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <memory>

namespace quorveldb {
namespace {

using namespace myparts;

// The field options, each the column it fills.
struct FieldOption
{
    // Written with its two dashes, because `parse` in main.cpp stores each value under the
    // option's full spelling.
    const char *option;
    QString Part::*member;
};
// A new field needs its option here and in the value options of the `mine` entry in main.cpp, or
// `parse` refuses it before this table is looked at. --photo is not in the table, as its value
// names a file whose bytes are read, not the text to store.
const FieldOption fieldOptions[] = {
    {"--code", &Part::code},         {"--type", &Part::type},
    {"--function", &Part::function}, {"--description", &Part::description},
    {"--case", &Part::caseName},     {"--maker", &Part::maker},
    {"--pinout", &Part::pinout},     {"--sch", &Part::schematic},
    {"--st", &Part::caseDrawing},    {"--note", &Part::note},
};

// Gives the caller its own store, chosen by whichever of the three options was given. The
// `init-server` action does not come through here, since its address is a plain argument.
std::unique_ptr<PartStore> openStore(const CommandLine &commandLine)
{
    const auto dir = commandLine.values.find("--dir");
    const auto file = commandLine.values.find("--file");
    const auto server = commandLine.values.find("--server");
    const auto end = commandLine.values.end();
    // Each comparison counts as 0 or 1, so the sum is the number of places named: none gives 0,
    // --dir with --file gives 2, and both are refused.
    if ((dir != end) + (file != end) + (server != end) != 1)
        throw ToolError(QCoreApplication::translate("quorvel-db",
                                                    "mine needs one of --dir DIR (the program's application "
                                                    "directory), --file FILE or --server ADDRESS"));
    if (file != end)
        return std::make_unique<SqlitePartStore>(QString::fromStdString(file->second));
    if (server != end) {
        const QString address = QString::fromStdString(server->second);
        // Checked here so that a mistyped address is answered with the accepted forms. The address
        // passes through `withoutPassword` before it goes into the message.
        if (!isServerAddress(address))
            throw ToolError(QCoreApplication::translate("quorvel-db",
                                                        "--server takes a PostgreSQL address "
                                                        "(postgresql://..., postgres://... or service=...), "
                                                        "not %1")
                                .arg(withoutPassword(address)));
        return std::make_unique<PgPartStore>(address);
    }
    // The path is made absolute and ends in one slash before both calls below get it: --dir parts,
    // run in /srv, becomes /srv/parts/.
    const QString directory = QDir(QString::fromStdString(dir->second)).absolutePath() + u'/';
    return openPartStore(Settings::load(directory).myPartsDatabase, directory);
}

// A part's id or version.
int64_t positiveNumber(const std::string &text)
{
    bool ok = false;
    const qlonglong number = QString::fromStdString(text).toLongLong(&ok);
    // `ok` turns false for an empty text, for "12abc" and for a number too large for 64 bits; the
    // second test refuses "0" and "-3", which do convert.
    if (!ok || number <= 0)
        throw ToolError(QCoreApplication::translate("quorvel-db", "\"%1\" is not a whole number above 0")
                            .arg(QString::fromStdString(text)));
    return number;
}

// The fields the options give, over `part`; returns whether any was given.
bool applyFields(const CommandLine &commandLine, Part &part)
{
    bool any = false;
    // An option counts as given even when its value is empty: --note= stores an empty note, which
    // is how `edit` clears a field. Options left out do not touch the part.
    for (const FieldOption &field : fieldOptions) {
        if (const auto value = commandLine.values.find(field.option); value != commandLine.values.end()) {
            part.*field.member = QString::fromStdString(value->second);
            any = true;
        }
    }
    if (const auto photo = commandLine.values.find("--photo"); photo != commandLine.values.end()) {
        const std::string bytes =
            readWholeFile(photo->second, QCoreApplication::translate("quorvel-db", "the photo"));
        // Only the eight signature bytes that open a PNG file are compared; the picture itself is
        // not decoded.
        if (!std::string_view(bytes).starts_with("\x89PNG\r\n\x1a\n"))
            throw ToolError(QCoreApplication::translate("quorvel-db", "%1 is not a PNG picture")
                                .arg(QString::fromStdString(photo->second)));
        // This constructor copies the bytes, so the photo outlives the local string.
        part.photoPng = QByteArray(bytes.data(), qsizetype(bytes.size()));
        any = true;
    }
    // Handled after --photo, so with both given the part ends up without a photo.
    if (commandLine.flags.count("--no-photo")) {
        part.photoPng.clear();
        any = true;
    }
    return any;
}

// Returns only when the change was made. Either conflict becomes an exception, which `main` prints
// and turns into exit status 1.
void reportOutcome(const EditResult &result, int64_t id)
{
    // A conflict result may carry the part as it is now; where it does not, the message shows
    // version 0, a number `positiveNumber` would refuse as a --version.
    switch (result.outcome) {
    case EditResult::Outcome::Done:
        return;
    case EditResult::Outcome::ChangedMeanwhile:
        throw ToolError(
            QCoreApplication::translate("quorvel-db",
                                        "part %1 was changed meanwhile (now version %2); nothing was changed")
                .arg(id)
                .arg(result.current ? result.current->version : 0));
    case EditResult::Outcome::RemovedMeanwhile:
        throw ToolError(QCoreApplication::translate("quorvel-db", "part %1 was removed meanwhile").arg(id));
    }
}

// The version the user last saw (--version N), else the one stored now.
int64_t versionToChange(const CommandLine &commandLine, const Part &stored)
{
    // Without --version the number comes from the part read a moment ago, so only a change between
    // that read and the write can be noticed. With --version 3 the change is asked for against
    // version 3, even if version 5 is stored.
    const auto version = commandLine.values.find("--version");
    return version == commandLine.values.end() ? stored.version : positiveNumber(version->second);
}

// Throws for an unknown id, so `edit` and `remove` go on with a real part and need no check of
// their own.
Part storedPart(PartStore &store, int64_t id)
{
    std::optional<Part> part = store.find(id);
    if (!part)
        throw ToolError(QCoreApplication::translate("quorvel-db", "there is no part %1 in %2")
                            .arg(id)
                            .arg(store.location()));
    // The return type is `Part`, not the optional, so without the move the part would be copied
    // out of it.
    return std::move(*part);
}

// Takes `all()`, where `exportParts` takes `allWithPhotos()`.
int list(PartStore &store)
{
    writeOut(writePartsListing(store.all()).toStdString());
    return 0;
}

// Does not look at whether `applyFields` found anything, so refusing a part that lacks a needed
// field is left to the store.
int add(PartStore &store, const CommandLine &commandLine)
{
    Part part;
    part.origin = Origin::Typed;
    applyFields(commandLine, part);
    const Part stored = store.add(part);
    // The id is read from the part the store returns; the one passed in was never given an id.
    writeOut(std::to_string(stored.id) + '\n');
    return 0;
}

// Reads the stored part, lays the given fields over it and writes the whole part back, so the
// fields not named keep their values.
int edit(PartStore &store, const CommandLine &commandLine)
{
    const int64_t id = positiveNumber(commandLine.arguments[1]);
    Part part = storedPart(store, id);
    // The version goes into the part before `update`, which has nothing else to tell it what the
    // user last saw. With version 5 stored and --version 4 given, the part goes out as version 4
    // and the conflict comes back through `reportOutcome`.
    part.version = versionToChange(commandLine, part);
    if (!applyFields(commandLine, part))
        throw ToolError(QCoreApplication::translate("quorvel-db", "edit names no field to change"));
    reportOutcome(store.update(part), id);
    return 0;
}

// Looks the part up first, so that an id that does not exist is answered with "there is no part"
// and not as removed meanwhile. The lookup also supplies the version when --version is left out.
int remove(PartStore &store, const CommandLine &commandLine)
{
    const int64_t id = positiveNumber(commandLine.arguments[1]);
    const Part part = storedPart(store, id);
    reportOutcome(store.remove(id, versionToChange(commandLine, part)), id);
    return 0;
}

int import(PartStore &store, const CommandLine &commandLine)
{
    const std::string &csvPath = commandLine.arguments[1];
    // The byte array below points into this string without copying it, so the string must stay
    // alive and unchanged for as long as `rows` is read.
    const std::string text =
        readWholeFile(csvPath, QCoreApplication::translate("quorvel-db", "the CSV file"));
    // Each row is stored as it is read; a bad one rolls the whole import back.
    const QByteArray csv = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    PartsCsvRows rows(csv);
    const bool dryRun = commandLine.flags.count("--dry-run") > 0;
    const ImportResult result = store.import(rows, dryRun);
    // The store pulls the rows while it imports, so the bad lines are known only once `import` has
    // returned. This test must come before the summary, or counts would be printed for an import
    // that was rolled back.
    if (rows.failed()) {
        const std::vector<CsvProblem> &problems = rows.problems();
        // One line, as every error: the first bad lines, then how many more.
        constexpr size_t shown = 10;
        QStringList lines;
        // With 13 bad lines the message holds the first 10 and then "3 more bad lines"; with
        // exactly 10 there is no closing count.
        for (size_t i = 0; i < problems.size() && i < shown; ++i)
            lines << QCoreApplication::translate("quorvel-db", "line %1: %2")
                         .arg(qulonglong(problems[i].line))
                         .arg(problems[i].message);
        if (problems.size() > shown)
            lines << QCoreApplication::translate("quorvel-db", "%1 more bad lines")
                         .arg(qulonglong(problems.size() - shown));
        // Both texts go in with one `arg` call. With two calls, a "%2" inside the file name would
        // be taken for the second place.
        throw ToolError(QCoreApplication::translate("quorvel-db", "%1: nothing imported; %2")
                            .arg(QString::fromStdString(csvPath), lines.join(QStringLiteral("; "))));
    }
    const QString summary =
        dryRun ? QCoreApplication::translate("quorvel-db", "dry run: %1 parts would be added, %2 identical "
                                                           "to stored parts skipped; nothing stored")
               : QCoreApplication::translate("quorvel-db",
                                             "%1 parts added, %2 identical to stored parts skipped");
    writeOut((summary.arg(result.added).arg(result.identical) + u'\n').toStdString());
    return 0;
}

// Creating the store object is all the work done here: its constructor connects and prepares the
// tables, and the rest only words the result. --dir, --file and --server are not consulted.
int initServer(const std::string &address)
{
    const QString text = QString::fromStdString(address);
    if (!isServerAddress(text))
        throw ToolError(QCoreApplication::translate(
                            "quorvel-db", "init-server takes a PostgreSQL address "
                                          "(postgresql://..., postgres://... or service=...), not %1")
                            .arg(withoutPassword(text)));
    const PgPartStore store(text);
    // A user who may only read still gets exit status 0; just the wording differs.
    const QString done =
        store.readOnly()
            ? QCoreApplication::translate("quorvel-db",
                                          "the shared book at %1 is ready (schema %2); this user "
                                          "may only read it")
            : QCoreApplication::translate("quorvel-db", "the shared book at %1 is ready (schema %2)");
    writeOut((done.arg(store.location()).arg(PgPartStore::kSchemaVersion) + u'\n').toStdString());
    return 0;
}

// The action itself is the first argument, so a count of 1 means that no file was named and the
// CSV goes to standard output.
int exportParts(PartStore &store, const CommandLine &commandLine)
{
    const QByteArray csv = writePartsCsv(store.allWithPhotos());
    if (commandLine.arguments.size() == 1) {
        writeOut(csv.toStdString());
        return 0;
    }
    // Whole or not at all: an existing file is replaced only once the new one is complete.
    const QString path = QString::fromStdString(commandLine.arguments[1]);
    QSaveFile file(path);
    // The three steps run in this order and stop at the first that fails, a short write included.
    // `commit` is then not reached, and QSaveFile drops its temporary file when it is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
        throw ToolError(
            QCoreApplication::translate("quorvel-db", "cannot write %1: %2").arg(path, file.errorString()));
    return 0;
}

} // namespace

int runMine(const CommandLine &commandLine)
{
    const std::vector<std::string> &arguments = commandLine.arguments;
    const std::string action = arguments.empty() ? std::string() : arguments[0];
    const size_t count = arguments.size();
    // The count includes the action: "edit 7" has 2 and "edit" alone has 1. The functions called
    // below read `arguments[1]` without a check, so a new action needs its count here. With no
    // arguments the action is empty and matches nothing.
    const bool fits = (action == "list" && count == 1) || (action == "add" && count == 1) ||
                      (action == "edit" && count == 2) || (action == "remove" && count == 2) ||
                      (action == "import" && count == 2) || (action == "export" && count <= 2) ||
                      (action == "init-server" && count == 2);
    if (!fits)
        throw usageError((std::string("mine ") + kMineForms).c_str());
    try {
        // Must come before `openStore`, which would demand one of --dir, --file and --server.
        if (action == "init-server")
            return initServer(arguments[1]);
        const std::unique_ptr<PartStore> store = openStore(commandLine);
        if (action == "list")
            return list(*store);
        if (action == "add")
            return add(*store, commandLine);
        if (action == "edit")
            return edit(*store, commandLine);
        if (action == "remove")
            return remove(*store, commandLine);
        if (action == "import")
            return import(*store, commandLine);
        // After the form check and the tests above, the only action left is `export`.
        return exportParts(*store, commandLine);
    } catch (const MyPartsError &error) {
        // Errors from opening the store and from working with it both arrive here and leave as the
        // `ToolError` that `main` prints.
        throw ToolError(error.message());
    }
}

} // namespace quorveldb
