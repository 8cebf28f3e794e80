// Search mode 7 "7、按代号智能查找": a marking as a technician misreads it (look-alike characters, upside
// down, with a plant or date letter beside it, cut short) expanded into the codes it may stand for; every
// candidate is looked up as an exact SMD_code (letter case ignored, LIKE wildcards literal), and the rows
// are ranked best first.
//
//   rank  how it matched                     the "how" text        typed -> stored
//   1     the text itself                    "完全一致"            1AM  -> 1AM
//   2     one look-alike character replaced  "近似字符 I→1"        IAM  -> 1AM
//   3     two look-alike characters replaced "近似字符 0→O, I→1"   0I   -> O1
//   4     read upside down                   "倒置阅读"            M9   -> 6W
//   5     one plant or date letter dropped   "去掉字符 p"          p1AM -> 1AM
//         (a lower-case letter at the start,  "去掉字符 t"          1AMt -> 1AM
//          or any one character at the end)   "去掉字符 W"          1AMW -> 1AM
//   6     the stored code starts with the    "代号开头相同"        1A   -> 1A4, 1AM6
//         text (2 or more characters typed)
//
// Look-alike classes, any letter case: 0 O D Q | 1 I L | 2 Z | 5 S | 6 G | 8 B | U V. A typed character
// is replaced by each other member of its class, in that order; the "how" text names the character as
// typed and its replacement ("近似字符 l→1").
//
// Upside down (the marking rotated 180 degrees): the order reversed and every character turned, only when
// every character has a turned form. Themselves: 0 1 8 H I N O S X Z o s x z; each other: 6 9, M W, u n,
// p d, b q. A letter with no turned form in the case typed takes that of its other case (m -> W, U -> n,
// h -> H), since the user types a marking in either case.
//
// Order: by rank; within ranks 1 to 5 by candidate in the order above (positions left to right, members
// in class order; for two replacements the first position decides before the second; the dropped leading
// letter before the dropped last character), then by table order; within rank 6 by table order. A row
// reached by several candidates appears once, at its first place in that order (its best rank). At most
// Smart_row_limit rows, the first ones of that order.
//
//   Smart_candidates(" IAM ") -> {1 "IAM" 完全一致} {2 "1AM" 近似字符 I→1} {2 "LAM" 近似字符 I→L}
//                                {5 "IA" 去掉字符 M}
//   Smart_candidates("M9")    -> {1 "M9" 完全一致} {4 "6W" 倒置阅读} {5 "M" 去掉字符 9}
//   Smart_candidates("0I")    -> {1 "0I"} {2 "OI" 近似字符 0→O} {2 "DI"} {2 "QI"} {2 "01" 近似字符 I→1}
//                                {2 "0L"} {3 "O1" 近似字符 0→O, I→1} {3 "OL"} {3 "D1"} ... {3 "QL"}
//                                {4 "I0" 倒置阅读} {5 "0" 去掉字符 I}
//   Smart_prefix("1A") -> "1A";  Smart_prefix("1") -> "" (no rank 6)
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class DataSet;

// The mode list's seventh entry, and the name and title of the column that says how a row matched.
QString Smart_search_caption();
QString Smart_match_column();

inline constexpr size_t Smart_row_limit = 500;

struct Smart_candidate
{
    int rank; // 1 to 5
    QString code;
    QString how;
};

// Candidates of ranks 1 to 5 for the text (trimmed as Search_filter trims), in the order above, each
// code once (letter case ignored) at its best rank. A blank text gives the one candidate "", as a blank
// search for a code finds the empty codes.
QList<Smart_candidate> Smart_candidates(const QString &typed);
// What rank 6 looks for: the trimmed text when it has 2 or more characters, otherwise "" (none).
QString Smart_prefix(const QString &typed);

struct Smart_hit
{
    uint32_t row; // of the table
    int rank;     // 1 to 6
    QString how;
};

// Rows of the table for a code, ascending; exact: the values equal to it, prefix: those starting with it
// (letter case ignored both).
using Smart_rows = std::function<std::vector<uint32_t>(const QString &code)>;

// The ranked rows, in the order above, at most `limit`.
std::vector<Smart_hit> Smart_rank(const QString &typed, const Smart_rows &exactRows,
                                  const Smart_rows &prefixRows, size_t limit = Smart_row_limit);

// The seventh mode on the main window's data set: closes qry1 and opens it on the ranked rows of its
// connection's table "data", with the extra column Smart_match_column() holding each row's "how" text.
// Candidates are looked up through the table cache's indexes (built on the first search). Returns the
// hits in the data set's row order (hit i is result row i). Throws DataSetError as Open does, and when
// the table has no SMD_code column. In place of setting the statement and calling Open:
//   cbb1->addItem(Smart_search_caption());                  // after the six specified entries
//   if (cbb1->currentIndex() == searchModeCaptions().size())
//       Smart_search(*qry1, edt1->text());                   // then as after qry1->Open()
// A grid column {Smart_match_column(), Smart_match_column(), width, true} shows only in this mode.
std::vector<Smart_hit> Smart_search(DataSet &qry1, const QString &typed);
