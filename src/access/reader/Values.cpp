// Values: a field as the text AccessFile.h describes, calculated values unwrapped first.
#include "Rows.h"

#include "Render.h"

#include <algorithm>

namespace adb::detail {

namespace {

// The row loop's limits, checked after every value, keep a column within its 32-bit offsets: a value
// adds at most 3 times 16 MB to what the limit allows (code-page text may triple in UTF-8).
void appendText(const FileInfo &info, const uint8_t *data, size_t size, ColumnData &out)
{
    const bool jet3 = info.layout.jet3;
    const size_t room = jet3 ? text::maxUtf8ForCodePage(size) : text::maxUtf8ForJetText(size);
    char *dst = out.beginAppend(room);
    size_t n =
        jet3 ? text::codePageToUtf8(info.codePage, data, size, dst) : text::jetTextToUtf8(data, size, dst);
    out.commitAppend(n);
}

bool appendCalculated(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                      ColumnData &out, std::string &scratch, Error *error);

} // namespace

bool appendValue(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                 ColumnData &out, std::string &scratch, Error *error)
{
    if (col.calculated)
        return appendCalculated(reader, col, f, pg, claims, out, scratch, error);
    if (col.type == uint8_t(ColumnType::Bool)) {
        out.append(f.null ? "0" : "1");
        return true;
    }
    if (f.null) {
        out.appendNull();
        return true;
    }
    // A number in a variable-length slot holds its whole width, as in a fixed one.
    if (f.size < fixedSize(col.type, 0))
        return damaged(error, pg,
                       "column \"" + col.name + "\": a value of " + std::to_string(f.size) +
                           " bytes, too short for its type");
    char buffer[render::maxRendered];
    size_t n = 0;
    switch (ColumnType(col.type)) {
    case ColumnType::Text:
        appendText(reader.info(), f.data, f.size, out);
        return true;
    case ColumnType::Memo:
    case ColumnType::Ole: {
        if (f.size < longValueHeader)
            return damaged(error, pg,
                           "column \"" + col.name + "\": a memo or OLE value of " + std::to_string(f.size) +
                               " bytes, shorter than its 12-byte header");
        const uint8_t *data = nullptr;
        size_t size = 0;
        if (!reader.readLongValue(f, pg, claims, data, size, scratch, error))
            return false;
        if (col.type == uint8_t(ColumnType::Memo))
            appendText(reader.info(), data, size, out);
        else
            out.append(std::string_view(reinterpret_cast<const char *>(data), size));
        return true;
    }
    case ColumnType::Binary:
        out.append(std::string_view(reinterpret_cast<const char *>(f.data), f.size));
        return true;
    case ColumnType::Byte:
        n = render::renderUnsigned(f.data[0], buffer);
        break;
    case ColumnType::Int16:
        n = render::renderSigned(int16_t(get16(f.data)), buffer);
        break;
    case ColumnType::Int32:
    case ColumnType::Complex:
        n = render::renderSigned(int32_t(get32(f.data)), buffer);
        break;
    case ColumnType::Money:
        n = render::renderMoney(int64_t(get64(f.data)), buffer);
        break;
    case ColumnType::Float:
        n = render::renderFloat(getFloat(f.data), buffer);
        break;
    case ColumnType::Double:
        n = render::renderDouble(getDouble(f.data), buffer);
        break;
    case ColumnType::DateTime:
        n = render::renderDate(getDouble(f.data), buffer);
        break;
    case ColumnType::Guid:
        n = render::renderGuid(f.data, buffer);
        break;
    case ColumnType::Numeric:
        n = render::renderNumeric(f.data, col.scale, buffer);
        break;
    default:
        // A type this reader does not know keeps its raw bytes.
        out.append(std::string_view(reinterpret_cast<const char *>(f.data), f.size));
        return true;
    }
    out.append(std::string_view(buffer, n));
    return true;
}

namespace {

// A calculated decimal: u16 length of what follows it, u8 scale, u8 sign (non-zero: negative), then the
// magnitude in as few bytes as hold it, a multiple of 4 (at most 16): big-endian once its leading 4
// bytes (when not a multiple of 8) and then each 8 bytes are reversed. Rendered through the plain
// decimal's 17-byte form.
bool appendCalculatedNumeric(const ColumnDef &col, const uint8_t *value, size_t size, uint32_t pg,
                             ColumnData &out, Error *error)
{
    if (size < 4)
        return damaged(error, pg,
                       "calculated column \"" + col.name + "\": a decimal of " + std::to_string(size) +
                           " bytes, shorter than its 4-byte header");
    const size_t declared = get16(value);
    const size_t available = size - 4;
    size_t digits = declared > 2 ? declared - 2 : declared == 0 ? available : 0;
    digits = std::min<size_t>(digits / 4 * 4, 16);
    if (digits > available)
        return damaged(error, pg, "calculated column \"" + col.name + "\": a decimal runs past its value");
    uint8_t magnitude[16] = {};
    uint8_t *m = magnitude + 16 - digits;
    std::memcpy(m, value + 4, digits);
    size_t at = 0;
    if (digits % 8 != 0) {
        std::reverse(m, m + 4);
        at = 4;
    }
    for (; at < digits; at += 8)
        std::reverse(m + at, m + at + 8);
    uint8_t plain[17];
    plain[0] = value[3] != 0 ? 0x80 : 0x00;
    for (size_t w = 0; w < 4; ++w) {
        for (size_t k = 0; k < 4; ++k)
            plain[1 + 4 * w + k] = magnitude[4 * w + 3 - k];
    }
    char buffer[render::maxRendered];
    out.append(std::string_view(buffer, render::renderNumeric(plain, value[2], buffer)));
    return true;
}

// A calculated column's value, unwrapped from its header and read as its result type. A memo result is
// a long value whose bytes carry the header.
bool appendCalculated(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                      ColumnData &out, std::string &scratch, Error *error)
{
    if (f.null) {
        out.appendNull();
        return true;
    }
    const ColumnType result = ColumnType(col.resultType);
    const uint8_t *stored = f.data;
    size_t storedSize = f.size;
    if (result == ColumnType::Memo &&
        !reader.readLongValue(f, pg, claims, stored, storedSize, scratch, error))
        return false;
    const uint8_t *value = nullptr;
    size_t size = 0;
    std::string what;
    if (!unwrapCalculated(stored, storedSize, value, size, what))
        return damaged(error, pg, "calculated column \"" + col.name + "\": " + what);
    switch (result) {
    case ColumnType::Text:
    case ColumnType::Memo:
        appendText(reader.info(), value, size, out);
        return true;
    case ColumnType::Bool:
        if (size < 1)
            return damaged(error, pg, "calculated column \"" + col.name + "\": an empty boolean");
        out.append(value[0] != 0 ? "1" : "0");
        return true;
    case ColumnType::Numeric:
        return appendCalculatedNumeric(col, value, size, pg, out, error);
    case ColumnType::Ole:
    case ColumnType::Binary:
        out.append(std::string_view(reinterpret_cast<const char *>(value), size));
        return true;
    default:
        break;
    }
    const size_t needed = fixedSize(col.resultType, 0);
    if (size < needed)
        return damaged(error, pg,
                       "calculated column \"" + col.name + "\": a value of " + std::to_string(size) +
                           " bytes, too short for its type");
    ColumnDef plain; // without the name: no allocation per value
    plain.type = col.resultType;
    plain.scale = col.scale;
    return appendValue(reader, plain, Field{value, size, false}, pg, claims, out, scratch, error);
}

} // namespace

} // namespace adb::detail
