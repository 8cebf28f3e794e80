/*
 * Splits a component's pin-out value at its first slash or, when it has none, after its leading
 * ASCII digits.
 */
#include "Pinout.h"

bool namesADrawing(const QString &value)
{
    return !value.isEmpty() && value != QLatin1String("-") && value != QLatin1String("_");
}

std::optional<PinoutParts> Split_pinout(const QString &pinout)
{
    if (!namesADrawing(pinout))
        return std::nullopt;

    PinoutParts parts;
    // A slash anywhere settles the form before digits are looked at: "12AB/3" gives "12AB" and
    // "3", and pinTableCode stays empty.
    const qsizetype slash = pinout.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        parts.form = PinoutParts::Form::Slash;
        parts.firstName = pinout.left(slash);
        parts.secondName = pinout.mid(slash + 1);
        return parts;
    }

    // QChar::isDigit would take full-width and other scripts' digits; the data means ASCII only.
    qsizetype digits = 0;
    // The size test comes first, so a value made only of digits stops at its end.
    while (digits < pinout.size() && pinout[digits] >= QLatin1Char('0') && pinout[digits] <= QLatin1Char('9'))
        ++digits;
    parts.form = PinoutParts::Form::Digit;
    parts.firstName = pinout.left(digits);
    parts.pinTableCode = pinout.mid(digits);
    return parts;
}
