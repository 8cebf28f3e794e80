// The Pinout value of a component: the names of its pin-out drawings and the key of its pin row.
//
//   Split_pinout("12/34")  -> slash form, first "12", second "34"
//   Split_pinout("/34")    -> slash form, first "",   second "34"
//   Split_pinout("12/")    -> slash form, first "12", second ""
//   Split_pinout("1/2/3")  -> slash form, first "1",  second "2/3"   (the first "/" belongs to neither)
//   Split_pinout("12AB")   -> digit form, first "12", code "AB"
//   Split_pinout("12-AB")  -> digit form, first "12", code "-AB"     (the first non-digit starts the code)
//   Split_pinout("AB12")   -> digit form, first "",   code "AB12"
//   Split_pinout("12")     -> digit form, first "12", code ""
//   Split_pinout("１２")   -> digit form, first "",   code "１２"    (only '0' to '9' are digits)
//   Split_pinout("-")      -> nothing; likewise "_" and ""
#pragma once

#include <QString>

#include <optional>

// "", "-" and "_" are the data's marks for an absent drawing; the marks are compared with the whole value.
bool namesADrawing(const QString &value);

struct PinoutParts
{
    enum class Form {
        Slash, // two drawings, no pin row
        Digit, // one drawing (when the value starts with digits) and a pin-table code
    };
    Form form = Form::Digit;
    QString firstName;    // drawing for img1
    QString secondName;   // slash form: drawing for img2
    QString pinTableCode; // digit form: the whole LIKE pattern for the pin table's CODE
};

// Nothing when the value names nothing (see namesADrawing).
std::optional<PinoutParts> Split_pinout(const QString &pinout);
