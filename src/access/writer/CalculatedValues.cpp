/*
 * Turns the textual result of a calculated column into its stored bytes, and builds the property
 * blob that carries the columns' result types and expressions. A stored value is a zeroed header,
 * the value itself and a zeroed trailer, with the length patched in once the value is known. Bad
 * input is reported as a message fragment for the caller to complete, and nullptr means success.
 */
#include "WriterInternal.h"

#include "access/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace adb::writer {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date, counted in 400-year eras from 0000-03-01 so that
// a leap day ends its year.
int64_t daysFromEpoch(int64_t year, int64_t month, int64_t day)
{
    // January and February belong to the year before, so 1900-01-01 is counted in year 1899.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400; // years here are at least 1899
    const int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61, 92
    // and so on.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 is the count for 1970-01-01 itself, which therefore gives
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" as days since 1899-12-30, the format's date.
bool parseDate(std::string_view text, double &days)
{
    auto number = [&](size_t at, size_t digits, int64_t &value) {
        if (at + digits > text.size())
            return false;
        value = 0;
        for (size_t k = at; k < at + digits; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return false;
            value = value * 10 + (text[k] - '0');
        }
        return true;
    };
    int64_t year, month, day, hour = 0, minute = 0, second = 0;
    // The length test must come first: it guarantees that the fixed positions read after it exist.
    if (!(text.size() == 10 || text.size() == 19) || !number(0, 4, year) || text[4] != '-' ||
        !number(5, 2, month) || text[7] != '-' || !number(8, 2, day))
        return false;
    if (text.size() == 19 && (text[10] != ' ' || !number(11, 2, hour) || text[13] != ':' ||
                              !number(14, 2, minute) || text[16] != ':' || !number(17, 2, second)))
        return false;
    static const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return false;
    // 25569 days lie between 1899-12-30 and 1970-01-01. 2024-02-29 12:00:00 becomes 19782 + 25569
    // + 0.5 = 45351.5.
    days = double(daysFromEpoch(year, month, day) + 25569) +
           double(hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

} // namespace

bool calculable(ColumnType type)
{
    return type == ColumnType::Text || type == ColumnType::Int32 || type == ColumnType::Double ||
           type == ColumnType::DateTime || type == ColumnType::Bool;
}

// Appends to whatever `out` already holds. After an error the bytes added so far remain in `out`,
// so the caller must drop them.
const char *appendCalculatedValue(ColumnType result, std::string_view text, std::vector<uint8_t> &out)
{
    const size_t start = out.size();
    out.resize(start + calculatedHeader, 0);
    uint8_t value[8] = {};
    size_t size = 0;
    const char *end = text.data() + text.size();
    switch (result) {
    case ColumnType::Text: {
        std::u16string units;
        if (!utf8::toUtf16Strict(text, units) || units.size() > TextColumnChars)
            return "is longer than a calculated text holds (255 characters)";
        // The text goes straight into `out`; `size` stays 0, so the shared insert after the switch
        // adds nothing.
        if (appendJetText(units, out) == TextStatus::Unstorable)
            return "starts with U+FEFF and holds a character the format cannot store after it";
        break;
    }
    case ColumnType::Int32: {
        int32_t number = 0;
        auto parsed = std::from_chars(text.data(), end, number);
        // Requiring the parse to reach the end rejects "12x"; a number out of range shows up in
        // `ec`.
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end)
            return "is not a whole number from -2147483648 to 2147483647";
        put32(value, 0, uint32_t(number));
        size = 4;
        break;
    }
    case ColumnType::Double:
    case ColumnType::DateTime: {
        double number = 0;
        if (result == ColumnType::DateTime) {
            if (!parseDate(text, number))
                return "is not a date from 1900 to 9999 as YYYY-MM-DD or YYYY-MM-DD HH:MM:SS";
        } else {
            auto parsed = std::from_chars(text.data(), end, number);
            // from_chars accepts "inf" and "nan", hence the separate test for a finite number.
            if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(number))
                return "is not a number";
        }
        uint64_t bits;
        std::memcpy(&bits, &number, 8);
        text::put64(value, 0, bits);
        size = 8;
        break;
    }
    case ColumnType::Bool:
        if (text != "1" && text != "0")
            return "is not 1 or 0";
        value[0] = text == "1" ? 0xFF : 0x00;
        size = 1;
        break;
    default:
        return "has a result type calculated columns are not written with";
    }
    out.insert(out.end(), value, value + size);
    // The length covers the value alone, without header or trailer: 4 for an Int32. It must be
    // taken before the trailer is added.
    put32(out.data(), start + calculatedLengthAt, uint32_t(out.size() - start - calculatedHeader));
    out.resize(out.size() + calculatedTrailer, 0);
    return nullptr;
}

// The two vectors run in parallel: expressions[k] belongs to columns[k] and must exist. The blob
// is a signature, one chunk of property names, then one chunk per column.
std::vector<uint8_t> calculatedProperties(const std::vector<std::pair<std::u16string, ColumnType>> &columns,
                                          const std::vector<std::u16string> &expressions)
{
    std::vector<uint8_t> blob = {'M', 'R', '2', 0};
    auto beginChunk = [&](uint16_t type) {
        const size_t at = blob.size();
        // Room for the chunk's length, which endChunk fills in; that length includes these 4
        // bytes.
        blob.resize(at + 4);
        append16(blob, type);
        return at;
    };
    auto endChunk = [&](size_t at) { put32(blob.data(), at, uint32_t(blob.size() - at)); };
    auto value = [&](uint8_t dataType, uint16_t nameIndex, const std::vector<uint8_t> &data) {
        // The 8 is the record's fixed part: size 2, flag 1, type 1, name index 2, data size 2.
        append16(blob, uint32_t(8 + data.size()));
        blob.push_back(0); // not a DDL property
        blob.push_back(dataType);
        append16(blob, nameIndex);
        append16(blob, uint32_t(data.size()));
        blob.insert(blob.end(), data.begin(), data.end());
    };
    size_t chunk = beginChunk(0x80);
    // The order of these two names fixes the indexes 0 and 1 used in the column chunks.
    appendName(u"ResultType", blob);
    appendName(u"Expression", blob);
    endChunk(chunk);
    for (size_t k = 0; k < columns.size(); ++k) {
        chunk = beginChunk(0x01);
        // This length counts its own 4 bytes, 2 more, and 2 per UTF-16 unit: a five-unit name
        // gives 16.
        append32(blob, uint32_t(4 + 2 + 2 * columns[k].first.size()));
        appendName(columns[k].first, blob);
        value(uint8_t(ColumnType::Byte), 0, {uint8_t(columns[k].second)});
        std::vector<uint8_t> expression;
        for (char16_t u : expressions[k]) {
            expression.push_back(uint8_t(u));
            expression.push_back(uint8_t(u >> 8));
        }
        value(uint8_t(ColumnType::Memo), 1, expression);
        endChunk(chunk);
    }
    return blob;
}

} // namespace adb::writer
