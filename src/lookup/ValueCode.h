// A marking read as a resistor or capacitor value code: what lbl16 shows under the search text, and what
// `quorvel-db decode` prints. The text is trimmed as Search_filter trims; anything else gives no reading.
//
//   rule (the rule text)        form                                 reading
//   "3位数字代码"               three digits: two significant        resistor 103 = 10 kΩ, 100 = 10 Ω;
//                               digits times ten to the third        and the same for a ceramic/tantalum
//                                                                    capacitor in pF: 104 = 100 nF,
//                                                                    107 = 100 µF
//   "4位数字代码"               four digits: three significant       resistor 1002 = 10 kΩ, 4701 = 4.7 kΩ
//                               digits times ten to the fourth
//   "零欧跳线"                  0, 000 or 0000                       resistor 0 Ω (a jumper); no capacitor
//   "R/K/M小数点代码"           1 to 4 digits with R, K or M (r, k   4R7 = 4.7 Ω, R47 = 0.47 Ω, 47R = 47 Ω,
//                               too) as the decimal point            4K7 = 4.7 kΩ, 1M0 = 1 MΩ
//   "m毫欧小数点代码"           the same with a lower-case m         1m5 = 1.5 mΩ
//   "EIA-96代码"                E96 index 01 to 96, then one         01C = 10 kΩ, 68X = 49.9 Ω
//                               multiplier letter (either case):
//                               Z 0.001, Y or R 0.01, X or S 0.1, A 1, B or H 10, C 100, D 1000,
//                               E 10^4, F 10^5
//
// Not codes: 00, 001 to 009 and 0001 to 0009 (zero significant digits), two digits, E96 index 00 or 97
// and up, blanks inside. A text may fit two rules: 47R reads as 47 Ω (R/K/M) and as 3.01 Ω (EIA-96).
//
// Values: SI prefix (resistors mΩ to GΩ, capacitors pF to mF) with the number in 1 to below 1000, written
// as the shortest exact decimal; resistors from 0.1 Ω to below 1 Ω stay in Ω (0.47 Ω, not 470 mΩ). A
// value reads the same whatever rule gave it (100m = 0.1 Ω).
//
// Label: the trimmed text, "：", then the readings joined by "；", each "贴片电阻 VALUE" or "贴片电容 VALUE"
// followed by "（RULE）" unless the reading before it had the same rule:
//   "103：贴片电阻 10 kΩ（3位数字代码）；贴片电容 10 nF"
//   "4701：贴片电阻 4.7 kΩ（4位数字代码）"
//   "000：贴片电阻 0 Ω（零欧跳线）"
//   "R47：贴片电阻 0.47 Ω（R/K/M小数点代码）"
//   "1m5：贴片电阻 1.5 mΩ（m毫欧小数点代码）"
//   "68X：贴片电阻 49.9 Ω（EIA-96代码）"
//   "47R：贴片电阻 47 Ω（R/K/M小数点代码）；贴片电阻 3.01 Ω（EIA-96代码）"
//   "1AM" -> "" (no reading)
#pragma once

#include <QList>
#include <QString>

enum class Value_kind { Resistor, Capacitor };

struct Value_reading
{
    Value_kind kind;
    QString value; // "10 kΩ", "100 nF"
    QString rule;  // "3位数字代码"
};

// The readings in the order of the table above (resistor before capacitor); empty for no value code.
QList<Value_reading> Value_code_readings(const QString &text);

// lbl16's text; "" when the text is no value code.
QString Value_code_label(const QString &text);

// "resistor" or "capacitor", as `quorvel-db decode` prints the kind.
QString Value_kind_name(Value_kind kind);

// The E96 series (IEC 60063), index 1 to 96 as three significant digits: 1 -> 100, 68 -> 499, 96 -> 976.
int E96_value(int index);
