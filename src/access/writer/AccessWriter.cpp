// Jet4 writer. The file it makes holds what mdbtools, mdb-reader and our reader need and nothing more:
//
//   page 0               header (masked; password; page key)
//   page 1               usage maps of MSysObjects
//   page 2               MSysObjects definition
//   per user table       definition page(s), a page with its two usage maps, then its data pages with
//                        long-value (LVAL) pages in between, then usage bitmap pages when the table needs
//                        the page-list form of the usage map
//   last                 MSysObjects data pages (the catalog is written once every table's page is known)
//
// No indexes, and properties only for calculated columns (their result type and expression, which
// readers need): Access itself may want more than this (untested there).
#include "access/writer/AccessWriter.h"

#include "FileBuilder.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace adb {

using writer::FileBuilder;
using writer::FilePages;
using writer::PageSize;

std::optional<std::vector<uint8_t>> writeBytes(const std::vector<WriteTable> &tables,
                                               const WriteOptions &options, Error *error)
{
    FileBuilder builder(error);
    if (!builder.build(tables, options))
        return std::nullopt;
    FilePages &store = builder.pages();
    std::vector<uint8_t> bytes(size_t(store.count()) * PageSize);
    for (uint32_t n = 0; n < store.count(); ++n) {
        uint8_t *out = bytes.data() + size_t(n) * PageSize;
        std::memcpy(out, store.page(n), PageSize);
        if (n > 0 && builder.pageKey() != 0)
            writer::encodePage(out, n, builder.pageKey());
    }
    return bytes;
}

bool writeFile(const std::filesystem::path &path, const std::vector<WriteTable> &tables,
               const WriteOptions &options, Error *error)
{
    FileBuilder builder(error);
    if (!builder.build(tables, options))
        return false;
    auto ioError = [&](const std::string &message) {
        if (error)
            *error = writer::makeError(ErrorKind::Io, message);
        return false;
    };

    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", unsigned(random()), unsigned(random()));
    std::filesystem::path temp = path;
    temp += suffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return ioError("cannot create a file beside " + path.string());
        FilePages &store = builder.pages();
        std::vector<uint8_t> buffer(PageSize);
        for (uint32_t n = 0; n < store.count() && out; ++n) {
            std::memcpy(buffer.data(), store.page(n), PageSize);
            if (n > 0 && builder.pageKey() != 0)
                writer::encodePage(buffer.data(), n, builder.pageKey());
            out.write(reinterpret_cast<const char *>(buffer.data()), PageSize);
        }
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return ioError("cannot write " + path.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return ioError("cannot write " + path.string() + ": " + ec.message());
    }
    return true;
}

} // namespace adb
