/*
 * Turns a short marking into resistor, capacitor and inductor values by trying it against a static
 * table of rules in order. A matching rule gives its findings as an integer and a power of ten in
 * base units, and a single formatter turns these into text, so equal values from different rules
 * come out as equal strings and the later one is dropped. The table's order therefore decides both
 * the listing and which rule is named for a repeat. The label is built from the finished readings.
 */
#include "ValueCode.h"

#include "platform/TextRules.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Position 0 holds index 1; e96Value does the subtraction and the range check.
const std::array<int, 96> e96{100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                              147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                              215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                              316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                              464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                              681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// value = significand x 10^exponent, in ohm or farad: exact, so no binary fraction creeps into the text.
struct Scaled
{
    // In base units: 103 as a resistor is {10, 3}, 4.7 pF is {47, -13}.
    qint64 significand;
    int exponent;
};

struct Prefix
{
    int exponent;
    const char16_t *symbol;
};

struct Unit
{
    const char16_t *symbol;
    // formatValue takes the last prefix that fits, so a repeated one still gives the right symbol.
    std::array<Prefix, 5> prefixes; // ascending; unused ones repeat the last
};

const Unit ohm{u"Ω", {{{-3, u"m"}, {0, u""}, {3, u"k"}, {6, u"M"}, {9, u"G"}}}};
const Unit farad{u"F", {{{-12, u"p"}, {-9, u"n"}, {-6, u"µ"}, {-3, u"m"}, {-3, u"m"}}}};
const Unit henry{u"H", {{{-9, u"n"}, {-6, u"µ"}, {-3, u"m"}, {0, u""}, {0, u""}}}};

const Unit &unitOf(ValueKind kind)
{
    // Inductor is the fallback: a kind added to ValueKind would be shown in henry until it gets a
    // branch here.
    return kind == ValueKind::Resistor ? ohm : kind == ValueKind::Capacitor ? farad : henry;
}

// Rounds down to a multiple of three, also below zero, where plain division would round towards
// zero: -1 gives -((1 + 2) / 3) * 3 = -3, and -3 stays -3.
int floorToThree(int n)
{
    return (n >= 0 ? n / 3 : -((-n + 2) / 3)) * 3;
}

// Places the point in the digit string instead of dividing, so the text stays exact: 47 with shift
// -1 gives 4.7, with shift -2 gives 0.47. The significand must not be negative, as its sign would
// count as a digit.
QString decimalText(qint64 significand, int shift)
{
    QString digits = QString::number(significand);
    if (shift >= 0)
        return digits + QString(shift, u'0');
    const qsizetype point = digits.size() + shift;
    QString text = point <= 0 ? QStringLiteral("0.") + QString(-point, u'0') + digits
                              : digits.left(point) + u'.' + digits.mid(point);
    // The text has a point by now, so the loop stops there at the latest and whole digits stay: 10
    // with shift -1 goes from 1.0 to 1.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString formatValue(Scaled value, ValueKind kind)
{
    const Unit &unit = unitOf(kind);
    // Zero has no leading digit to choose a prefix by.
    if (value.significand == 0)
        return QStringLiteral("0 ") + QString::fromUtf16(unit.symbol);
    // Power of ten of the first digit: {10, 3} gives 2 - 1 + 3 = 4, which rounds down to 3, so k
    // and 10 kΩ.
    const int leading = int(QString::number(value.significand).size()) - 1 + value.exponent;
    int prefix = floorToThree(leading);
    // R47 is {47, -2} with leading -1, which would otherwise round down to -3 and read 470 mΩ.
    if (kind == ValueKind::Resistor && leading == -1)
        prefix = 0;
    // Stays chosen when the value lies below the smallest prefix: J9 is {22, -14}, which rounds
    // down to -15 but is shown as 0.22 pF.
    const Prefix *chosen = &unit.prefixes.front();
    for (const Prefix &p : unit.prefixes) {
        if (p.exponent <= prefix)
            chosen = &p;
    }
    return decimalText(value.significand, value.exponent - chosen->exponent) + u' ' +
           QString::fromUtf16(chosen->symbol) + QString::fromUtf16(unit.symbol);
}

// The result 99 marks a letter without a multiplier; a caller must test for it before using the
// exponent.
int multiplierExponent(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case u'Z':
        return -3;
    case u'Y':
    case u'R':
        return -2;
    case u'X':
    case u'S':
        return -1;
    case u'A':
        return 0;
    case u'B':
    case u'H':
        return 1;
    case u'C':
        return 2;
    case u'D':
        return 3;
    case u'E':
        return 4;
    case u'F':
        return 5;
    default:
        return 99;
    }
}

// EIA-198 letters: upper case the E24 series (IEC 60063) in order, lower case the extras.
const char e198Letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabdefmnty";
// Entry i belongs to letter i of e198Letters, so the two must change together.
const std::array<int, 33> e198Values{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47,
                                     51, 56, 62, 68, 75, 82, 91, 25, 35, 40, 45, 50, 60, 70, 80, 90};

// Multiplier digits 8 and 9 of the digit codes stand for 0.01 and 0.1.
int digitExponent(QChar digit)
{
    const int d = digit.digitValue();
    return d == 8 ? -2 : d == 9 ? -1 : d;
}

// A rule's raw result, before formatting and the check for repeats. The tolerance points to a
// literal in kTolerances, so nothing needs freeing.
struct Found
{
    ValueKind kind;
    Scaled value;
    const char16_t *tolerance = nullptr; // after the value, when the code gives one
};

// The capacitor tolerance letters (IEC 60062): the first three in pF, for the smallest values.
constexpr std::pair<char16_t, const char16_t *> kTolerances[] = {
    {u'B', u"±0.1 pF"}, {u'C', u"±0.25 pF"}, {u'D', u"±0.5 pF"}, {u'F', u"±1%"},       {u'G', u"±2%"},
    {u'J', u"±5%"},     {u'K', u"±10%"},     {u'M', u"±20%"},    {u'Z', u"+80%/−20%"},
};

// Null for a letter outside the table. The calling rule's pattern lists the same nine letters; one
// added to the pattern alone would show no tolerance.
const char16_t *toleranceOf(QChar letter)
{
    for (const auto &[code, tolerance] : kTolerances) {
        if (letter == QChar(code))
            return tolerance;
    }
    return nullptr;
}

// A code read with the decimal point as a letter: `unitExponent` is the value of 1 before it.
std::optional<Scaled> pointValue(const QRegularExpressionMatch &match, int unitExponent)
{
    const QString before = match.captured(1);
    const QString after = match.captured(3);
    const qsizetype digits = before.size() + after.size();
    // No digits means a bare letter such as R. The limit of four, leading zeros included, also
    // keeps the number well inside qint64.
    if (digits < 1 || digits > 4)
        return std::nullopt;
    // Each digit after the letter lowers the exponent by one: 4K7 is 47 with 3 - 1 = 2, so 4700 Ω.
    return Scaled{(before + after).toLongLong(), unitExponent - int(after.size())};
}

// The reader of a rule giving one kind, its point letter worth 10^exponent.
auto pointReading(ValueKind kind, int exponent)
{
    // Captures by value, because the reader stays in the rule table after this call has returned.
    return [kind, exponent](const QRegularExpressionMatch &m) {
        const auto value = pointValue(m, exponent);
        return value ? QList<Found>{{kind, *value}} : QList<Found>{};
    };
}

// The reader runs only after its pattern has matched, so it can rely on the groups; it may still
// refuse the text with an empty list.
struct Rule
{
    const char *name; // marked for translation
    QRegularExpression pattern;
    std::function<QList<Found>(const QRegularExpressionMatch &)> read;
    bool letterPoint = false; // a letter stands for the decimal point
};

// Declared ahead because decimalReadings walks the table that itself holds decimalReadings.
const std::vector<Rule> &rules();

// A value written with a decimal point and a unit letter after it (4.7k) read as the letter-point code it
// equals (4k7), by every letter-point rule.
QList<Found> decimalReadings(const QRegularExpressionMatch &m)
{
    // The groups are whole digits, fraction and letter, so .47R becomes R47. The letter keeps its
    // case, since m and M belong to different rules.
    const QString asCode = m.captured(1) + m.captured(3) + m.captured(2);
    QList<Found> found;
    for (const Rule &rule : rules()) {
        // Without this, .4R rewritten as R4 would also be read as an EIA-198 capacitor.
        if (!rule.letterPoint)
            continue;
        if (const QRegularExpressionMatch match = rule.pattern.match(asCode); match.hasMatch())
            found += rule.read(match);
    }
    return found;
}

// The rules in the order readings are listed; each gives its readings resistor, capacitor, inductor.
const std::vector<Rule> &rules()
{
    using R = ValueKind;
    // Built once, on first use. decimalReadings comes back here only while a match is being read,
    // when the table is already complete.
    static const std::vector<Rule> table{
        {QT_TRANSLATE_NOOP("ValueCode", "零欧跳线"), QRegularExpression(QStringLiteral("^(0|000|0000)$")),
         [](const QRegularExpressionMatch &) {
             return QList<Found>{{R::Resistor, {0, 0}}};
         }},
        {QT_TRANSLATE_NOOP("ValueCode", "3位数字代码"),
         QRegularExpression(QStringLiteral("^([0-9]{2})([0-9])$")),
         [](const QRegularExpressionMatch &m) {
             const qint64 significand = m.captured(1).toLongLong();
             const int exponent = digitExponent(m.captured(2).front());
             // Also turns away 000, which the jumper rule has already read.
             if (significand == 0)
                 return QList<Found>{};
             if (exponent < 0) // 0.01 and 0.1: capacitors only
                 return QList<Found>{{R::Capacitor, {significand, exponent - 12}}};
             // Capacitor codes count in pF, hence 12 off the exponent: 104 is 10 x 10^(4 - 12) F =
             // 100 nF. Inductors count in µH, hence 6 off.
             QList<Found> found{{R::Resistor, {significand, exponent}},
                                {R::Capacitor, {significand, exponent - 12}}};
             if (exponent <= 4) // up to 990 mH, the largest power inductors
                 found.push_back({R::Inductor, {significand, exponent - 6}});
             return found;
         }},
        {QT_TRANSLATE_NOOP("ValueCode", "4位数字代码"),
         QRegularExpression(QStringLiteral("^([0-9]{3})([0-9])$")),
         [](const QRegularExpressionMatch &m) {
             const qint64 significand = m.captured(1).toLongLong();
             if (significand == 0)
                 return QList<Found>{};
             // Here 8 and 9 do give resistors: 1009 is {100, -1}, so 10 Ω.
             return QList<Found>{{R::Resistor, {significand, digitExponent(m.captured(2).front())}}};
         }},
        {QT_TRANSLATE_NOOP("ValueCode", "3位数字加容差字母"),
         QRegularExpression(QStringLiteral("^([0-9]{2})([0-9])([BCDFGJKMZ])$")),
         [](const QRegularExpressionMatch &m) {
             const qint64 significand = m.captured(1).toLongLong();
             if (significand == 0)
                 return QList<Found>{};
             // 479C gives {47, -1 - 12} and ±0.25 pF.
             return QList<Found>{{R::Capacitor,
                                  {significand, digitExponent(m.captured(2).front()) - 12},
                                  toleranceOf(m.captured(3).front())}};
         }},
        {QT_TRANSLATE_NOOP("ValueCode", "R/K/M小数点代码"),
         QRegularExpression(QStringLiteral("^([0-9]*)([RrKkM])([0-9]*)$")),
         [](const QRegularExpressionMatch &m) {
             const QChar letter = m.captured(2).front().toUpper();
             // The pattern has no lower-case m, so M is 10^6 here and milliohms are left to the
             // next rule.
             const auto value = pointValue(m, letter == u'K' ? 3 : letter == u'M' ? 6 : 0);
             if (!value)
                 return QList<Found>{};
             QList<Found> found{{R::Resistor, *value}};
             if (letter == u'R') // an inductor's R point is in µH
                 found.push_back({R::Inductor, {value->significand, value->exponent - 6}});
             return found;
         },
         true},
        {QT_TRANSLATE_NOOP("ValueCode", "m毫欧小数点代码"),
         QRegularExpression(QStringLiteral("^([0-9]*)(m)([0-9]*)$")), pointReading(R::Resistor, -3), true},
        {QT_TRANSLATE_NOOP("ValueCode", "p/n/µ小数点代码"),
         QRegularExpression(QStringLiteral("^([0-9]*)([pPnNuUµμ])([0-9]*)$")),
         [](const QRegularExpressionMatch &m) {
             const QChar letter = m.captured(2).front().toLower();
             // The last branch, -6, takes u and both micro characters of the pattern.
             const auto value = pointValue(m, letter == u'p' ? -12 : letter == u'n' ? -9 : -6);
             return value ? QList<Found>{{R::Capacitor, *value}} : QList<Found>{};
         },
         true},
        {QT_TRANSLATE_NOOP("ValueCode", "N纳亨小数点代码"),
         QRegularExpression(QStringLiteral("^([0-9]*)(N)([0-9]*)$")), pointReading(R::Inductor, -9), true},
        {QT_TRANSLATE_NOOP("ValueCode", "小数点加单位字母"),
         QRegularExpression(QStringLiteral("^([0-9]*)\\.([0-9]+)([RrKkMmpPnNuUµμ])$")), decimalReadings},
        {QT_TRANSLATE_NOOP("ValueCode", "EIA-96代码"),
         QRegularExpression(QStringLiteral("^([0-9]{2})([A-Za-z])$")),
         [](const QRegularExpressionMatch &m) {
             const int index = m.captured(1).toInt();
             const int exponent = multiplierExponent(m.captured(2).front());
             // An uncaught 99 would enter the value as a power of ten.
             if (index < 1 || index > 96 || exponent == 99)
                 return QList<Found>{};
             // 47R is index 47, so 301, with R as -2: 3.01 Ω.
             return QList<Found>{{R::Resistor, {e96Value(index), exponent}}};
         }},
        {QT_TRANSLATE_NOOP("ValueCode", "EIA-198代码"),
         QRegularExpression(QStringLiteral("^([A-Za-z])([0-9])$")),
         [](const QRegularExpressionMatch &m) {
             const int significand = e198Value(m.captured(1).front());
             // digitExponent does not fit here: 8 is a real 10^8 in this code, and only 9 is
             // special.
             const int multiplier = m.captured(2).front().digitValue();
             if (significand == 0)
                 return QList<Found>{};
             // In pF, the letter's value one decimal place in: A2 = 1.0 x 100 pF.
             return QList<Found>{{R::Capacitor, {significand, (multiplier == 9 ? -1 : multiplier) - 1 - 12}}};
         }},
    };
    return table;
}

} // namespace

int e96Value(int index)
{
    return index >= 1 && index <= 96 ? e96[size_t(index - 1)] : 0;
}

int e198Value(QChar letter)
{
    // The range test must come before the narrowing to char, which could turn U+0141 into A. NUL
    // is kept out because strchr would find the terminator, one past the end of e198Values.
    const char *at = letter.unicode() < 128 && letter.unicode() != 0
                         ? std::strchr(e198Letters, char(letter.unicode()))
                         : nullptr;
    return at ? e198Values[size_t(at - e198Letters)] : 0;
}

QList<ValueReading> valueCodeReadings(const QString &input)
{
    QList<ValueReading> readings;
    // No code is longer; whatever is pasted costs nothing beyond this.
    if (input.size() > 64)
        return readings;
    // The length limit counts surrounding blanks; the patterns see the text without them.
    const QString text = Trim(input);
    for (const Rule &rule : rules()) {
        const QRegularExpressionMatch match = rule.pattern.match(text);
        if (!match.hasMatch())
            continue;
        for (const Found &found : rule.read(match)) {
            // A zero reads as a jumper only: no capacitor or inductor is marked 0.
            if (found.value.significand == 0 && found.kind != ValueKind::Resistor)
                continue;
            QString value = formatValue(found.value, found.kind);
            // Added before the comparison below, so 10 nF ±10% and a plain 10 nF count as
            // different values.
            if (found.tolerance)
                value += u' ' + QString::fromUtf16(found.tolerance);
            // Translated on each call, so the name follows the translator installed at that
            // moment.
            ValueReading reading{found.kind, value, QCoreApplication::translate("ValueCode", rule.name)};
            // Compares kind and shown text, not the rule: 01R gives {1, 0} and then {100, -2},
            // both 1 Ω, and the first stays.
            const bool repeated = std::any_of(readings.begin(), readings.end(), [&](const ValueReading &r) {
                return r.kind == reading.kind && r.value == reading.value;
            });
            if (!repeated)
                readings.push_back(std::move(reading));
        }
    }
    return readings;
}

QString valueCodeLabel(const QString &text)
{
    const QList<ValueReading> readings = valueCodeReadings(text);
    if (readings.isEmpty())
        return QString();
    QStringList parts;
    QString previousRule;
    for (const ValueReading &r : readings) {
        QString part =
            (r.kind == ValueKind::Resistor    ? QCoreApplication::translate("ValueCode", "贴片电阻 %1")
             : r.kind == ValueKind::Capacitor ? QCoreApplication::translate("ValueCode", "贴片电容 %1")
                                              : QCoreApplication::translate("ValueCode", "贴片电感 %1"))
                .arg(r.value);
        // Readings of one rule stand together, so naming it at each change is enough.
        if (r.rule != previousRule)
            part = QCoreApplication::translate("ValueCode", "%1（%2）").arg(part, r.rule);
        previousRule = r.rule;
        parts << part;
    }
    return QCoreApplication::translate("ValueCode", "%1：%2")
        .arg(Trim(text), parts.join(QCoreApplication::translate("ValueCode", "；")));
}

QString valueKindName(ValueKind kind)
{
    // Fixed words, left out of translation unlike the label.
    return kind == ValueKind::Resistor    ? QStringLiteral("resistor")
           : kind == ValueKind::Capacitor ? QStringLiteral("capacitor")
                                          : QStringLiteral("inductor");
}
