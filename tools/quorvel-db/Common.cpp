#include "Command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace quorveldb {

ToolError usageError(const char *form)
{
    return ToolError(QCoreApplication::translate("quorvel-db", "usage: %1")
                         .arg(QStringLiteral("quorvel-db ") + QString::fromUtf8(form)));
}

namespace {

// The system's reason in the language of the run where it is a common one.
QString reasonOf(int error)
{
    switch (error) {
    case ENOENT:
        return QCoreApplication::translate("quorvel-db", "no such file");
    case EACCES:
        return QCoreApplication::translate("quorvel-db", "permission denied");
    case EISDIR:
        return QCoreApplication::translate("quorvel-db", "is a folder");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

std::string readWholeFile(const std::string &path, const QString &what)
{
    // A folder opens as a stream and reads as nothing: an empty password, not an error, if let through.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw ToolError(QCoreApplication::translate("quorvel-db", "cannot read %1 %2: %3")
                            .arg(what, QString::fromStdString(path), reasonOf(EISDIR)));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ToolError(QCoreApplication::translate("quorvel-db", "cannot read %1 %2: %3")
                            .arg(what, QString::fromStdString(path), reasonOf(errno)));
    // Read straight into a string of the file's size (a large CSV is read once, not copied as it grows);
    // whatever the size did not tell (a pipe, a file still growing) is read after it.
    const std::uintmax_t size = std::filesystem::file_size(path, ignored);
    std::string content(ignored ? 0 : size_t(size), '\0');
    in.read(content.data(), std::streamsize(content.size()));
    content.resize(size_t(in.gcount()));
    char more[65536];
    while (in && in.read(more, sizeof more).gcount() > 0)
        content.append(more, size_t(in.gcount()));
    if (in.bad())
        throw ToolError(QCoreApplication::translate("quorvel-db", "cannot read %1 %2")
                            .arg(what, QString::fromStdString(path)));
    return content;
}

std::string password(const CommandLine &commandLine)
{
    if (commandLine.passwordFile) {
        std::string text = readWholeFile(*commandLine.passwordFile,
                                         QCoreApplication::translate("quorvel-db", "the password file"));
        if (text.ends_with("\r\n"))
            text.resize(text.size() - 2);
        else if (text.ends_with('\n'))
            text.pop_back();
        return text;
    }
    if (const char *fromEnvironment = std::getenv("QUORVEL_DB_PASSWORD"))
        return fromEnvironment;
    return {};
}

void writeOut(std::string_view data)
{
    if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
        throw ToolError(QCoreApplication::translate("quorvel-db", "cannot write the output"));
}

} // namespace quorveldb
