#include "SmartText.h"

#include "platform/TextRules.h"

#include <QRegularExpression>

namespace {

bool joinsPrevious(QStringView text, qsizetype i)
{
    return text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
}

QString withoutInnerSeparators(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isSmartSeparator(text[end]))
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

// The pieces a run of separators inside the word splits it into (none at either end).
QStringList piecesOf(const QString &word)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < word.size();) {
        if (!isSmartSeparator(word[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < word.size() && isSmartSeparator(word[end]))
            ++end;
        if (i > 0 && end < word.size()) {
            pieces << word.mid(start, i - start);
            start = end;
        }
        i = end;
    }
    pieces << word.mid(start);
    return pieces;
}

// Two words: the second may always go, the first when it is a date word. One word of two pieces joined
// by separators: either piece when it is a date word, since separators also stand between the
// characters of one code.
std::vector<SmartBeside> besidesOf(const QString &compatible)
{
    std::vector<SmartBeside> out;
    const QStringList words =
        compatible.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const bool joined = words.size() == 1;
    const QStringList pieces = joined ? piecesOf(words[0]) : words;
    if (pieces.size() != 2)
        return out;
    const QString first = withoutInnerSeparators(pieces[0]);
    const QString second = withoutInnerSeparators(pieces[1]);
    if (!joined || isDateWord(second))
        out.push_back({first, pieces[1]});
    if (isDateWord(first))
        out.push_back({second, pieces[0]});
    return out;
}

} // namespace

bool isSmartSeparator(QChar c)
{
    // Also as a Chinese input method or a word processor writes them.
    return c.isSpace() || c == u'.' || c == u'_' || c.category() == QChar::Punctuation_Dash ||
           c == u'\u2212' || c == u'\u3002' || c == u'\u00b7' || c == u'\u30fb';
}

bool isDateWord(const QString &normal)
{
    static const QRegularExpression date(QStringLiteral("^(?:[0-9]{4}|[A-Za-z][0-9]{1,4})$"));
    return date.match(normal).hasMatch();
}

qsizetype smartCharacterCount(QStringView text, qsizetype limit)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size() && count <= limit; ++i) {
        if (!joinsPrevious(text, i))
            ++count;
    }
    return count;
}

SmartText::SmartText(const QString &typed)
    : trimmed(Trim(typed)), compatible(Trim(trimmed.normalized(QString::NormalizationForm_KC))),
      normal(withoutInnerSeparators(compatible))
{
    // Counted without converting: the text may be a pasted megabyte.
    isLong = smartCharacterCount(normal, kSmartCodeLimit) > kSmartCodeLimit;
    if (!isLong)
        besides = besidesOf(compatible);
}

QString smartNormalise(const QString &typed)
{
    return SmartText(typed).normal;
}

bool smartIsLong(const QString &typed)
{
    // A pasted megabyte is known long from its start: the characters of a start's normal form are those
    // of the whole's, but for one that may combine with what follows.
    constexpr qsizetype head = 256;
    if (typed.size() > head) {
        const QString start = SmartText(typed.left(head)).normal;
        qsizetype characters = 0;
        for (qsizetype i = 0; i < start.size(); ++i) {
            if (!isSmartSeparator(start[i]) && !joinsPrevious(start, i))
                ++characters;
        }
        if (characters > kSmartCodeLimit + 1)
            return true;
    }
    return SmartText(typed).isLong;
}
