#include "Command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorveldb {

std::string readWholeFile(const std::string &path, std::string_view what)
{
    // A folder opens as a stream and reads as nothing: an empty password, not an error, if let through.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw ToolError("cannot read " + std::string(what) + " " + path + ": is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ToolError("cannot read " + std::string(what) + " " + path + ": " + std::strerror(errno));
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw ToolError("cannot read " + std::string(what) + " " + path);
    return std::move(content).str();
}

std::string password(const CommandLine &commandLine)
{
    if (commandLine.passwordFile) {
        std::string text = readWholeFile(*commandLine.passwordFile, "password file");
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
        throw ToolError("cannot write the output");
}

} // namespace quorveldb
