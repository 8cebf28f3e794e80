// The typed text of the smart search in the forms its ranks need (see SmartSearch.h for the rules):
// trimmed, normalised, and split into a code and the word beside it.
//
//   SmartText(" １ Ａ-M ").normal -> "1AM"
//   SmartText("1AM-2315")  .normal -> "1AM2315", .besides -> {code "1AM", dropped "2315"}
//   SmartText("2315 IAM")  .besides -> {code "2315", dropped "IAM"} (any second word),
//                                      {code "IAM", dropped "2315"} (a date word first)
//   SmartText("1-A.M")     .besides -> none (three pieces: one code)
//   SmartText("1A-M")      .besides -> none (no piece a date word: one code)
#pragma once

#include <QString>

#include <vector>

// Longer normalised texts are looked up at ranks 1 and 6 only.
inline constexpr qsizetype kSmartCodeLimit = 12;

// A code and the word beside it that the search may leave out.
struct SmartBeside
{
    QString code;    // normalised
    QString dropped; // as typed (compatibility forms folded)
};

struct SmartText
{
    QString trimmed;    // rank 1 as typed
    QString compatible; // NFKC, separators still in: the words
    QString normal;     // ranks 1 to 7
    bool isLong = false;
    std::vector<SmartBeside> besides; // empty for a long text

    explicit SmartText(const QString &typed);
};

// Spaces, dots, underscores, dashes of any kind, the minus sign, the ideographic full stop and the middle
// dots: what the normal form leaves out between characters.
bool isSmartSeparator(QChar c);

// Four digits (a year and week, 2315), or one letter and one to four digits (A5, K23, Z2315).
bool isDateWord(const QString &normal);

// Characters (code points) in the text, up to `limit` + 1: a surrogate counts as joined to the one before
// it only when it is a low one following a high one, so that an unpaired one counts as a character.
qsizetype smartCharacterCount(QStringView text, qsizetype limit);

// The text as the ranks see it (see SmartSearch.h).
QString smartNormalise(const QString &typed);
// True when the normalised text is longer than kSmartCodeLimit characters.
bool smartIsLong(const QString &typed);
