#include "Narrowing.h"

#include "MakerRules.h"
#include "Packages.h"

#include "dataset/CachedTable.h"
#include "dataset/DataSet.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

struct TransparentHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
// Folded values of one column.
using ValueSet = std::unordered_set<std::string, TransparentHash, std::equal_to<>>;

// The distinct Case and mnf values of a table, by the keys words are compared with.
struct Vocabulary
{
    int caseColumn = -1;
    int makerColumn = -1;
    QHash<QString, std::vector<std::string>> packages; // packageKey -> folded Case values
    QHash<QString, std::vector<std::string>> makers;   // upper-case maker key -> folded mnf values
};

std::vector<std::string> distinctValues(const dataset::CachedTable &table, int column)
{
    ValueSet seen;
    const dataset::FoldedColumn &folded = table.folded(column);
    for (size_t row = 0; row < table.rowCount(); ++row) {
        const std::string_view value = folded.value(row);
        if (!value.empty() && seen.find(value) == seen.end())
            seen.emplace(value);
    }
    return {seen.begin(), seen.end()};
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::shared_ptr<const Vocabulary> buildVocabulary(const dataset::CachedTable &table)
{
    auto vocabulary = std::make_shared<Vocabulary>();
    vocabulary->caseColumn = table.columnIndex(QStringLiteral("Case"));
    vocabulary->makerColumn = table.columnIndex(QStringLiteral("mnf"));
    if (vocabulary->caseColumn >= 0) {
        for (std::string &value : distinctValues(table, vocabulary->caseColumn))
            vocabulary->packages[packageKey(fromUtf8(value))].push_back(std::move(value));
    }
    if (vocabulary->makerColumn >= 0) {
        for (std::string &value : distinctValues(table, vocabulary->makerColumn)) {
            const QString maker = fromUtf8(value);
            const qsizetype comma = maker.indexOf(u',');
            QStringList keys{maker.trimmed(), Maker_abbreviation(maker).trimmed()};
            if (comma >= 0)
                keys.push_back(maker.mid(comma + 1).trimmed());
            keys.removeDuplicates();
            for (const QString &key : keys) {
                if (!key.isEmpty())
                    vocabulary->makers[key.toUpper()].push_back(value);
            }
        }
    }
    return vocabulary;
}

// Kept for the table last narrowed, as the smart search keeps its code index.
std::shared_ptr<const Vocabulary> vocabularyOf(const std::shared_ptr<const dataset::CachedTable> &table)
{
    static std::mutex mutex;
    static std::weak_ptr<const dataset::CachedTable> ofTable;
    static std::shared_ptr<const Vocabulary> vocabulary;
    const std::lock_guard lock(mutex);
    if (!vocabulary || ofTable.lock() != table) {
        vocabulary.reset();
        vocabulary = buildVocabulary(*table);
        ofTable = table;
    }
    return vocabulary;
}

// One word that narrows: the rows whose column holds one of `accepted`.
struct Condition
{
    QString word; // as typed
    int column = -1;
    ValueSet accepted;
    const dataset::FoldedColumn *values = nullptr; // of the column; none: no row holds it
};

QString joined(const QStringList &pieces)
{
    return pieces.join(QStringLiteral(" \u00b7 "));
}

// The code, the words after it with a size written in several words made one ("2,9 × 1,3 mm" ->
// "2,9×1,3mm").
QStringList wordsOf(const QString &typed)
{
    const QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const qsizetype gap = text.indexOf(blanks);
    if (gap < 0)
        return {text};
    QString tail = text.mid(gap).trimmed();
    static const QRegularExpression times(QStringLiteral("(?<=[\\d.,])\\s*([xX\u00d7*])\\s*(?=[-+.,\\d])"));
    static const QRegularExpression millimetres(QStringLiteral("(?<=[\\d.,])\\s+(?=mm(\\s|$))"),
                                                QRegularExpression::CaseInsensitiveOption);
    tail.replace(times, QStringLiteral("\\1"));
    tail.replace(millimetres, QString());
    QStringList words{text.left(gap)};
    words += tail.split(blanks, Qt::SkipEmptyParts);
    return words;
}

void accept(Condition &condition, const std::vector<std::string> &values)
{
    condition.accepted.insert(values.begin(), values.end());
}

struct Reading
{
    QString codeText;      // what the smart search is given
    QStringList notes;     // for lbl16, in word order
    bool cutShort = false; // more words than are read for narrowing
    std::vector<Condition> conditions;
    bool narrows = false; // some word was read as a narrowing word
};

Reading readWords(const QStringList &words, const Vocabulary &vocabulary)
{
    Reading out;
    QStringList kept{words.value(0)};
    const PackageTable &packages = PackageTable::builtIn();
    const auto packageValues = [&](const QString &key) { return vocabulary.packages.value(key); };
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words[i];
        if (i > kNarrowWordLimit) {
            kept.push_back(word);
            continue;
        }
        if (const std::optional<SizeWord> size = readSizeWord(word)) {
            out.narrows = true;
            if (!size->size) {
                out.notes.push_back(QCoreApplication::translate("Narrowing", "尺寸 %1 无效：%2，未用于筛选")
                                        .arg(word, size->problem));
                continue;
            }
            Condition condition{word, vocabulary.caseColumn, {}, nullptr};
            QStringList names;
            for (const PackageInfo *package : packages.bySize(*size->size)) {
                names.push_back(package->name);
                for (const QString &key : packages.keysOf(*package))
                    accept(condition, packageValues(key));
            }
            out.notes.push_back(names.isEmpty()
                                    ? QCoreApplication::translate("Narrowing", "尺寸 %1 → 没有这样大小的封装")
                                          .arg(sizeText(*size->size))
                                    : QCoreApplication::translate("Narrowing", "尺寸 %1 → %2")
                                          .arg(sizeText(*size->size), names.join(QStringLiteral(", "))));
            out.conditions.push_back(std::move(condition));
            continue;
        }
        const PackageInfo *package = packages.find(word);
        if (package || vocabulary.packages.contains(packageKey(word))) {
            out.narrows = true;
            Condition condition{word, vocabulary.caseColumn, {}, nullptr};
            for (const QString &key : package ? packages.keysOf(*package) : QStringList{packageKey(word)})
                accept(condition, packageValues(key));
            out.notes.push_back(
                QCoreApplication::translate("Narrowing", "封装 %1").arg(package ? package->name : word));
            out.conditions.push_back(std::move(condition));
            continue;
        }
        const auto maker = vocabulary.makers.constFind(word.toUpper());
        if (maker != vocabulary.makers.cend()) {
            out.narrows = true;
            Condition condition{word, vocabulary.makerColumn, {}, nullptr};
            accept(condition, *maker);
            out.notes.push_back(QCoreApplication::translate("Narrowing", "厂家 %1").arg(word.toUpper()));
            out.conditions.push_back(std::move(condition));
            continue;
        }
        kept.push_back(word);
    }
    out.cutShort = words.size() - 1 > kNarrowWordLimit;
    out.codeText = kept.join(u' ');
    return out;
}

// At most this many notes in lbl16, then how many more.
constexpr qsizetype kShownNotes = 6;

QString summaryOf(const Reading &reading)
{
    QStringList shown = reading.notes.mid(0, kShownNotes);
    if (reading.notes.size() > kShownNotes)
        shown.back() +=
            QCoreApplication::translate("Narrowing", " …… 另 %1 项").arg(reading.notes.size() - kShownNotes);
    if (reading.cutShort)
        shown.push_back(
            QCoreApplication::translate("Narrowing", "只有前 %1 个词用于筛选").arg(kNarrowWordLimit));
    return joined(shown);
}

} // namespace

NarrowedSearch narrowedSmartSearch(DataSet &qry1, const QString &typed)
{
    const QStringList words = wordsOf(typed);
    if (words.size() < 2)
        return {smartSearch(qry1, typed), {}};
    const auto table = qry1.cachedTable(QStringLiteral("data"), QStringLiteral("SMD_code"));
    const std::shared_ptr<const Vocabulary> vocabulary = vocabularyOf(table);
    Reading reading = readWords(words, *vocabulary);
    if (!reading.narrows)
        return {smartSearch(qry1, typed), {}};

    // The most conditions, taken in word order, that some row found by the code met: when no row meets
    // them all, the next one is the word that left none.
    for (Condition &condition : reading.conditions) {
        if (condition.column >= 0)
            condition.values = &table->folded(condition.column);
    }
    // The user's parts beside the file's rows hold the same columns; theirs are found by name.
    std::vector<const dataset::FoldedColumn *> otherValues;
    const dataset::CachedTable *other = nullptr;
    const auto valuesIn = [&](const dataset::CachedTable &rowTable, size_t i) {
        if (&rowTable == table.get())
            return reading.conditions[i].values;
        if (other != &rowTable) {
            other = &rowTable;
            otherValues.clear();
            for (const Condition &condition : reading.conditions) {
                const int column =
                    condition.column < 0 ? -1 : rowTable.columnIndex(table->columnName(condition.column));
                otherValues.push_back(column < 0 ? nullptr : &rowTable.folded(column));
            }
        }
        return otherValues[i];
    };
    size_t mostMet = 0;
    bool anyRow = false;
    const auto keep = [&](const dataset::CachedTable &rowTable, uint32_t row) {
        anyRow = true;
        size_t met = 0;
        for (size_t i = 0; i < reading.conditions.size(); ++i) {
            const dataset::FoldedColumn *values = valuesIn(rowTable, i);
            if (!values || !reading.conditions[i].accepted.contains(values->value(row)))
                break;
            ++met;
        }
        mostMet = std::max(mostMet, met);
        return met == reading.conditions.size();
    };
    NarrowedSearch out{smartSearch(qry1, reading.codeText, keep), summaryOf(reading)};
    if (out.hits.empty() && anyRow && mostMet < reading.conditions.size())
        out.summary = QCoreApplication::translate("Narrowing", "%1 → “%2”筛去了剩下的全部元器件")
                          .arg(out.summary, reading.conditions[mostMet].word);
    return out;
}
