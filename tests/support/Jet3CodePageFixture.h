// Jet3 files in the double-byte code pages, derived from the shared Jet3 file (mdbreader__V1997_test.mdb):
// the header's code page set, and a few stored texts replaced in place by as many bytes of text in that
// code page. Plain C++ (no Qt), so that the fuzz corpus can be seeded with them too.
//
//   std::vector<uint8_t> file = jet3fixture::readFile(jet3Path);
//   jet3fixture::setCodePage(file, 936);
//   jet3fixture::replaceText(file, jet3fixture::tableDataPage, "abcdefg", "\xD4\xAA...");  // offset or npos
//   jet3fixture::derive(file, jet3fixture::samples[0]);   // all of it for one sample; empty on failure
#pragma once

#include "access/crypto/Rc4.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace jet3fixture {

constexpr size_t pageSize = 2048;
// Where the shared file keeps what the samples replace.
constexpr uint32_t catalogDataPage = 18;  // MSysObjects rows: the name "Table1"
constexpr uint32_t tableDataPage = 31;    // Table1's rows: "abcdefg" and "hijklmnop" in row 2
constexpr uint32_t table2Definition = 34; // Table2's columns: "column10"

inline std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The header from 0x18 is masked with a fixed RC4 keystream, 126 bytes of it in Jet3.
inline void toggleHeaderMask(std::vector<uint8_t> &file)
{
    static const uint8_t key[] = {0xC7, 0xDA, 0x39, 0x6B};
    adb::rc4Apply(key, sizeof key, &file[0x18], 126);
}

inline uint16_t codePage(std::vector<uint8_t> file)
{
    toggleHeaderMask(file);
    return uint16_t(file[0x3C] | (file[0x3D] << 8));
}

inline void setCodePage(std::vector<uint8_t> &file, uint16_t codePage)
{
    toggleHeaderMask(file);
    file[0x3C] = uint8_t(codePage);
    file[0x3D] = uint8_t(codePage >> 8);
    toggleHeaderMask(file);
}

// Replaces the one occurrence of `from` in page `page` by `to`, of the same length. Returns the offset in
// the file, or npos when the lengths differ or `from` is not there exactly once.
inline size_t replaceText(std::vector<uint8_t> &file, uint32_t page, std::string_view from,
                          std::string_view to)
{
    const size_t npos = std::string::npos;
    if (from.size() != to.size() || from.empty() || file.size() < (page + 1) * pageSize)
        return npos;
    std::string_view bytes(reinterpret_cast<const char *>(&file[page * pageSize]), pageSize);
    const size_t at = bytes.find(from);
    if (at == npos || bytes.find(from, at + 1) != npos)
        return npos;
    std::memcpy(&file[page * pageSize + at], to.data(), to.size());
    return page * pageSize + at;
}

// One code page's texts: as stored (in that code page) and as they must read (UTF-8).
struct Text
{
    std::string_view stored;
    std::string_view utf8;
};

struct Sample
{
    uint16_t codePage;
    const char *language;
    Text table;  // replaces the table name "Table1" (6 bytes)
    Text column; // replaces Table2's column name "column10" (8 bytes)
    Text mixed; // replaces "hijklmnop" (9 bytes), column B of Table1's second row: three characters and ASCII
    Text cut;   // replaces "abcdefg" (7 bytes), column A of that row: its fourth character is cut by the end
};

// Encoded with two converters that share no code (glibc's iconv and Python's codecs), which agree.
inline const Sample samples[] = {
    {936,
     "Simplified Chinese",
     {"\xD4\xAA\xBC\xFE\xB1\xED", "元件表"},
     {"\xD0\xCD\xBA\xC5\xB9\xA6\xC4\xDC", "型号功能"},
     {"\xC8\xFD\xBC\xAB\xB9\xDCNPN", "三极管NPN"},
     {"\xCC\xF9\xC6\xAC\xD4\xAA\xBC", "贴片元\uFFFD"}},
    {950,
     "Traditional Chinese",
     {"\xB9\x73\xA5\xF3\xAA\xED", "零件表"},
     {"\xAB\xAC\xB8\xB9\xA5\x5C\xAF\xE0", "型號功能"}, // the second byte of 功 is '\'
     {"\xB9\x71\xB4\xB9\xC5\xE9NPN", "電晶體NPN"},
     {"\xB6\x4B\xA4\xF9\xA4\xB8\xA5", "貼片元\uFFFD"}},
    {932,
     "Japanese",
     {"\x95\x94\x95\x69\x95\x5C", "部品表"}, // the second byte of 表 is '\'
     {"\x8C\x5E\x94\xD4\x8B\x40\x94\x5C", "型番機能"},
     {"\x92\xEF\x8D\x52\x8A\xED"
      "10K",
      "抵抗器10K"},
     {"\x95\x5C\x96\xCA\x8E\xC0\x91", "表面実\uFFFD"}},
    {949,
     "Korean",
     {"\xBA\xCE\xC7\xB0\xC7\xA5", "부품표"},
     {"\xBA\xCE\xC7\xB0\xB9\xF8\xC8\xA3", "부품번호"},
     {"\xC0\xFA\xC7\xD7\xB1\xE2"
      "10K",
      "저항기10K"},
     {"\x8C\x63\xB9\xE6\xB0\xA2\xC7", "똠방각\uFFFD"}}, // 똠 is in the Windows code page, not in EUC-KR
};

// The shared Jet3 file made into `sample`; empty when that file is not the one expected. `textRanges`
// receives the (offset, length) of every replaced text.
inline std::vector<uint8_t> derive(std::vector<uint8_t> file, const Sample &sample,
                                   std::vector<std::pair<size_t, size_t>> *textRanges = nullptr)
{
    if (file.size() < (table2Definition + 1) * pageSize || file[0x14] != 0)
        return {};
    setCodePage(file, sample.codePage);
    const struct
    {
        uint32_t page;
        std::string_view from;
        std::string_view to;
    } replacements[] = {{catalogDataPage, "Table1", sample.table.stored},
                        {table2Definition, "column10", sample.column.stored},
                        {tableDataPage, "hijklmnop", sample.mixed.stored},
                        {tableDataPage, "abcdefg", sample.cut.stored}};
    for (const auto &r : replacements) {
        const size_t at = replaceText(file, r.page, r.from, r.to);
        if (at == std::string::npos)
            return {};
        if (textRanges)
            textRanges->emplace_back(at, r.to.size());
    }
    return file;
}

} // namespace jet3fixture
