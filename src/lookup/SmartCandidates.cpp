/*
 * Turns a typed marking into the codes to look up, each with the text that says how it was
 * reached. smartCandidates works from the text alone: as typed, then misread, then with something
 * dropped. smartNearCandidates works with a neighbour index to find codes one edit away. Both
 * collect through Candidates, where the first way to reach a code wins, so the order of the calls
 * is part of the result. The edits are made on UTF-32, where one element is one code point, so a
 * surrogate pair is not split.
 */
#include "SmartCandidates.h"

#include "Lookalikes.h"

#include "dataset/CaseFold.h"
#include "dataset/NeighbourIndex.h"

#include <QCoreApplication>
#include <QSet>

#include <functional>

namespace {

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

// One "how" text after another: "倒置阅读，近似字符 I→1".
QString both(const QString &first, const QString &then)
{
    // Both texts go into one arg call, which fills the places in a single pass: a dropped word
    // that itself reads "%2" stays as typed, where chained calls would put the second text into
    // it.
    return QCoreApplication::translate("SmartSearch", "%1，%2").arg(first, then);
}

// Stored codes are folded: show a letter as a marking shows it.
QString shownCharacter(char32_t c)
{
    return character(c).toUpper();
}

std::u32string decodeFolded(std::string_view folded)
{
    std::u32string out;
    // No step in the loop header: decodeUtf8 moves pos past the character it reads.
    for (size_t pos = 0; pos < folded.size();)
        out.push_back(dataset::decodeUtf8(folded, pos));
    return out;
}

// Collects candidates, each code once (letter case ignored) at its first place.
struct Candidates
{
    QList<SmartCandidate> list;
    QSet<QString> seen; // case-folded codes

    void add(SmartChange change, const QString &code, const QString &how, int position = 0)
    {
        // The folded form is just the key; the code is kept as given. For "1AM" the normal form
        // equals the trimmed text and is dropped here, for "1 AM" both stay.
        QString folded = code.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(std::move(folded));
            list.push_back({change, code, how, position});
        }
    }

    // One or two look-alike replacements of `text`, changed in place and restored: only a kept candidate
    // is copied. `how` makes the "how" text from the changes' text.
    void addLookAlikes(SmartChange kind, std::u32string &text, int changes,
                       const std::function<QString(const QString &)> &how)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t atI = text[i];
            const std::vector<char32_t> first = lookAlikeReplacements(atI);
            if (changes == 1) {
                for (const char32_t a : first) {
                    text[i] = a;
                    add(kind, fromUcs4(text), how(lookAlikeHow({change(atI, a)})));
                }
                text[i] = atI;
                continue;
            }
            // j starts after i, so each pair of places is tried once: "0I" gives "O1" at i = 0, j
            // = 1. Without a replacement at i there is no pair to make, and the scan is skipped.
            for (size_t j = i + 1; j < text.size() && !first.empty(); ++j) {
                const char32_t atJ = text[j];
                const std::vector<char32_t> second = lookAlikeReplacements(atJ);
                for (const char32_t a : first) {
                    text[i] = a;
                    for (const char32_t b : second) {
                        text[j] = b;
                        add(kind, fromUcs4(text), how(lookAlikeHow({change(atI, a), change(atJ, b)})));
                    }
                    text[j] = atJ;
                }
                // Put back before i moves on, as text[j] is before j does: a replacement left in
                // place would give later candidates a change that their "how" text does not name.
                text[i] = atI;
            }
        }
    }

    // The code read with one or two look-alikes replaced, then turned (with look-alikes of the turned
    // text): as `kind`, or as each change's own kind when `kind` is Same.
    void addMisreadings(SmartChange kind, std::u32string text,
                        const std::function<QString(const QString &)> &how)
    {
        // With Dropped as kind, the "1AM" read from "IAM 2315" stays a Dropped candidate and does
        // not rise to the rank of OneLookAlike.
        const auto as = [kind](SmartChange own) { return kind == SmartChange::Same ? own : kind; };
        addLookAlikes(as(SmartChange::OneLookAlike), text, 1, how);
        addLookAlikes(as(SmartChange::TwoLookAlikes), text, 2, how);
        if (text.empty())
            return;
        // An empty result means there is no turned reading, so nothing more is added.
        std::u32string turned = turnedUpsideDown(text);
        if (turned.empty())
            return;
        const QString upside = QCoreApplication::translate("SmartSearch", "倒置阅读");
        add(as(SmartChange::Turned), fromUcs4(turned), how(upside));
        const auto afterTurning = [&](const QString &lookAlikes) { return how(both(upside, lookAlikes)); };
        // The first call restores turned, so the second starts from the same text.
        addLookAlikes(as(SmartChange::Turned), turned, 1, afterTurning);
        addLookAlikes(as(SmartChange::Turned), turned, 2, afterTurning);
    }
};

} // namespace

QList<SmartCandidate> smartCandidates(const QString &typed)
{
    return smartCandidates(SmartText(typed));
}

QList<SmartCandidate> smartCandidates(const SmartText &typed)
{
    Candidates out;
    const QString exact = QCoreApplication::translate("SmartSearch", "完全一致");
    if (typed.isLong) {
        // No folded copies of what may be a pasted megabyte.
        QList<SmartCandidate> list{{SmartChange::Same, typed.trimmed, exact}};
        // The duplicate rule of Candidates::add, by a comparison that needs no folded key.
        if (typed.normal.compare(typed.trimmed, Qt::CaseInsensitive) != 0)
            list.push_back({SmartChange::Same, typed.normal, exact});
        return list;
    }
    out.add(SmartChange::Same, typed.trimmed, exact);
    out.add(SmartChange::Same, typed.normal, exact);
    const std::u32string text = typed.normal.toStdU32String();
    out.addMisreadings(SmartChange::Same, text, [](const QString &how) { return how; });

    // Dropping the one character of a shorter text would leave "", which finds the empty codes.
    if (text.size() >= 2) {
        out.add(SmartChange::Dropped, fromUcs4(text.data() + 1, text.size() - 1),
                dropHow(character(text.front())));
        out.add(SmartChange::Dropped, fromUcs4(text.data(), text.size() - 1),
                dropHow(character(text.back())));
    }
    for (const SmartBeside &beside : typed.besides) {
        const QString dropped = dropHow(beside.dropped);
        out.add(SmartChange::Dropped, beside.code, dropped);
        // Passing Dropped keeps all these readings at one rank, after the code left as it is; the
        // dropped word comes first in their "how" text.
        out.addMisreadings(SmartChange::Dropped, beside.code.toStdU32String(),
                           [&](const QString &how) { return both(dropped, how); });
    }
    return out.list;
}

QList<SmartCandidate> smartNearCandidates(const SmartText &typed, const dataset::NeighbourIndex &codes)
{
    Candidates out;
    if (typed.isLong)
        return out.list;
    const std::u32string shown = typed.normal.toStdU32String();
    const QByteArray utf8 = typed.normal.toUtf8();
    const std::u32string text =
        decodeFolded(dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size()))));
    // shown has the characters as typed, text has them folded, and both are read at the same k
    // below. If folding changed the length, shown[k] could name the wrong character.
    if (text.size() < 3 || shown.size() != text.size())
        return out.list;

    std::u32string code = text;
    for (size_t k = 0; k < text.size(); ++k) {
        for (const char32_t stored : codes.replacements(text, k)) {
            // For "1BM" beside a stored "1AM", k = 1 gives "a": the candidate is "1am" and its
            // text says B→A. The same character is no change, and look-alikes are left to
            // smartCandidates.
            if (stored == text[k] || areLookAlikes(shown[k], stored))
                continue;
            code[k] = stored;
            out.add(SmartChange::Replaced, fromUcs4(code),
                    QCoreApplication::translate("SmartSearch", "一个字符不同 %1")
                        .arg(change(character(shown[k]), shownCharacter(stored))),
                    int(k));
            code[k] = text[k];
        }
    }
    for (const auto &[position, stored] : codes.insertions(text)) {
        // A fresh copy for each insertion: "1m6" with "a" at position 1 becomes "1am6".
        code = text;
        code.insert(position, 1, stored);
        out.add(SmartChange::Missing, fromUcs4(code),
                QCoreApplication::translate("SmartSearch", "少一个字符"), int(position));
    }
    // Made without asking the index, so a code here need not be stored; the later lookup decides.
    // In "1aam" dropping either "a" gives "1am", and the lower position is kept.
    for (size_t k = 0; k < text.size(); ++k) {
        code = text;
        code.erase(k, 1);
        out.add(SmartChange::Extra, fromUcs4(code),
                QCoreApplication::translate("SmartSearch", "多一个字符 %1").arg(character(shown[k])), int(k));
    }
    return out.list;
}
