/*
 * Writes column values as text straight into the caller's buffer, with no terminating zero, so the
 * returned length alone tells where the text ends. The functions keep no state between calls.
 * Integers and floating-point values go through std::to_chars, while money, dates, GUIDs and
 * numerics are assembled piece by piece.
 */
#include "Render.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace adb::render {

size_t renderUnsigned(uint64_t value, char *out)
{
    return size_t(std::to_chars(out, out + maxRendered, value).ptr - out);
}

size_t renderSigned(int64_t value, char *out)
{
    return size_t(std::to_chars(out, out + maxRendered, value).ptr - out);
}

size_t renderMoney(int64_t value, char *out)
{
    char *p = out;
    uint64_t magnitude = uint64_t(value);
    if (value < 0) {
        *p++ = '-';
        // Negated as unsigned, since the lowest int64_t has no positive counterpart.
        magnitude = 0 - magnitude;
    }
    char digits[24];
    size_t n = size_t(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    // At least one digit before the point.
    if (n < 5) {
        // Pads to five digits: -5 becomes "00005" and prints as "-0.0005".
        std::memmove(digits + (5 - n), digits, n);
        std::memset(digits, '0', 5 - n);
        n = 5;
    }
    std::memcpy(p, digits, n - 4);
    p += n - 4;
    *p++ = '.';
    std::memcpy(p, digits + n - 4, 4);
    p += 4;
    return size_t(p - out);
}

// to_chars, unlike printf, ignores the C locale's decimal point, so a program that set a locale
// still gets "1.5".
size_t renderFloat(float value, char *out)
{
    // Widening to double is exact, and eight significant digits hide the tail it exposes: 0.1f
    // prints as "0.1".
    return size_t(std::to_chars(out, out + maxRendered, double(value), std::chars_format::general, 8).ptr -
                  out);
}

size_t renderDouble(double value, char *out)
{
    return size_t(std::to_chars(out, out + maxRendered, value, std::chars_format::general, 16).ptr - out);
}

namespace {

void twoDigits(long value, char *out)
{
    if (value < 0 || value > 99)
        value = ((value % 100) + 100) % 100;
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

bool isLeap(long year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

} // namespace

size_t renderDate(double days, char *out)
{
    long year = 1900, month = 1, day = 0, hour = 0, minute = 0, second = 0;
    // NaN fails both comparisons and so keeps the defaults too.
    if (days >= 0.0 && days <= 1e6) {
        long whole = long(days);
        long seconds = long((days - double(whole)) * 86400.0 + 0.5);
        hour = seconds / 3600;
        minute = (seconds / 60) % 60;
        second = seconds % 60;

        // Day 0 is 1899-12-30; count from 0001-01-01 through whole Gregorian cycles.
        long rest = whole + 693593;
        // For day 29932, rest is 723525: four 400-year cycles give 1601 and leave 139137, three
        // centuries 1901 and 29565, twenty 4-year cycles 1981 and 345, which is December 12.
        year = 1 + 400 * (rest / 146097);
        rest %= 146097;
        // The last day of a 400-year cycle, 146096, divides to 4; the cap keeps it in the fourth
        // century. The cap on years below does the same for day 1460 of a 4-year cycle.
        long centuries = rest / 36524 > 3 ? 3 : rest / 36524;
        year += 100 * centuries;
        rest -= centuries * 36524;
        year += 4 * (rest / 1461);
        rest %= 1461;
        long years = rest / 365 > 3 ? 3 : rest / 365;
        year += years;
        rest -= years * 365;

        static const int monthStart[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                              {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
        const int *starts = monthStart[isLeap(year) ? 1 : 0];
        int m = 0;
        while (m < 11 && rest >= starts[m + 1])
            ++m;
        month = m + 1;
        day = rest - starts[m] + 1;
    }
    twoDigits(month, out);
    out[2] = '/';
    twoDigits(day, out + 3);
    out[5] = '/';
    twoDigits(year % 100, out + 6);
    out[8] = ' ';
    twoDigits(hour, out + 9);
    out[11] = ':';
    twoDigits(minute, out + 12);
    out[14] = ':';
    twoDigits(second, out + 15);
    return 17;
}

size_t renderGuid(const uint8_t *b, char *out)
{
    static const char hex[] = "0123456789ABCDEF";
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    char *p = out;
    *p++ = '{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        uint8_t v = b[order[i]];
        *p++ = hex[v >> 4];
        *p++ = hex[v & 15];
    }
    *p++ = '}';
    return size_t(p - out);
}

size_t renderNumeric(const uint8_t *b, unsigned scale, char *out)
{
    // Four 32-bit words, most significant first, each stored little-endian.
    uint32_t words[4];
    for (int w = 0; w < 4; ++w) {
        const uint8_t *p = b + 1 + 4 * w;
        words[w] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    char digits[48];
    size_t n = 0;
    bool zero = false;
    // Long division of the whole 128-bit number by ten, one digit a pass, lowest digit first. The
    // remainder stays below ten, so each quotient fits its 32-bit word. A zero value still yields
    // one digit.
    while (!zero) {
        uint64_t remainder = 0;
        zero = true;
        for (int w = 0; w < 4; ++w) {
            uint64_t current = (remainder << 32) | words[w];
            words[w] = uint32_t(current / 10);
            remainder = current % 10;
            if (words[w])
                zero = false;
        }
        digits[n++] = char('0' + remainder);
    }
    // 128 bits make at most 39 digits, so with this cap the padding below stays within that length
    // too.
    if (scale > 38)
        scale = 38;
    // Leaves a digit before the point: 5 with scale 2 becomes "0.05".
    while (n <= scale)
        digits[n++] = '0';
    char *p = out;
    if (b[0] & 0x80)
        *p++ = '-';
    for (size_t i = n; i-- > 0;) {
        *p++ = digits[i];
        if (i == scale && i != 0)
            *p++ = '.';
    }
    return size_t(p - out);
}

} // namespace adb::render
