// ASCII letter case, as the database engine compares names: only A-Z and a-z pair up, whatever the
// character type (UTF-8 bytes, UTF-16 units, code points). Everything else compares as it is.
//
//   asciiLower('Q') -> 'q'        equalsIgnoringAsciiCase("MSysObjects", "msysobjects") -> true
//   asciiUpper(u'ä') -> u'ä'      equalsIgnoringAsciiCase(u"Ä", u"ä")                   -> false
#pragma once

#include <string_view>

namespace adb::text {

template <typename Char> constexpr Char asciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c + ('a' - 'A')) : c;
}

template <typename Char> constexpr Char asciiUpper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? Char(c - ('a' - 'A')) : c;
}

template <typename Char>
constexpr bool equalsIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return equalsIgnoringAsciiCase<char>(a, b);
}

inline bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    return equalsIgnoringAsciiCase<char16_t>(a, b);
}

} // namespace adb::text
