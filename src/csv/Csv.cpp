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

CsvReader::CsvReader(std::string_view text) : text_(text)
{
    if (text_.starts_with("\xEF\xBB\xBF"))
        text_.remove_prefix(3);
    if (const size_t bad = firstBadByte(text_); bad != std::string_view::npos)
        badText_ = {lineOf(text_, bad),
                    text_[bad] == 0 ? QT_TRANSLATE_NOOP("csv", "NUL character")
                                    : QT_TRANSLATE_NOOP("csv", "not valid UTF-8"),
                    {}};
    else if (text_.empty())
        badText_ = {1, QT_TRANSLATE_NOOP("csv", "no header line"), {}};
}

bool CsvReader::fail(CsvError *error, size_t line, const char *message, std::vector<std::string> values)
{
    failed_ = true;
    if (error)
        *error = {line, message, std::move(values)};
    return false;
}

std::optional<std::vector<std::string>> CsvReader::header(CsvError *error)
{
    if (*badText_.text) {
        fail(error, badText_.line, badText_.text);
        return std::nullopt;
    }
    std::vector<Field> fields;
    if (!readRecord(fields, error))
        return std::nullopt;
    std::vector<std::string> names;
    for (const Field &name : fields) {
        if (!name) {
            fail(error, 1, QT_TRANSLATE_NOOP("csv", "empty column name in the header"));
            return std::nullopt;
        }
        names.emplace_back(*name);
    }
    columns_ = names.size();
    return names;
}

size_t CsvReader::linesLeft() const
{
    const std::string_view rest = text_.substr(std::min(pos_, text_.size()));
    return size_t(std::count(rest.begin(), rest.end(), '\n')) + 1;
}

bool CsvReader::next(std::vector<Field> &fields, size_t &line, CsvError *error)
{
    if (failed_ || pos_ >= text_.size())
        return false;
    line = line_;
    if (!readRecord(fields, error))
        return false;
    if (fields.size() != columns_)
        return fail(error, line, QT_TRANSLATE_NOOP("csv", "%1 fields where the header has %2"),
                    {std::to_string(fields.size()), std::to_string(columns_)});
    return true;
}

bool CsvReader::readRecord(std::vector<Field> &fields, CsvError *error)
{
    const std::string_view text = text_;
    const size_t n = text.size();
    size_t i = pos_;
    fields.clear();
    unquotedUsed_ = 0;
    const auto endsLine = [&](size_t at) {
        return text[at] == '\n' || (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n');
    };
    for (;;) {
        // One field, then the comma or line end after it.
        if (i < n && text[i] == '"') {
            const size_t openLine = line_;
            ++i;
            size_t quote = text.find('"', i);
            if (quote == std::string_view::npos)
                return fail(error, openLine, QT_TRANSLATE_NOOP("csv", "quoted field is not closed"));
            std::string_view value = text.substr(i, quote - i);
            if (quote + 1 < n && text[quote + 1] == '"') {
                // Doubled quotes: the field is unquoted into storage of its own.
                if (unquotedUsed_ == unquoted_.size())
                    unquoted_.emplace_back();
                std::string &copy = unquoted_[unquotedUsed_++];
                copy.assign(value);
                for (;;) {
                    copy.push_back('"');
                    i = quote + 2;
                    quote = text.find('"', i);
                    if (quote == std::string_view::npos)
                        return fail(error, openLine, QT_TRANSLATE_NOOP("csv", "quoted field is not closed"));
                    copy.append(text.substr(i, quote - i));
                    if (!(quote + 1 < n && text[quote + 1] == '"'))
                        break;
                }
                value = copy;
            }
            for (size_t k = pos_; k < quote; ++k)
                line_ += text[k] == '\n' ? 1 : 0;
            pos_ = quote;
            i = quote + 1;
            fields.emplace_back(value);
            if (i < n && text[i] != ',' && !endsLine(i))
                return fail(error, line_, QT_TRANSLATE_NOOP("csv", "unexpected text after a closing quote"));
        } else {
            size_t end = i;
            while (end < n && text[end] != ',' && !endsLine(end)) {
                if (text[end] == '"')
                    return fail(error, line_, QT_TRANSLATE_NOOP("csv", "quote inside an unquoted field"));
                ++end;
            }
            if (end == i)
                fields.emplace_back(std::nullopt);
            else
                fields.emplace_back(text.substr(i, end - i));
            i = end;
        }
        pos_ = i;
        if (i < n && text[i] == ',') {
            ++i;
            continue;
        }
        if (i < n)
            i += text[i] == '\r' ? 2 : 1;
        pos_ = i;
        ++line_;
        return true;
    }
}

std::optional<CsvTable> parseCsv(std::string_view text, CsvError *error)
{
    CsvReader reader(text);
    CsvTable table;
    auto header = reader.header(error);
    if (!header)
        return std::nullopt;
    table.header = std::move(*header);
    std::vector<CsvReader::Field> fields;
    size_t line = 0;
    CsvError fault;
    while (reader.next(fields, line, &fault)) {
        auto &row = table.rows.emplace_back();
        row.reserve(fields.size());
        for (const CsvReader::Field &field : fields)
            row.emplace_back(field ? std::optional<std::string>(*field) : std::nullopt);
        table.rowLines.push_back(line);
    }
    if (*fault.text) {
        if (error)
            *error = std::move(fault);
        return std::nullopt;
    }
    return table;
}

} // namespace csv
