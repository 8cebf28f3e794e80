#include "ValueCode.h"

#include "TextRules.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>

namespace {

const std::array<int, 96> e96{100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                              147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                              215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                              316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                              464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                              681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// value = significand x 10^exponent, in ohm or farad: exact, so no binary fraction creeps into the text.
struct Scaled
{
    qint64 significand;
    int exponent;
};

struct Prefix
{
    int exponent;
    const char16_t *symbol;
};

const std::array<Prefix, 5> ohmPrefixes{{{-3, u"m"}, {0, u""}, {3, u"k"}, {6, u"M"}, {9, u"G"}}};
const std::array<Prefix, 4> faradPrefixes{{{-12, u"p"}, {-9, u"n"}, {-6, u"µ"}, {-3, u"m"}}};

int floorToThree(int n)
{
    return (n >= 0 ? n / 3 : -((-n + 2) / 3)) * 3;
}

QString decimalText(qint64 significand, int shift)
{
    QString digits = QString::number(significand);
    if (shift >= 0)
        return digits + QString(shift, u'0');
    const qsizetype point = digits.size() + shift;
    QString text = point <= 0 ? QStringLiteral("0.") + QString(-point, u'0') + digits
                              : digits.left(point) + u'.' + digits.mid(point);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString formatValue(Scaled value, Value_kind kind)
{
    const bool ohm = kind == Value_kind::Resistor;
    const QString unit = ohm ? QStringLiteral("Ω") : QStringLiteral("F");
    if (value.significand == 0)
        return QStringLiteral("0 ") + unit;
    const int leading = int(QString::number(value.significand).size()) - 1 + value.exponent;
    int prefix = floorToThree(leading);
    if (ohm && leading == -1)
        prefix = 0;
    const Prefix *chosen = nullptr;
    const auto choose = [&](const auto &table) {
        chosen = &table.front();
        for (const Prefix &p : table) {
            if (p.exponent <= prefix)
                chosen = &p;
        }
    };
    if (ohm)
        choose(ohmPrefixes);
    else
        choose(faradPrefixes);
    return decimalText(value.significand, value.exponent - chosen->exponent) + u' ' +
           QString::fromUtf16(chosen->symbol) + unit;
}

Value_reading reading(Value_kind kind, Scaled value, const char *rule)
{
    return {kind, formatValue(value, kind), QCoreApplication::translate("ValueCode", rule)};
}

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

} // namespace

int E96_value(int index)
{
    return index >= 1 && index <= 96 ? e96[size_t(index - 1)] : 0;
}

QList<Value_reading> Value_code_readings(const QString &input)
{
    const QString text = Trim(input);
    QList<Value_reading> readings;
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression pointLetter(QStringLiteral("^([0-9]*)([RrKkMm])([0-9]*)$"));
    static const QRegularExpression eia96(QStringLiteral("^([0-9]{2})([A-Za-z])$"));

    if (allDigits.match(text).hasMatch()) {
        if (text == u"0" || text == u"000" || text == u"0000") {
            readings.push_back(
                reading(Value_kind::Resistor, {0, 0}, QT_TRANSLATE_NOOP("ValueCode", "零欧跳线")));
        } else if (text.size() == 3 || text.size() == 4) {
            const qsizetype significantDigits = text.size() - 1;
            const Scaled value{text.left(significantDigits).toLongLong(), text.back().digitValue()};
            if (value.significand != 0) {
                if (text.size() == 3) {
                    readings.push_back(
                        reading(Value_kind::Resistor, value, QT_TRANSLATE_NOOP("ValueCode", "3位数字代码")));
                    readings.push_back(reading(Value_kind::Capacitor,
                                               {value.significand, value.exponent - 12},
                                               QT_TRANSLATE_NOOP("ValueCode", "3位数字代码")));
                } else {
                    readings.push_back(
                        reading(Value_kind::Resistor, value, QT_TRANSLATE_NOOP("ValueCode", "4位数字代码")));
                }
            }
        }
    }

    if (const auto match = pointLetter.match(text); match.hasMatch()) {
        const QString before = match.captured(1);
        const QString after = match.captured(3);
        const qsizetype digits = before.size() + after.size();
        if (digits >= 1 && digits <= 4) {
            const QChar letter = match.captured(2).front();
            const bool milli = letter == u'm';
            const int letterExponent = milli ? -3 : letter.toUpper() == u'K' ? 3 : letter == u'M' ? 6 : 0;
            const Scaled value{(before + after).toLongLong(), letterExponent - int(after.size())};
            readings.push_back(reading(Value_kind::Resistor, value,
                                       milli ? QT_TRANSLATE_NOOP("ValueCode", "m毫欧小数点代码")
                                             : QT_TRANSLATE_NOOP("ValueCode", "R/K/M小数点代码")));
        }
    }

    if (const auto match = eia96.match(text); match.hasMatch()) {
        const int index = match.captured(1).toInt();
        const int exponent = multiplierExponent(match.captured(2).front());
        if (index >= 1 && index <= 96 && exponent != 99)
            readings.push_back(reading(Value_kind::Resistor, {E96_value(index), exponent},
                                       QT_TRANSLATE_NOOP("ValueCode", "EIA-96代码")));
    }
    return readings;
}

QString Value_code_label(const QString &text)
{
    const QList<Value_reading> readings = Value_code_readings(text);
    if (readings.isEmpty())
        return QString();
    QStringList parts;
    QString previousRule;
    for (const Value_reading &r : readings) {
        QString part = r.kind == Value_kind::Resistor
                           ? QCoreApplication::translate("ValueCode", "贴片电阻 %1").arg(r.value)
                           : QCoreApplication::translate("ValueCode", "贴片电容 %1").arg(r.value);
        if (r.rule != previousRule)
            part = QCoreApplication::translate("ValueCode", "%1（%2）").arg(part, r.rule);
        previousRule = r.rule;
        parts << part;
    }
    return QCoreApplication::translate("ValueCode", "%1：%2")
        .arg(Trim(text), parts.join(QCoreApplication::translate("ValueCode", "；")));
}

QString Value_kind_name(Value_kind kind)
{
    return kind == Value_kind::Resistor ? QStringLiteral("resistor") : QStringLiteral("capacitor");
}
