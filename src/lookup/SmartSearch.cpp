#include "SmartSearch.h"

#include "platform/TextRules.h"

#include "dataset/CachedTable.h"
#include "dataset/CaseFold.h"
#include "dataset/DataSet.h"
#include "dataset/TableCache.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

const char *const lookAlikeClasses[] = {"0ODQ", "1IL", "2Z", "5S", "6G", "8B", "UV"};

char asciiUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    return c < 128 ? char(c) : '\0';
}

const char *lookAlikeClass(char32_t c)
{
    const char upper = asciiUpper(c);
    if (upper == '\0')
        return nullptr;
    for (const char *members : lookAlikeClasses) {
        if (std::strchr(members, upper))
            return members;
    }
    return nullptr;
}

// The replacements of one typed character: the other members of its class.
std::vector<char32_t> replacementsOf(char32_t c)
{
    std::vector<char32_t> out;
    if (const char *members = lookAlikeClass(c)) {
        for (const char *m = members; *m; ++m) {
            if (*m != asciiUpper(c))
                out.push_back(char32_t(*m));
        }
    }
    return out;
}

bool lookAlikes(char32_t a, char32_t b)
{
    const char *ca = lookAlikeClass(a);
    return ca && ca == lookAlikeClass(b);
}

// The turned form in the case typed, or 0.
char32_t turnedExactly(char32_t c)
{
    static const std::array<std::pair<char32_t, char32_t>, 26> turned{{
        {U'0', U'0'}, {U'1', U'1'}, {U'8', U'8'}, {U'H', U'H'}, {U'I', U'I'}, {U'N', U'N'}, {U'O', U'O'},
        {U'S', U'S'}, {U'X', U'X'}, {U'Z', U'Z'}, {U'o', U'o'}, {U's', U's'}, {U'x', U'x'}, {U'z', U'z'},
        {U'6', U'9'}, {U'9', U'6'}, {U'M', U'W'}, {U'W', U'M'}, {U'u', U'n'}, {U'n', U'u'}, {U'p', U'd'},
        {U'd', U'p'}, {U'b', U'q'}, {U'q', U'b'}, {U'7', U'L'}, {U'L', U'7'},
    }};
    for (const auto &[from, to] : turned) {
        if (from == c)
            return to;
    }
    return 0;
}

char32_t turnedForm(char32_t c)
{
    if (const char32_t exact = turnedExactly(c))
        return exact;
    if (c >= 'a' && c <= 'z')
        return turnedExactly(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return turnedExactly(c - 'A' + 'a');
    return 0;
}

std::u32string upsideDown(const std::u32string &text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = text.size(); i-- > 0;) {
        const char32_t turned = turnedForm(text[i]);
        if (turned == 0)
            return {};
        out.push_back(turned);
    }
    return out;
}

QString fromUcs4(const char32_t *text, size_t size)
{
    return QString::fromUcs4(text, qsizetype(size));
}

QString fromUcs4(const std::u32string &text)
{
    return fromUcs4(text.data(), text.size());
}

QString character(char32_t c)
{
    return fromUcs4(&c, 1);
}

QString lookAlikeHow(const QStringList &changes)
{
    return QCoreApplication::translate("SmartSearch", "近似字符 %1").arg(changes.join(QStringLiteral(", ")));
}

QString change(const QString &typed, const QString &replacement)
{
    return typed + QChar(0x2192) + replacement;
}

QString change(char32_t typed, char32_t replacement)
{
    return change(character(typed), character(replacement));
}

QString dropHow(const QString &dropped)
{
    return QCoreApplication::translate("SmartSearch", "去掉字符 %1").arg(dropped);
}

// Also as a Chinese input method or a word processor writes them: dashes, the minus sign, the ideographic
// full stop and the middle dots.
bool isSeparator(QChar c)
{
    return c.isSpace() || c == u'.' || c == u'_' || c.category() == QChar::Punctuation_Dash ||
           c == u'\u2212' || c == u'\u3002' || c == u'\u00b7' || c == u'\u30fb';
}

QString withoutInnerSeparators(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isSeparator(text[end]))
            ++end;
        if (end == i) {
            out.push_back(text[i++]);
            continue;
        }
        if (out.isEmpty() || end == text.size())
            out += QStringView(text).mid(i, end - i);
        i = end;
    }
    return out;
}

// A text of exactly two words: the first in normal form and the second; otherwise two empty texts.
std::pair<QString, QString> twoWords(const QString &compatible)
{
    const QStringList words =
        compatible.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() != 2)
        return {};
    return {withoutInnerSeparators(words[0]), words[1]};
}

// Collects candidates, each code once (letter case ignored) at its first place.
struct Candidates
{
    QList<SmartCandidate> list;
    QSet<QString> seen; // case-folded codes

    void add(int rank, const QString &code, const QString &how, int group = 0)
    {
        QString folded = code.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(std::move(folded));
            list.push_back({rank, code, how, group});
        }
    }

    // One or two look-alike replacements of `text`, changed in place and restored: only a kept candidate
    // is copied. `how` makes the "how" text from the changes' text.
    template <typename How> void addLookAlikes(int rank, std::u32string &text, int changes, const How &how)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t atI = text[i];
            const std::vector<char32_t> first = replacementsOf(atI);
            if (changes == 1) {
                for (const char32_t a : first) {
                    text[i] = a;
                    add(rank, fromUcs4(text), how(lookAlikeHow({change(atI, a)})));
                }
                text[i] = atI;
                continue;
            }
            for (size_t j = i + 1; j < text.size() && !first.empty(); ++j) {
                const char32_t atJ = text[j];
                const std::vector<char32_t> second = replacementsOf(atJ);
                for (const char32_t a : first) {
                    text[i] = a;
                    for (const char32_t b : second) {
                        text[j] = b;
                        add(rank, fromUcs4(text), how(lookAlikeHow({change(atI, a), change(atJ, b)})));
                    }
                    text[j] = atJ;
                }
                text[i] = atI;
            }
        }
    }
};

// The typed text in the forms the ranks need, each made once.
struct Typed
{
    QString trimmed;    // rank 1 as typed
    QString compatible; // NFKC, separators still in: the words
    QString normal;     // ranks 1 to 7
    bool isLong = false;

    explicit Typed(const QString &typed)
        : trimmed(Trim(typed)), compatible(Trim(trimmed.normalized(QString::NormalizationForm_KC))),
          normal(withoutInnerSeparators(compatible))
    {
        // Counted without converting: the text may be a pasted megabyte.
        qsizetype count = 0;
        for (qsizetype i = 0; i < normal.size() && count <= kSmartCodeLimit; ++i) {
            if (!normal[i].isLowSurrogate())
                ++count;
        }
        isLong = count > kSmartCodeLimit;
    }
};

qsizetype characterCount(const QString &text)
{
    return qsizetype(text.toUcs4().size());
}

QString prefixOf(const Typed &typed)
{
    return characterCount(typed.normal.left(4)) >= 2 ? typed.normal : QString();
}

QList<SmartCandidate> candidatesOf(const Typed &typed)
{
    Candidates out;
    const QString exact = QCoreApplication::translate("SmartSearch", "完全一致");
    if (typed.isLong) {
        // No folded copies of what may be a pasted megabyte.
        QList<SmartCandidate> list{{1, typed.trimmed, exact}};
        if (typed.normal.compare(typed.trimmed, Qt::CaseInsensitive) != 0)
            list.push_back({1, typed.normal, exact});
        return list;
    }
    out.add(1, typed.trimmed, exact);
    out.add(1, typed.normal, exact);

    std::u32string text = typed.normal.toStdU32String();
    const auto plain = [](const QString &how) { return how; };
    out.addLookAlikes(2, text, 1, plain);
    out.addLookAlikes(3, text, 2, plain);

    if (!text.empty()) {
        std::u32string turned = upsideDown(text);
        if (!turned.empty()) {
            const QString upside = QCoreApplication::translate("SmartSearch", "倒置阅读");
            out.add(4, fromUcs4(turned), upside);
            const auto afterTurning = [&](const QString &how) {
                return QCoreApplication::translate("SmartSearch", "%1，%2").arg(upside, how);
            };
            out.addLookAlikes(4, turned, 1, afterTurning);
            out.addLookAlikes(4, turned, 2, afterTurning);
        }
    }

    if (text.size() >= 2) {
        out.add(5, fromUcs4(text.data() + 1, text.size() - 1), dropHow(character(text.front())));
        out.add(5, fromUcs4(text.data(), text.size() - 1), dropHow(character(text.back())));
        if (const auto [first, second] = twoWords(typed.compatible); !first.isEmpty())
            out.add(5, first, dropHow(second));
    }
    return out.list;
}

uint64_t keyOf(const char32_t *text, size_t size, size_t leftOut)
{
    uint64_t key = 0x9e3779b97f4a7c15ull ^ (leftOut < size ? size - 1 : size);
    for (size_t k = 0; k < size; ++k) {
        if (k == leftOut)
            continue;
        key = (key ^ text[k]) * 0xff51afd7ed558ccdull;
        key ^= key >> 29;
    }
    return key;
}

constexpr size_t kNoneLeftOut = size_t(-1);

std::u32string decodeFolded(std::string_view folded)
{
    std::u32string out;
    for (size_t pos = 0; pos < folded.size();)
        out.push_back(dataset::decodeUtf8(folded, pos));
    return out;
}

// Stored codes are folded: show a letter as a marking shows it.
QString shownCharacter(char32_t c)
{
    return character(c).toUpper();
}

} // namespace

QString smartSearchCaption()
{
    return QCoreApplication::translate("SmartSearch", "7、按代号智能查找");
}

QString smartMatchColumn()
{
    return QCoreApplication::translate("SmartSearch", "匹配方式");
}

QString smartNormalise(const QString &typed)
{
    return Typed(typed).normal;
}

bool smartIsLong(const QString &typed)
{
    // A pasted megabyte is known long from its start: the characters of a start's normal form are those
    // of the whole's, but for one that may combine with what follows.
    constexpr qsizetype head = 256;
    if (typed.size() > head) {
        const QString start = Typed(typed.left(head)).normal;
        const auto characters = std::count_if(start.begin(), start.end(),
                                              [](QChar c) { return !isSeparator(c) && !c.isLowSurrogate(); });
        if (characters > kSmartCodeLimit + 1)
            return true;
    }
    return Typed(typed).isLong;
}

QString smartLongTextNote()
{
    return QCoreApplication::translate("SmartSearch", "超过%1个字符：智能查找只找完全一致和开头相同的代号")
        .arg(kSmartCodeLimit);
}

QString smartFoldLookalikes(const QString &code)
{
    QString out;
    out.reserve(code.size());
    for (const QChar c : code) {
        const char *members = lookAlikeClass(c.unicode());
        out.push_back(members ? QChar(QLatin1Char(members[0])) : c.toUpper());
    }
    return out;
}

QList<SmartCandidate> smartCandidates(const QString &typed)
{
    return candidatesOf(Typed(typed));
}

SmartCodeIndex::SmartCodeIndex(const dataset::FoldedColumn &codes)
{
    const size_t rows = codes.offsets.empty() ? 0 : codes.offsets.size() - 1;
    // Calls visit(key, position, character) for every character of every code of a length indexed.
    const auto forEachKey = [&](const auto &visit) {
        std::array<char32_t, kSmartCodeLimit + 1> text;
        for (size_t row = 0; row < rows; ++row) {
            const std::string_view code = codes.value(row);
            if (code.size() < 3 || code.size() > 4 * text.size()) // at most four bytes a character
                continue;
            size_t length = 0;
            for (size_t pos = 0; pos < code.size() && length <= text.size();) {
                const auto byte = static_cast<unsigned char>(code[pos]);
                const char32_t c = byte < 0x80 ? char32_t(code[pos++]) : dataset::decodeUtf8(code, pos);
                if (length < text.size())
                    text[length] = c;
                ++length;
            }
            if (length < 3 || length > text.size())
                continue;
            for (size_t k = 0; k < length; ++k)
                visit(keyOf(text.data(), length, k), k, text[k]);
        }
    };
    size_t count = 0;
    forEachKey([&](uint64_t, size_t, char32_t) { ++count; });
    size_t buckets = 1;
    while (buckets < count)
        buckets *= 2;
    mask_ = buckets - 1;
    // Counted into starts_[b + 2], summed into the ends of the buckets there; placing an entry moves its
    // bucket's end down to its start. Entries of a bucket lie in reverse table order.
    starts_.assign(buckets + 2, 0);
    forEachKey([&](uint64_t key, size_t, char32_t) { ++starts_[(key & mask_) + 2]; });
    for (size_t b = 2; b < starts_.size(); ++b)
        starts_[b] += starts_[b - 1];
    entries_.resize(count);
    forEachKey([&](uint64_t key, size_t position, char32_t character) {
        entries_[--starts_[(key & mask_) + 2]] = {uint32_t(key >> 32), uint32_t(position),
                                                  uint32_t(character)};
    });
    starts_.erase(starts_.begin(), starts_.begin() + 2);
    starts_.push_back(uint32_t(count));
}

template <typename Visit> void SmartCodeIndex::forEachWithKey(uint64_t key, Visit visit) const
{
    if (entries_.empty())
        return;
    const size_t bucket = key & mask_;
    // A code stored in many rows is visited once: its entries repeat the same position and character.
    std::vector<std::pair<size_t, char32_t>> visited;
    for (uint32_t i = starts_[bucket + 1]; i-- > starts_[bucket];) { // in table order
        const std::pair<size_t, char32_t> entry{entries_[i].position, entries_[i].character};
        if (entries_[i].check != uint32_t(key >> 32) ||
            std::find(visited.begin(), visited.end(), entry) != visited.end())
            continue;
        visited.push_back(entry);
        visit(entry.first, entry.second);
    }
}

QList<SmartCandidate> SmartCodeIndex::candidates(const QString &typedText) const
{
    const Typed typed(typedText);
    Candidates out;
    if (typed.isLong)
        return out.list;
    const std::u32string shown = typed.normal.toStdU32String();
    const QByteArray utf8 = typed.normal.toUtf8();
    const std::u32string text =
        decodeFolded(dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size()))));
    if (text.size() < 3 || shown.size() != text.size())
        return out.list;

    // Groups: different, then missing, then extra, each by position.
    const int positions = int(text.size()) + 1;
    std::u32string code = text;
    for (size_t k = 0; k < text.size(); ++k) {
        forEachWithKey(keyOf(text.data(), text.size(), k), [&](size_t position, char32_t stored) {
            if (position != k || stored == text[k] || lookAlikes(shown[k], stored))
                return;
            code[k] = stored;
            out.add(7, fromUcs4(code),
                    QCoreApplication::translate("SmartSearch", "一个字符不同 %1")
                        .arg(change(character(shown[k]), shownCharacter(stored))),
                    int(k));
            code[k] = text[k];
        });
    }

    std::vector<std::pair<size_t, char32_t>> insertions;
    forEachWithKey(keyOf(text.data(), text.size(), kNoneLeftOut), [&](size_t position, char32_t stored) {
        if (position <= text.size()) // a key shared by chance may carry any position
            insertions.emplace_back(position, stored);
    });
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[position, stored] : insertions) {
        code = text;
        code.insert(position, 1, stored);
        out.add(7, fromUcs4(code), QCoreApplication::translate("SmartSearch", "少一个字符"),
                positions + int(position));
    }

    for (size_t k = 0; k < text.size(); ++k) {
        code = text;
        code.erase(k, 1);
        out.add(7, fromUcs4(code),
                QCoreApplication::translate("SmartSearch", "多一个字符 %1").arg(character(shown[k])),
                2 * positions + int(k));
    }
    return out.list;
}

namespace {

std::vector<SmartHit> rankTyped(const QString &typedText, const Typed &typed, const SmartRows &exactRows,
                                const SmartRows &prefixRows, const SmartCodeIndex *near, size_t limit,
                                const SmartRowFilter &keep = {})
{
    std::vector<SmartHit> hits;
    std::unordered_set<uint32_t> seen;
    // False once the limit is reached.
    const auto takeRow = [&](uint32_t row, int rank, const QString &how) {
        if (seen.insert(row).second && (!keep || keep(row)))
            hits.push_back({row, rank, how});
        return hits.size() < limit;
    };
    const auto take = [&](const std::vector<uint32_t> &rows, int rank, const QString &how) {
        for (const uint32_t row : rows) {
            if (!takeRow(row, rank, how))
                return false;
        }
        return true;
    };
    if (limit == 0)
        return hits;
    for (const SmartCandidate &candidate : candidatesOf(typed)) {
        if (!take(exactRows(candidate.code), candidate.rank, candidate.how))
            return hits;
    }
    const QString prefix = prefixOf(typed);
    if (!prefix.isEmpty() &&
        !take(prefixRows(prefix), 6, QCoreApplication::translate("SmartSearch", "代号开头相同")))
        return hits;
    if (!near)
        return hits;
    const QList<SmartCandidate> nearby = near->candidates(typedText);
    std::vector<std::pair<uint32_t, qsizetype>> groupRows; // row, candidate
    for (qsizetype first = 0; first < nearby.size();) {
        qsizetype end = first;
        groupRows.clear();
        for (; end < nearby.size() && nearby[end].group == nearby[first].group; ++end) {
            for (const uint32_t row : exactRows(nearby[end].code))
                groupRows.emplace_back(row, end);
        }
        std::sort(groupRows.begin(), groupRows.end());
        for (const auto &[row, candidate] : groupRows) {
            if (!takeRow(row, nearby[candidate].rank, nearby[candidate].how))
                return hits;
        }
        first = end;
    }
    return hits;
}

} // namespace

std::vector<SmartHit> smartRank(const QString &typed, const SmartRows &exactRows, const SmartRows &prefixRows,
                                const SmartCodeIndex *near, size_t limit)
{
    return rankTyped(typed, Typed(typed), exactRows, prefixRows, near, limit);
}

namespace {

// The code index of the table last searched: kept until a search asks for another table or column (or the
// program ends), even when that table has left the cache; a later search of it builds the index anew.
std::shared_ptr<const SmartCodeIndex> codeIndexOf(const std::shared_ptr<const dataset::CachedTable> &table,
                                                  int column)
{
    static std::mutex mutex;
    static std::weak_ptr<const dataset::CachedTable> indexedTable;
    static int indexedColumn = -1;
    static std::shared_ptr<const SmartCodeIndex> index;
    const std::lock_guard lock(mutex);
    if (!index || indexedTable.lock() != table || indexedColumn != column) {
        index.reset(); // the old one gone before the new one is built
        index = std::make_shared<const SmartCodeIndex>(table->folded(column));
        indexedTable = table;
        indexedColumn = column;
    }
    return index;
}

std::string foldedCode(const QString &code)
{
    const QByteArray utf8 = code.toUtf8();
    return dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace

std::vector<SmartHit> smartSearch(DataSet &qry1, const QString &typed, const SmartRowFilter &keep)
{
    const QString tableName = QStringLiteral("data");
    const QString columnName = QStringLiteral("SMD_code");
    qry1.Close();
    auto table = qry1.cachedTable(tableName, columnName);
    const int column = table->columnIndex(columnName);
    if (column < 0)
        dataset::throwMissingColumn(qry1.dataSource(), tableName, columnName);
    const dataset::ExactIndex &exact = table->exactIndex(column);
    const Typed normalised(typed);
    std::shared_ptr<const SmartCodeIndex> near;
    if (!normalised.isLong && characterCount(normalised.normal) >= 3)
        near = codeIndexOf(table, column);
    const std::vector<SmartHit> hits = rankTyped(
        typed, normalised,
        [&](const QString &code) {
            std::vector<uint32_t> rows;
            exact.lookup(foldedCode(code), rows);
            return rows;
        },
        [&](const QString &prefix) {
            std::vector<uint32_t> rows;
            table->sortedIndex(column).lookupPrefix(foldedCode(prefix), rows);
            return rows;
        },
        near.get(), kSmartRowLimit, keep);

    std::vector<uint32_t> rows;
    QStringList hows;
    rows.reserve(hits.size());
    hows.reserve(qsizetype(hits.size()));
    for (const SmartHit &hit : hits) {
        rows.push_back(hit.row);
        hows.push_back(hit.how);
    }
    qry1.openRows(std::move(table), std::move(rows), smartMatchColumn(), std::move(hows));
    return hits;
}
