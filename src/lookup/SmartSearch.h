// Search mode 7 "7、按代号智能查找": a marking as a technician (or a camera) misreads it (look-alike
// characters, upside down, with a plant or date letter or a date word beside it, one character wrong,
// missing or extra) expanded into the codes it may stand for; every candidate is looked up as an exact
// SMD_code (letter case ignored, LIKE wildcards literal), and the rows are ranked best first.
//
// The text is first normalised (SmartText.h): trimmed as Search_filter trims, full-width and other
// compatibility forms to their plain letters and digits (NFKC), and separators between characters removed
// ("１ Ａ-M" -> "1AM"): spaces, dots, underscores, dashes and hyphens of any kind (Unicode dash
// punctuation), the minus sign −, the ideographic full stop 。 and the middle dots · and ・. Ranks 2 to 7
// work on that form; rank 1 also tries the trimmed text as typed. A normalised text longer than
// kSmartCodeLimit characters (code points; an unpaired surrogate is one) is looked up at ranks 1 and 6
// only, so that whatever is pasted costs time and memory in proportion to its length.
//
//   rank  how it matched                     the "how" text              typed -> stored
//   1     the text itself                    "完全一致"                  1AM  -> 1AM, "1 AM" -> 1AM
//   2     one look-alike character replaced  "近似字符 I→1"              IAM  -> 1AM
//   3     two look-alike characters replaced "近似字符 0→O, I→1"         0I   -> O1
//   4     read upside down                   "倒置阅读"                  M9   -> 6W, WV1 -> 1AM
//         ... and one or two look-alikes     "倒置阅读，近似字符 I→1"    NI   -> 1N, hISS -> SS14
//         of the turned text replaced        "倒置阅读，近似字符 O→0, Z→2"  ZOL -> 702
//   5     the first character dropped        "去掉字符 X"                X1AM -> 1AM
//         the last character dropped         "去掉字符 W"                1AMW -> 1AM
//         the word beside the code dropped   "去掉字符 2318"             "1AM 2318", "2318 1AM",
//                                                                        1AM-2318, 1AM_2318 -> 1AM
//         ... and the code left read as      "去掉字符 2315，近似字符 I→1"  "IAM 2315" -> 1AM
//         ranks 2 to 4 read it               "去掉字符 2315，倒置阅读"   "WV1 2315" -> 1AM
//   6     the stored code starts with the    "代号开头相同"              1A   -> 1A4, 1AM6
//         text (2 or more characters typed)
//   7     one character different (not a    "一个字符不同 B→A"          1BM  -> 1AM
//         look-alike), one missing, or one   "少一个字符"                1M6  -> 1AM6
//         extra (texts of 3 or more)         "多一个字符 X"              1AXM -> 1AM
//
// Look-alike classes and turned forms: Lookalikes.h. A typed character is replaced by each other member
// of its class, in class order; the "how" text names the character as typed and its replacement
// ("近似字符 l→1"). Upside down: the order reversed and every character turned, only when every
// character has a turned form.
//
// The word beside the code: words are what whitespace (blanks, tabs, line breaks) separates in the
// trimmed text, before it is normalised. Of two words the second is dropped whatever it is, the first
// when it is a date word: four digits (2318), or one letter and one to four digits (A5, K23). One word
// that one run of separators splits in two pieces ("1AM-2318", "1AM_2318", "1AM.2318", "A5-1AM") drops
// either piece that is a date word; otherwise its separators stand between the characters of one code
// ("1-A.M" and "1A-M" are 1AM). The code left is looked up as it is, then as ranks 2 to 4 would read it.
//
// Order: by rank; within ranks 1 to 5 by candidate in the order above (positions left to right, members
// in class order; for two replacements the first position decides before the second; in rank 5 the
// first character, the last, then each way of dropping a word), then by table order; within rank 6 by
// table order; within rank 7 different before missing before extra, each by position, then by table
// order. A row reached by several candidates appears once, at its first place in that order (its best
// rank). At most kSmartRowLimit rows, the first ones of that order. The order is the table of steps in
// SmartRank.cpp.
//
//   smartCandidates(" IAM ") -> {1 "IAM" 完全一致} {2 "1AM" 近似字符 I→1} {2 "LAM" 近似字符 I→L}
//                                {4 "WVI" 倒置阅读} ... {5 "AM" 去掉字符 I} {5 "IA" 去掉字符 M}
//   smartCandidates("M9")    -> {1 "M9" 完全一致} {4 "6W" 倒置阅读} {4 "GW" 倒置阅读，近似字符 6→G}
//                                {5 "9" 去掉字符 M} {5 "M" 去掉字符 9}
#pragma once

#include "Lookalikes.h"
#include "SmartCandidates.h"
#include "SmartRank.h"
#include "SmartText.h"

#include <QString>

class DataSet;
namespace dataset {
class CachedTable;
}

// The mode list's seventh entry, and the name and title of the column that says how a row matched.
QString smartSearchCaption();
QString smartMatchColumn();

// What lbl16 says about a long text in the seventh mode.
QString smartLongTextNote();

// The seventh mode on the main window's data set: closes qry1 and opens it on the ranked rows of its
// connection's table "data", with the extra column smartMatchColumn() holding each row's "how" text.
// Candidates are looked up through the table cache's indexes of SMD_code (rank 7 through its neighbour
// index, built on the first search of three or more characters and kept with the table). Returns the
// hits in the data set's row order (hit i is result row i). Throws DataSetError as Open does, and when
// the table has no SMD_code column. In place of setting the statement and calling Open:
//   cbb1->addItem(smartSearchCaption());                  // after the six original entries
//   if (cbb1->currentIndex() == kSearchModeCount)
//       smartSearch(*qry1, edt1->text());                   // then as after qry1->Open()
// A grid column {smartMatchColumn(), smartMatchColumn(), width, true} shows only in this mode.
// `keep`, when given, narrows the result (Narrowing.h): a row it refuses, of the data file's table or of the
// user's parts beside it, is left out and does not count toward the limit.
using SmartRowFilter = std::function<bool(const dataset::CachedTable &table, uint32_t row)>;
std::vector<SmartHit> smartSearch(DataSet &qry1, const QString &typed, const SmartRowFilter &keep = {});
