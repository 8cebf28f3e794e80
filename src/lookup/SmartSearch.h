// Search mode 7 "7、按代号智能查找": a marking as a technician (or a camera) misreads it (look-alike
// characters, upside down, with a plant or date letter beside it, one character wrong, missing or extra)
// expanded into the codes it may stand for; every candidate is looked up as an exact SMD_code (letter case
// ignored, LIKE wildcards literal), and the rows are ranked best first.
//
// The text is first normalised: trimmed as Search_filter trims, full-width and other compatibility forms
// to their plain letters and digits (NFKC), and separators between characters removed ("１ Ａ-M" -> "1AM"):
// spaces, dots, underscores, dashes and hyphens of any kind (Unicode dash punctuation), the minus sign −,
// the ideographic full stop 。 and the middle dots · and ・. Ranks 2 to 7 work on that form; rank 1 also
// tries the trimmed text as typed. A normalised text longer than kSmartCodeLimit characters is looked up at
// ranks 1 and 6 only, so that whatever is pasted costs time and memory in proportion to its length.
//
//   rank  how it matched                     the "how" text              typed -> stored
//   1     the text itself                    "完全一致"                  1AM  -> 1AM, "1 AM" -> 1AM
//   2     one look-alike character replaced  "近似字符 I→1"              IAM  -> 1AM
//   3     two look-alike characters replaced "近似字符 0→O, I→1"         0I   -> O1
//   4     read upside down                   "倒置阅读"                  M9   -> 6W
//         ... and one or two look-alikes     "倒置阅读，近似字符 I→1"    NI   -> 1N
//         of the turned text replaced        "倒置阅读，近似字符 O→0, Z→2"  ZOL -> 702
//   5     the first character dropped        "去掉字符 X"                X1AM -> 1AM
//         the last character dropped         "去掉字符 W"                1AMW -> 1AM
//         the second of two words dropped    "去掉字符 2318"             "1AM 2318" -> 1AM
//   6     the stored code starts with the    "代号开头相同"              1A   -> 1A4, 1AM6
//         text (2 or more characters typed)
//   7     one character different (not a    "一个字符不同 B→A"          1BM  -> 1AM
//         look-alike), one missing, or one   "少一个字符"                1M6  -> 1AM6
//         extra (texts of 3 or more)         "多一个字符 X"              1AXM -> 1AM
//
// Look-alike classes, any letter case: 0 O D Q | 1 I L | 2 Z | 5 S | 6 G | 8 B | U V. A typed character
// is replaced by each other member of its class, in that order; the "how" text names the character as
// typed and its replacement ("近似字符 l→1").
//
// Upside down (the marking rotated 180 degrees): the order reversed and every character turned, only when
// every character has a turned form. Themselves: 0 1 8 H I N O S X Z o s x z; each other: 6 9, M W, u n,
// p d, b q, 7 L. A letter with no turned form in the case typed takes that of its other case (m -> W,
// U -> n, h -> H), since the user types a marking in either case.
//
// Words are what whitespace (blanks, tabs, line breaks) separates in the trimmed text, before it is
// normalised; only a text of exactly two words has a second word to drop.
//
// Order: by rank; within ranks 1 to 5 by candidate in the order above (positions left to right, members
// in class order; for two replacements the first position decides before the second), then by table
// order; within rank 6 by table order; within rank 7 different before missing before extra, each by
// position, then by table order. A row reached by several candidates appears once, at its first place in
// that order (its best rank). At most kSmartRowLimit rows, the first ones of that order.
//
//   smartCandidates(" IAM ") -> {1 "IAM" 完全一致} {2 "1AM" 近似字符 I→1} {2 "LAM" 近似字符 I→L}
//                                {5 "AM" 去掉字符 I} {5 "IA" 去掉字符 M}
//   smartCandidates("M9")    -> {1 "M9" 完全一致} {4 "6W" 倒置阅读} {4 "GW" 倒置阅读，近似字符 6→G}
//                                {5 "9" 去掉字符 M} {5 "M" 去掉字符 9}
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class DataSet;

namespace dataset {
struct FoldedColumn;
}

// The mode list's seventh entry, and the name and title of the column that says how a row matched.
QString smartSearchCaption();
QString smartMatchColumn();

inline constexpr size_t kSmartRowLimit = 500;
// Longer normalised texts are looked up at ranks 1 and 6 only.
inline constexpr qsizetype kSmartCodeLimit = 12;

// The text as the ranks see it (see above).
QString smartNormalise(const QString &typed);
// True when the normalised text is longer than kSmartCodeLimit characters.
bool smartIsLong(const QString &typed);
// What lbl16 says about such a text in the seventh mode.
QString smartLongTextNote();

// Each character replaced by the first member of its look-alike class, letters in upper case, others
// kept: two codes that may be misreadings of each other by look-alikes fold to the same text.
//   smartFoldLookalikes("iaM") -> "1AM";  smartFoldLookalikes("qS8") -> "058"
QString smartFoldLookalikes(const QString &code);

struct SmartCandidate
{
    int rank; // 1 to 5; 7 from SmartCodeIndex
    QString code;
    QString how;
    // Rank 7: candidates of one group (one kind of change at one position) are next to each other, and
    // their rows are taken together in table order.
    int group = 0;
};

// Candidates of ranks 1 to 5 for the text, in the order above, each code once (letter case ignored) at
// its best rank. A blank text gives the one candidate "", as a blank search for a code finds the empty
// codes.
QList<SmartCandidate> smartCandidates(const QString &typed);

// The stored codes one character away from a text, without scanning them: every code of 3 to
// kSmartCodeLimit + 1 characters is kept as its deletion neighbourhood (the code with each one character
// left out) in a hash table laid out flat: 8 bytes a character of the codes, up to 8 more for its buckets.
// Built once per table in three passes over the codes, without sorting.
class SmartCodeIndex
{
public:
    // From a column's folded values (NULL and empty values contribute nothing).
    explicit SmartCodeIndex(const dataset::FoldedColumn &codes);
    // Candidates of rank 7 for the text, in the order above, each code once.
    QList<SmartCandidate> candidates(const QString &typed) const;
    size_t entryCount() const { return entries_.size(); }

private:
    struct Entry
    {
        uint32_t check;        // the key's high half; the bucket stands for its low bits
        uint32_t position : 4; // of the character left out
        uint32_t character : 28;
    };
    static_assert(sizeof(Entry) == 8);
    std::vector<Entry> entries_;   // by bucket
    std::vector<uint32_t> starts_; // bucket b's entries are [starts_[b], starts_[b + 1])
    uint64_t mask_ = 0;

    template <typename Visit> void forEachWithKey(uint64_t key, Visit visit) const;
};

struct SmartHit
{
    uint32_t row; // of the table
    int rank;     // 1 to 7
    QString how;
};

// Rows of the table for a code, ascending; exact: the values equal to it, prefix: those starting with it
// (letter case ignored both).
using SmartRows = std::function<std::vector<uint32_t>(const QString &code)>;

// The ranked rows, in the order above, at most `limit`; rank 7 only with a code index.
std::vector<SmartHit> smartRank(const QString &typed, const SmartRows &exactRows, const SmartRows &prefixRows,
                                const SmartCodeIndex *near = nullptr, size_t limit = kSmartRowLimit);

// The seventh mode on the main window's data set: closes qry1 and opens it on the ranked rows of its
// connection's table "data", with the extra column smartMatchColumn() holding each row's "how" text.
// Candidates are looked up through the table cache's indexes and the table's code index (built on the
// first search, kept until another table is searched). Returns the hits in the data set's row order (hit i is
// result row i). Throws DataSetError as Open does, and when the table has no SMD_code column. In place of
// setting the statement and calling Open:
//   cbb1->addItem(smartSearchCaption());                  // after the six original entries
//   if (cbb1->currentIndex() == kSearchModeCount)
//       smartSearch(*qry1, edt1->text());                   // then as after qry1->Open()
// A grid column {smartMatchColumn(), smartMatchColumn(), width, true} shows only in this mode.
// `keep`, when given, narrows the result (Narrowing.h): a row of the table it refuses is left out and does
// not count toward the limit.
using SmartRowFilter = std::function<bool(uint32_t row)>;
std::vector<SmartHit> smartSearch(DataSet &qry1, const QString &typed, const SmartRowFilter &keep = {});
