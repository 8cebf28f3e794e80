// A marking read as a resistor, capacitor or inductor value code: what lbl16 shows under the search text,
// and what `quorvel-db decode` prints. The text is trimmed as Search_filter trims; anything else gives no
// reading. The rules, in the order their readings are listed (within a rule: resistor, capacitor,
// inductor):
//
//   rule (the rule text)        form                                 readings
//   "零欧跳线"                  0, 000 or 0000                       resistor 0 Ω (a jumper)
//   "3位数字代码"               three digits: two significant        resistor 103 = 10 kΩ, 100 = 10 Ω;
//                               digits times ten to the power of     capacitor in pF: 104 = 100 nF,
//                               the last digit, except that 8 and    107 = 100 µF, 109 = 1 pF, 479 = 4.7 pF;
//                               9 mean 0.01 and 0.1 (capacitors      inductor in µH, last digit 0 to 4:
//                               only)                                100 = 10 µH, 101 = 100 µH
//   "4位数字代码"               four digits: three significant       resistor 1002 = 10 kΩ, 4701 = 4.7 kΩ,
//                               digits, the same multipliers         1009 = 10 Ω
//   "3位数字加容差字母"         three digits as above, then a        capacitor 103K = 10 nF ±10%,
//                               capacitor tolerance letter (upper    473J = 47 nF ±5%,
//                               case; 100m stays 0.1 Ω):             479C = 4.7 pF ±0.25 pF
//                               B ±0.1 pF, C ±0.25 pF, D ±0.5 pF, F ±1%, G ±2%, J ±5%, K ±10%,
//                               M ±20%, Z +80%/−20%
//   "R/K/M小数点代码"           1 to 4 digits with R, K or M (r, k   resistor 4R7 = 4.7 Ω, R47 = 0.47 Ω,
//                               too) as the decimal point            47R = 47 Ω, 4K7 = 4.7 kΩ, 1M0 = 1 MΩ;
//                                                                    R also inductor in µH: 4R7 = 4.7 µH
//   "m毫欧小数点代码"           the same with a lower-case m         resistor 1m5 = 1.5 mΩ
//   "p/n/µ小数点代码"           the same with p, n, u or µ (P, N, U  capacitor 4p7 = 4.7 pF, 10n = 10 nF,
//                               too)                                 2u2 = 2.2 µF, 1µ0 = 1 µF
//   "N纳亨小数点代码"           the same with an upper-case N        inductor 47N = 47 nH, 4N7 = 4.7 nH
//   "小数点加单位字母"          digits, a decimal point, 1 or more   resistor 4.7k = 4.7 kΩ, 2.2M = 2.2 MΩ;
//                               digits, then one of the point        capacitor 3.3n = 3.3 nF; 4.7R also
//                               letters above (1 to 4 digits in      inductor 4.7 µH
//                               all): read as the letter-point code
//                               it equals (4.7k as 4k7), by every
//                               rule that code fits
//   "EIA-96代码"                E96 index 01 to 96, then one         resistor 01C = 10 kΩ, 68X = 49.9 Ω
//                               multiplier letter (either case):
//                               Z 0.001, Y or R 0.01, X or S 0.1, A 1, B or H 10, C 100, D 1000,
//                               E 10^4, F 10^5
//   "EIA-198代码"               one letter for two significant       capacitor A2 = 100 pF, S3 = 4.7 nF,
//                               figures (A to Z without I and O:     a0 = 2.5 pF, J9 = 0.22 pF
//                               the E24 series 1.0 to 9.1; a b d e
//                               f m n t y: 2.5 3.5 4.0 4.5 5.0 6.0
//                               7.0 8.0 9.0), then a multiplier
//                               digit in pF: 0 to 8 ten to that
//                               power, 9 0.1
//
// Not codes: 00, 001 to 009 and 0001 to 0009 (zero significant digits), two digits, E96 index 00 or 97
// and up, blanks inside, full-width forms. A point code of zero digits (0R, R00, 0m) reads as a 0 Ω
// resistor only, never as a capacitor or inductor (0n, 0p, 0N: no reading). A text may fit several rules:
// every reading is listed, each value of a kind once (01R is 1 Ω by R/K/M and by EIA-96: listed once, by
// R/K/M; 103K is a 10 nF ±10% capacitor and, by R/K/M, a 103 kΩ resistor: both listed).
//
// Values: SI prefix (resistors mΩ to GΩ, capacitors pF to mF, inductors nH to H) with the number in 1 to
// below 1000, written as the shortest exact decimal; resistors from 0.1 Ω to below 1 Ω stay in Ω (0.47 Ω,
// not 470 mΩ). A value reads the same whatever rule gave it (100m = 0.1 Ω).
//
// Label: the trimmed text, "：", then the readings joined by "；", each "贴片电阻 VALUE", "贴片电容 VALUE" or
// "贴片电感 VALUE" followed by "（RULE）" unless the reading before it had the same rule:
//   "103：贴片电阻 10 kΩ（3位数字代码）；贴片电容 10 nF；贴片电感 10 mH"
//   "47R：贴片电阻 47 Ω（R/K/M小数点代码）；贴片电感 47 µH；贴片电阻 3.01 Ω（EIA-96代码）"
//   "103K：贴片电容 10 nF ±10%（3位数字加容差字母）；贴片电阻 103 kΩ（R/K/M小数点代码）"
//   "1AM" -> "" (no reading)
#pragma once

#include <QList>
#include <QString>

enum class ValueKind { Resistor, Capacitor, Inductor };

struct ValueReading
{
    ValueKind kind;
    QString value; // "10 kΩ", "100 nF", "4.7 µH", "10 nF ±10%" (with its tolerance)
    QString rule;  // "3位数字代码"
};

// The readings in the order of the table above; empty for no value code.
QList<ValueReading> valueCodeReadings(const QString &text);

// lbl16's text; "" when the text is no value code.
QString valueCodeLabel(const QString &text);

// "resistor", "capacitor" or "inductor", as `quorvel-db decode` prints the kind.
QString valueKindName(ValueKind kind);

// The E96 series (IEC 60063), index 1 to 96 as three significant digits: 1 -> 100, 68 -> 499, 96 -> 976.
int e96Value(int index);
// An EIA-198 letter's two significant figures: 'A' -> 10, 'Z' -> 91, 'a' -> 25; 0 for no such letter.
int e198Value(QChar letter);
