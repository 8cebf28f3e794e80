#include "csv/Csv.h"

#include "access/text/Utf8.h"

#include <algorithm>
#include <cstdint>

// Marks a text for the translation tools (lupdate reads the name), without Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace csv {
namespace {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (or a NUL), or npos.
size_t firstBadByte(std::string_view text)
{
    return std::min(adb::utf8::firstInvalid(text), text.find('\0'));
}

size_t lineOf(std::string_view text, size_t offset)
{
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

} // namespace

std::string CsvError::message() const
{
    std::string out = "line " + std::to_string(line) + ": ";
    for (const char *c = text; *c; ++c) {
        if (c[0] == '%' && (c[1] == '1' || c[1] == '2') && size_t(c[1] - '1') < values.size())
            out += values[size_t(*++c - '1')];
        else
            out += *c;
    }
    return out;
}

std::optional<CsvTable> parseCsv(std::string_view text, std::string *error)
{
    CsvError csvError;
    auto table = parseCsv(text, &csvError);
    if (!table && error)
        *error = csvError.message();
    return table;
}

std::optional<CsvTable> parseCsv(std::string_view text, CsvError *error)
{
    auto fail = [&](size_t line, const char *message,
                    std::vector<std::string> values = {}) -> std::optional<CsvTable> {
        if (error)
            *error = {line, message, std::move(values)};
        return std::nullopt;
    };
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (const size_t bad = firstBadByte(text); bad != std::string_view::npos)
        return fail(lineOf(text, bad), text[bad] == 0 ? QT_TRANSLATE_NOOP("csv", "NUL character")
                                                      : QT_TRANSLATE_NOOP("csv", "not valid UTF-8"));
    if (text.empty())
        return fail(1, QT_TRANSLATE_NOOP("csv", "no header line"));

    CsvTable table;
    std::vector<std::optional<std::string>> record;
    size_t line = 1;
    size_t i = 0;
    const size_t n = text.size();
    bool header = true;
    while (i < n) {
        const size_t recordLine = line;
        record.clear();
        for (;;) {
            // One field, then the comma or line end after it.
            if (i < n && text[i] == '"') {
                const size_t openLine = line;
                std::string value;
                ++i;
                for (;;) {
                    const size_t quote = text.find('"', i);
                    if (quote == std::string_view::npos)
                        return fail(openLine, QT_TRANSLATE_NOOP("csv", "quoted field is not closed"));
                    for (size_t k = i; k < quote; ++k)
                        line += text[k] == '\n' ? 1 : 0;
                    value.append(text.substr(i, quote - i));
                    i = quote + 1;
                    if (i < n && text[i] == '"') {
                        value.push_back('"');
                        ++i;
                        continue;
                    }
                    break;
                }
                record.emplace_back(std::move(value));
                if (i < n && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n'))
                    return fail(line, QT_TRANSLATE_NOOP("csv", "unexpected text after a closing quote"));
            } else {
                size_t end = i;
                while (end < n && text[end] != ',' && text[end] != '\n' &&
                       !(text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')) {
                    if (text[end] == '"')
                        return fail(line, QT_TRANSLATE_NOOP("csv", "quote inside an unquoted field"));
                    ++end;
                }
                if (end == i)
                    record.emplace_back(std::nullopt);
                else
                    record.emplace_back(std::string(text.substr(i, end - i)));
                i = end;
            }
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < n)
                i += text[i] == '\r' ? 2 : 1;
            ++line;
            break;
        }
        if (header) {
            for (const auto &name : record) {
                if (!name)
                    return fail(recordLine, QT_TRANSLATE_NOOP("csv", "empty column name in the header"));
                table.header.push_back(*name);
            }
            header = false;
        } else {
            if (record.size() != table.header.size())
                return fail(recordLine, QT_TRANSLATE_NOOP("csv", "%1 fields where the header has %2"),
                            {std::to_string(record.size()), std::to_string(table.header.size())});
            table.rows.push_back(std::move(record));
            table.rowLines.push_back(recordLine);
        }
    }
    return table;
}

} // namespace csv
