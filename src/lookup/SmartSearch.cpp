#include "SmartSearch.h"

#include "TextRules.h"

#include "CaseFold.h"
#include "DataSet.h"
#include "DataSetError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <array>
#include <cstring>
#include <unordered_set>

namespace {

const char *const lookAlikeClasses[] = {"0ODQ", "1IL", "2Z", "5S", "6G", "8B", "UV"};

char asciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return char(u - 'a' + 'A');
    return u < 128 ? char(u) : '\0';
}

const char *lookAlikeClass(QChar c)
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
QList<QChar> replacementsOf(QChar c)
{
    QList<QChar> out;
    if (const char *members = lookAlikeClass(c)) {
        for (const char *m = members; *m; ++m) {
            if (*m != asciiUpper(c))
                out.push_back(QLatin1Char(*m));
        }
    }
    return out;
}

// The turned form in the case typed, or '\0'.
char16_t turnedExactly(char16_t c)
{
    static const std::array<std::pair<char16_t, char16_t>, 24> turned{{
        {u'0', u'0'}, {u'1', u'1'}, {u'8', u'8'}, {u'H', u'H'}, {u'I', u'I'}, {u'N', u'N'},
        {u'O', u'O'}, {u'S', u'S'}, {u'X', u'X'}, {u'Z', u'Z'}, {u'o', u'o'}, {u's', u's'},
        {u'x', u'x'}, {u'z', u'z'}, {u'6', u'9'}, {u'9', u'6'}, {u'M', u'W'}, {u'W', u'M'},
        {u'u', u'n'}, {u'n', u'u'}, {u'p', u'd'}, {u'd', u'p'}, {u'b', u'q'}, {u'q', u'b'},
    }};
    for (const auto &[from, to] : turned) {
        if (from == c)
            return to;
    }
    return 0;
}

char16_t turnedForm(QChar c)
{
    if (const char16_t exact = turnedExactly(c.unicode()))
        return exact;
    if (c.unicode() >= 128 || !c.isLetter())
        return 0;
    return turnedExactly(c.isUpper() ? c.toLower().unicode() : c.toUpper().unicode());
}

QString upsideDown(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size(); i-- > 0;) {
        const char16_t turned = turnedForm(text[i]);
        if (turned == 0)
            return QString();
        out.push_back(QChar(turned));
    }
    return out;
}

qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

QString lookAlikeHow(const QList<std::pair<QChar, QChar>> &changes)
{
    QStringList parts;
    for (const auto &[typed, replacement] : changes)
        parts << QString(typed) + QChar(0x2192) + replacement;
    return QCoreApplication::translate("SmartSearch", "近似字符 %1").arg(parts.join(QStringLiteral(", ")));
}

QString dropHow(const QString &dropped)
{
    return QCoreApplication::translate("SmartSearch", "去掉字符 %1").arg(dropped);
}

} // namespace

QString Smart_search_caption()
{
    return QCoreApplication::translate("SmartSearch", "7、按代号智能查找");
}

QString Smart_match_column()
{
    return QCoreApplication::translate("SmartSearch", "匹配方式");
}

QString Smart_prefix(const QString &typed)
{
    const QString text = Trim(typed);
    return characterCount(text) >= 2 ? text : QString();
}

QList<Smart_candidate> Smart_candidates(const QString &typed)
{
    const QString text = Trim(typed);
    QList<Smart_candidate> candidates;
    QSet<QString> seen; // case-folded codes
    const auto add = [&](int rank, const QString &code, const QString &how) {
        if (!seen.contains(code.toCaseFolded())) {
            seen.insert(code.toCaseFolded());
            candidates.push_back({rank, code, how});
        }
    };

    add(1, text, QCoreApplication::translate("SmartSearch", "完全一致"));

    for (qsizetype i = 0; i < text.size(); ++i) {
        for (const QChar m : replacementsOf(text[i])) {
            QString code = text;
            code[i] = m;
            add(2, code, lookAlikeHow({{text[i], m}}));
        }
    }

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QList<QChar> first = replacementsOf(text[i]);
        if (first.isEmpty())
            continue;
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            const QList<QChar> second = replacementsOf(text[j]);
            for (const QChar a : first) {
                for (const QChar b : second) {
                    QString code = text;
                    code[i] = a;
                    code[j] = b;
                    add(3, code, lookAlikeHow({{text[i], a}, {text[j], b}}));
                }
            }
        }
    }

    if (!text.isEmpty()) {
        const QString turned = upsideDown(text);
        if (!turned.isEmpty())
            add(4, turned, QCoreApplication::translate("SmartSearch", "倒置阅读"));
    }

    if (characterCount(text) >= 2) {
        if (text.front().isLower())
            add(5, text.mid(1), dropHow(text.left(1)));
        const qsizetype last =
            text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate() ? 2 : 1;
        add(5, text.chopped(last), dropHow(text.right(last)));
    }
    return candidates;
}

std::vector<Smart_hit> Smart_rank(const QString &typed, const Smart_rows &exactRows,
                                  const Smart_rows &prefixRows, size_t limit)
{
    std::vector<Smart_hit> hits;
    std::unordered_set<uint32_t> seen;
    // False once the limit is reached.
    const auto take = [&](const std::vector<uint32_t> &rows, int rank, const QString &how) {
        for (const uint32_t row : rows) {
            if (hits.size() >= limit)
                return false;
            if (seen.insert(row).second)
                hits.push_back({row, rank, how});
        }
        return hits.size() < limit;
    };
    if (limit == 0)
        return hits;
    for (const Smart_candidate &candidate : Smart_candidates(typed)) {
        if (!take(exactRows(candidate.code), candidate.rank, candidate.how))
            return hits;
    }
    const QString prefix = Smart_prefix(typed);
    if (!prefix.isEmpty())
        take(prefixRows(prefix), 6, QCoreApplication::translate("SmartSearch", "代号开头相同"));
    return hits;
}

std::vector<Smart_hit> Smart_search(DataSet &qry1, const QString &typed)
{
    const QString tableName = QStringLiteral("data");
    const QString columnName = QStringLiteral("SMD_code");
    qry1.Close();
    auto table = qry1.cachedTable(tableName, columnName);
    const int column = table->columnIndex(columnName);
    if (column < 0) {
        const QString file = qry1.dataSource();
        throw DataSetError(QCoreApplication::translate("DataSet", "数据文件“%1”的表“%2”中没有名为“%3”的列。")
                               .arg(QDir::toNativeSeparators(file), tableName, columnName));
    }
    const auto folded = [](const QString &code) {
        const QByteArray utf8 = code.toUtf8();
        return dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
    };
    const dataset::ExactIndex &exact = table->exactIndex(column);
    const std::vector<Smart_hit> hits = Smart_rank(
        typed,
        [&](const QString &code) {
            std::vector<uint32_t> rows;
            exact.lookup(folded(code), rows);
            return rows;
        },
        [&](const QString &prefix) {
            std::vector<uint32_t> rows;
            table->sortedIndex(column).lookupPrefix(folded(prefix), rows);
            return rows;
        });

    std::vector<uint32_t> rows;
    QStringList hows;
    rows.reserve(hits.size());
    hows.reserve(qsizetype(hits.size()));
    for (const Smart_hit &hit : hits) {
        rows.push_back(hit.row);
        hows.push_back(hit.how);
    }
    qry1.openRows(std::move(table), std::move(rows), Smart_match_column(), std::move(hows));
    return hits;
}
