// Calculated columns (Access 2010 and later). A value is stored behind a header, and its type is the
// column's "ResultType" property, kept with the table's other properties in its catalog row: the type
// byte of the column's descriptor is often another type (a money result under a double, a boolean under
// an integer).
//
// A property blob: "MR2\0" (Jet4 and later; Jet3, which has no calculated columns, differs), then
// chunks, each
//   u32 chunk length (these 6 bytes included), u16 chunk type
//   type 0x80    the property names: u16 byte length + UTF-16LE each
//   other types  one object's properties (0x00 the table's, 0x01 a column's): u32 length of the name part
//                (these 4 bytes included) holding u16 byte length + UTF-16LE object name, then values:
//                u16 value length (its header included), u8 DDL flag, u8 data type, u16 name index,
//                u16 data size, data
#include "ReaderInternal.h"

namespace adb::detail {

namespace {

constexpr uint16_t chunkNames = 0x80;
constexpr uint16_t chunkColumn = 0x01;

// A u16 byte length and that many bytes of UTF-16LE.
bool readName(text::ByteCursor &cursor, std::string &out)
{
    const size_t n = cursor.u16();
    const std::span<const uint8_t> bytes = cursor.take(n);
    if (!cursor.ok())
        return false;
    out.assign(text::maxUtf8ForJetText(n), '\0');
    out.resize(text::jetTextToUtf8(bytes.data(), n, out.data()));
    return true;
}

// One object's properties: its name, then the values; a "ResultType" of a column sets its result type.
bool readObjectChunk(text::ByteCursor chunk, uint16_t type, const std::vector<std::string> &names,
                     std::vector<ColumnDef> &columns, std::string &what)
{
    const uint32_t namePart = chunk.u32();
    if (!chunk.ok() || namePart < 4 || namePart - 4 > chunk.remaining()) {
        what = "a property block's name runs past its block";
        return false;
    }
    text::ByteCursor nameCursor(chunk.take(namePart - 4));
    std::string object;
    if (namePart > 6 && !readName(nameCursor, object)) {
        what = "a property block's name runs past its block";
        return false;
    }
    while (chunk.remaining() > 0) {
        const uint16_t valueLength = chunk.u16();
        if (!chunk.ok() || valueLength < 8 || valueLength - 2u > chunk.remaining()) {
            what = "a property value runs past its block";
            return false;
        }
        text::ByteCursor value(chunk.take(valueLength - 2u));
        value.take(2); // DDL flag, data type
        const uint16_t nameIndex = value.u16();
        const uint16_t dataSize = value.u16();
        const std::span<const uint8_t> data = value.take(dataSize);
        if (!value.ok()) {
            what = "a property value's data runs past the value";
            return false;
        }
        if (nameIndex >= names.size()) {
            what = "a property value names property " + std::to_string(nameIndex) + " of " +
                   std::to_string(names.size());
            return false;
        }
        if (type != chunkColumn || dataSize < 1 || !equalsIgnoringAsciiCase(names[nameIndex], "ResultType"))
            continue;
        for (ColumnDef &column : columns) {
            if (column.calculated && equalsIgnoringAsciiCase(column.name, object))
                column.resultType = data[0];
        }
    }
    return true;
}

} // namespace

bool applyResultTypes(const uint8_t *blob, size_t size, std::vector<ColumnDef> &columns, std::string &what)
{
    if (size == 0)
        return true;
    text::ByteCursor cursor(blob, size);
    const std::span<const uint8_t> magic = cursor.take(4);
    if (!cursor.ok() || std::memcmp(magic.data(), "MR2\0", 4) != 0) {
        what = "the table's properties do not start as properties do";
        return false;
    }
    std::vector<std::string> names;
    while (cursor.remaining() > 0) {
        const uint32_t length = cursor.u32();
        const uint16_t type = cursor.u16();
        if (!cursor.ok() || length < 6 || length - 6 > cursor.remaining()) {
            what = "a block of the table's properties runs past them";
            return false;
        }
        text::ByteCursor chunk(cursor.take(length - 6));
        if (type == chunkNames) {
            names.clear();
            while (chunk.remaining() > 0) {
                names.emplace_back();
                if (!readName(chunk, names.back())) {
                    what = "a property name runs past its block";
                    return false;
                }
            }
        } else if (!readObjectChunk(chunk, type, names, columns, what)) {
            return false;
        }
    }
    return true;
}

bool unwrapCalculated(const uint8_t *data, size_t size, const uint8_t *&value, size_t &valueSize,
                      std::string &what)
{
    if (size < calculatedHeader) {
        what = "its " + std::to_string(size) + " bytes are shorter than the " +
               std::to_string(calculatedHeader) + "-byte header of a calculated value";
        return false;
    }
    const uint32_t length = get32(data + calculatedLengthAt);
    if (length > size - calculatedHeader) {
        what = "its header claims " + std::to_string(length) + " bytes where " +
               std::to_string(size - calculatedHeader) + " follow";
        return false;
    }
    value = data + calculatedHeader;
    valueSize = length;
    return true;
}

} // namespace adb::detail
