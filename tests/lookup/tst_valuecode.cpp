// Value codes: every rule with its label text, codes of several readings, texts that are no code, and
// every E96 index and EIA-198 letter against its series.
#include "lookup/ValueCode.h"

#include <QTest>

#include <cmath>

// Three pairs of test slots. Qt Test runs each test once for every row its _data partner adds.
// readings() checks the complete list of readings and the label of hand-picked texts, including
// texts that must give none. e96() and e198() go through a whole table each, checking the table
// function and then the same entry reached through valueCodeReadings(). The slots keep no state
// between rows, so a row can be added or run alone.
class TestValueCode : public QObject
{
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void e96_data();
    void e96();
    void e198_data();
    void e198();
};

// Each row holds a text, its readings as "kind|value|rule", and its label. The readings are
// compared as an ordered list, so their order in a row is part of what is tested. Rows that expect
// no reading expect an empty label too.
void TestValueCode::readings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // kind|value|rule
    QTest::addColumn<QString>("label");

    const QString r3 = QStringLiteral("3位数字代码");
    // Builds the expected list of a three-digit code: resistor, capacitor, then inductor, all
    // under the rule r3. Without a third argument the inductor is left out, as for codes whose
    // value in µH would be 1 H or more. fromUtf8 is needed because the values contain Ω and µ.
    const auto both = [&](const char *ohm, const char *farad, const char *henry = nullptr) {
        QStringList readings{QStringLiteral("resistor|%1|%2").arg(QString::fromUtf8(ohm), r3),
                             QStringLiteral("capacitor|%1|%2").arg(QString::fromUtf8(farad), r3)};
        if (henry)
            readings << QStringLiteral("inductor|%1|%2").arg(QString::fromUtf8(henry), r3);
        return readings;
    };
    // Two significant digits and a power of ten: 10 × 10^3 = 10000, read as Ω, pF and µH, gives 10
    // kΩ, 10 nF and 10 mH. The label names a rule once, after the first reading that uses it.
    QTest::newRow("three digits: resistor and capacitor")
        << "103" << both("10 kΩ", "10 nF", "10 mH")
        << "103：贴片电阻 10 kΩ（3位数字代码）；贴片电容 10 nF；贴片电感 10 mH";
    // The last digit is an exponent, not a digit of the value: 10 × 10^0 = 10, not 100.
    QTest::newRow("three digits, multiplier 0")
        << "100" << both("10 Ω", "10 pF", "10 µH")
        << "100：贴片电阻 10 Ω（3位数字代码）；贴片电容 10 pF；贴片电感 10 µH";
    QTest::newRow("100 nF") << "104" << both("100 kΩ", "100 nF", "100 mH")
                            << "104：贴片电阻 100 kΩ（3位数字代码）；贴片电容 100 nF；贴片电感 100 mH";
    // 10 × 10^7 pF is 100 µF. The same number in µH would be 100 H, so no inductor is expected.
    QTest::newRow("100 µF") << "107" << both("100 MΩ", "100 µF")
                            << "107：贴片电阻 100 MΩ（3位数字代码）；贴片电容 100 µF";
    // One leading zero is allowed: 01 × 10^0 = 1. Only when both significant digits are zero does
    // the code fail, as 004 does further down.
    QTest::newRow("leading zero digit") << "010" << both("1 Ω", "1 pF", "1 µH")
                                        << "010：贴片电阻 1 Ω（3位数字代码）；贴片电容 1 pF；贴片电感 1 µH";
    QTest::newRow("largest multiplier digit 7: no inductor")
        << "997" << both("990 MΩ", "990 µF") << "997：贴片电阻 990 MΩ（3位数字代码）；贴片电容 990 µF";
    // A last digit of 9 means × 0.1 and not 10^9: 10 × 0.1 = 1 pF. The resistor and inductor
    // readings drop out.
    QTest::newRow("last digit 9 is 0.1, capacitors only")
        << "109" << QStringList{"capacitor|1 pF|3位数字代码"} << "109：贴片电容 1 pF（3位数字代码）";
    QTest::newRow("last digit 9, decimal value")
        << "479" << QStringList{"capacitor|4.7 pF|3位数字代码"} << "479：贴片电容 4.7 pF（3位数字代码）";
    // 47 × 0.01 = 0.47, which stays in pF, the smallest unit these rows use for a capacitor.
    QTest::newRow("last digit 8 is 0.01")
        << "478" << QStringList{"capacitor|0.47 pF|3位数字代码"} << "478：贴片电容 0.47 pF（3位数字代码）";
    QTest::newRow("largest three digits")
        << "999" << QStringList{"capacitor|9.9 pF|3位数字代码"} << "999：贴片电容 9.9 pF（3位数字代码）";
    // The tab and the blank are gone from the label as well, which starts with the trimmed 472.
    QTest::newRow("trimmed as the search trims")
        << "\t472 " << both("4.7 kΩ", "4.7 nF", "4.7 mH")
        << "472：贴片电阻 4.7 kΩ（3位数字代码）；贴片电容 4.7 nF；贴片电感 4.7 mH";
    // 000 and a single 0 have a rule of their own, and only a resistor is expected. 00 is not a
    // jumper; its row is among the texts without a reading.
    QTest::newRow("jumper 000") << "000" << QStringList{"resistor|0 Ω|零欧跳线"}
                                << "000：贴片电阻 0 Ω（零欧跳线）";
    QTest::newRow("jumper 0") << "0" << QStringList{"resistor|0 Ω|零欧跳线"} << "0：贴片电阻 0 Ω（零欧跳线）";
    // Three significant digits and a power of ten: 100 × 10^2 = 10 kΩ. Four digits are read as a
    // resistor only.
    QTest::newRow("four digits") << "1002" << QStringList{"resistor|10 kΩ|4位数字代码"}
                                 << "1002：贴片电阻 10 kΩ（4位数字代码）";
    QTest::newRow("four digits, decimal value")
        << "4701" << QStringList{"resistor|4.7 kΩ|4位数字代码"} << "4701：贴片电阻 4.7 kΩ（4位数字代码）";
    QTest::newRow("four digits, last digit 9 is 0.1")
        << "1009" << QStringList{"resistor|10 Ω|4位数字代码"} << "1009：贴片电阻 10 Ω（4位数字代码）";
    // 499 × 0.01 = 4.99 Ω. With four digits, 8 and 9 as last digit still give a resistor, unlike
    // with three digits.
    QTest::newRow("four digits, last digit 8 is 0.01")
        << "4998" << QStringList{"resistor|4.99 Ω|4位数字代码"} << "4998：贴片电阻 4.99 Ω（4位数字代码）";
    QTest::newRow("largest four digits")
        << "9999" << QStringList{"resistor|99.9 Ω|4位数字代码"} << "9999：贴片电阻 99.9 Ω（4位数字代码）";
    QTest::newRow("four digits below 1 kΩ")
        << "1000" << QStringList{"resistor|100 Ω|4位数字代码"} << "1000：贴片电阻 100 Ω（4位数字代码）";
    QTest::newRow("R inside: resistor and inductor")
        << "4R7" << QStringList{"resistor|4.7 Ω|R/K/M小数点代码", "inductor|4.7 µH|R/K/M小数点代码"}
        << "4R7：贴片电阻 4.7 Ω（R/K/M小数点代码）；贴片电感 4.7 µH";
    // A missing whole part counts as zero. 0.47 Ω stays in Ω, while 0.47 µH is written as 470 nH,
    // so the two kinds change unit at different points.
    QTest::newRow("R first: below 1 Ω stays in Ω, below 1 µH in nH")
        << "R47" << QStringList{"resistor|0.47 Ω|R/K/M小数点代码", "inductor|470 nH|R/K/M小数点代码"}
        << "R47：贴片电阻 0.47 Ω（R/K/M小数点代码）；贴片电感 470 nH";
    // 0.047 Ω is under the 0.1 Ω limit and becomes 47 mΩ. The limit itself still reads in Ω, as
    // the row for 100m shows.
    QTest::newRow("below 0.1 Ω in mΩ")
        << "R047" << QStringList{"resistor|47 mΩ|R/K/M小数点代码", "inductor|47 nH|R/K/M小数点代码"}
        << "R047：贴片电阻 47 mΩ（R/K/M小数点代码）；贴片电感 47 nH";
    // Read as EIA-96, index 47 stands for 301 and R for × 0.01, giving 3.01 Ω. The label names
    // both rules here, because the last reading comes from a different one.
    QTest::newRow("R last, also an EIA-96 code: every reading")
        << "47R"
        << QStringList{"resistor|47 Ω|R/K/M小数点代码", "inductor|47 µH|R/K/M小数点代码",
                       "resistor|3.01 Ω|EIA-96代码"}
        << "47R：贴片电阻 47 Ω（R/K/M小数点代码）；贴片电感 47 µH；贴片电阻 3.01 Ω（EIA-96代码）";
    // As EIA-96, index 01 is 100 and × 0.01 gives 1 Ω again. The reading found first stays, so the
    // rule shown is R/K/M.
    QTest::newRow("the same value by two rules is listed once")
        << "01R" << QStringList{"resistor|1 Ω|R/K/M小数点代码", "inductor|1 µH|R/K/M小数点代码"}
        << "01R：贴片电阻 1 Ω（R/K/M小数点代码）；贴片电感 1 µH";
    QTest::newRow("K") << "4K7" << QStringList{"resistor|4.7 kΩ|R/K/M小数点代码"}
                       << "4K7：贴片电阻 4.7 kΩ（R/K/M小数点代码）";
    QTest::newRow("lower-case k") << "2k2" << QStringList{"resistor|2.2 kΩ|R/K/M小数点代码"}
                                  << "2k2：贴片电阻 2.2 kΩ（R/K/M小数点代码）";
    QTest::newRow("M with a trailing zero")
        << "1M0" << QStringList{"resistor|1 MΩ|R/K/M小数点代码"} << "1M0：贴片电阻 1 MΩ（R/K/M小数点代码）";
    // Case matters for this letter: m is milliohm and M is megohm, so the text cannot simply be
    // folded to one case, although k and K read alike.
    QTest::newRow("lower-case m is milliohm") << "1m5" << QStringList{"resistor|1.5 mΩ|m毫欧小数点代码"}
                                              << "1m5：贴片电阻 1.5 mΩ（m毫欧小数点代码）";
    QTest::newRow("milliohm value of 0.1 Ω reads in Ω")
        << "100m" << QStringList{"resistor|0.1 Ω|m毫欧小数点代码"}
        << "100m：贴片电阻 0.1 Ω（m毫欧小数点代码）";
    // Zero is a sensible resistance but not a sensible inductance, so the inductor that R
    // otherwise brings is missing.
    QTest::newRow("zero with R: a jumper, no inductor")
        << "0R" << QStringList{"resistor|0 Ω|R/K/M小数点代码"} << "0R：贴片电阻 0 Ω（R/K/M小数点代码）";
    QTest::newRow("zero after R: a jumper, no inductor")
        << "R00" << QStringList{"resistor|0 Ω|R/K/M小数点代码"} << "R00：贴片电阻 0 Ω（R/K/M小数点代码）";
    QTest::newRow("zero milliohm: a jumper")
        << "0m" << QStringList{"resistor|0 Ω|m毫欧小数点代码"} << "0m：贴片电阻 0 Ω（m毫欧小数点代码）";
    const QString cap = QStringLiteral("p/n/µ小数点代码");
    const auto capacitor = [&](const char *value) {
        return QStringList{QStringLiteral("capacitor|%1|%2").arg(QString::fromUtf8(value), cap)};
    };
    QTest::newRow("p as the point") << "4p7" << capacitor("4.7 pF")
                                    << "4p7：贴片电容 4.7 pF（p/n/µ小数点代码）";
    QTest::newRow("n last") << "10n" << capacitor("10 nF") << "10n：贴片电容 10 nF（p/n/µ小数点代码）";
    QTest::newRow("n inside") << "4n7" << capacitor("4.7 nF") << "4n7：贴片电容 4.7 nF（p/n/µ小数点代码）";
    QTest::newRow("100n") << "100n" << capacitor("100 nF") << "100n：贴片电容 100 nF（p/n/µ小数点代码）";
    QTest::newRow("u for micro") << "2u2" << capacitor("2.2 µF") << "2u2：贴片电容 2.2 µF（p/n/µ小数点代码）";
    QTest::newRow("micro sign") << "1µ0" << capacitor("1 µF") << "1µ0：贴片电容 1 µF（p/n/µ小数点代码）";
    QTest::newRow("upper-case P") << "4P7" << capacitor("4.7 pF")
                                  << "4P7：贴片电容 4.7 pF（p/n/µ小数点代码）";
    // Lower-case n gives a capacitor only, upper-case N also nanohenry. The two readings come from
    // different rules, so the label names both.
    QTest::newRow("upper-case N: capacitor and inductor in nH")
        << "47N" << QStringList{"capacitor|47 nF|p/n/µ小数点代码", "inductor|47 nH|N纳亨小数点代码"}
        << "47N：贴片电容 47 nF（p/n/µ小数点代码）；贴片电感 47 nH（N纳亨小数点代码）";
    QTest::newRow("three digits up to 990 mH read as an inductor too")
        << "101" << both("100 Ω", "100 pF", "100 µH")
        << "101：贴片电阻 100 Ω（3位数字代码）；贴片电容 100 pF；贴片电感 100 µH";
    // 10 × 10^5 µH would be exactly 1 H, the first value left out. 104, at 100 mH, still reads as
    // an inductor.
    QTest::newRow("no inductor of 1 H")
        << "105" << both("1 MΩ", "1 µF") << "105：贴片电阻 1 MΩ（3位数字代码）；贴片电容 1 µF";
    const QString tol = QStringLiteral("3位数字加容差字母");
    // Builds a list with a single capacitor reading. The tolerance belongs to the value text, so
    // it must be spelled exactly as the reading gives it.
    const auto toleranced = [&](const char *value) {
        return QStringList{QStringLiteral("capacitor|%1|%2").arg(QString::fromUtf8(value), tol)};
    };
    // The letter has two meanings: 10 × 10^3 pF with ±10%, or K as the point letter after 103. The
    // tolerance reading is expected first.
    QTest::newRow("tolerance K, also 103 kΩ by R/K/M: both readings")
        << "103K" << QStringList{"capacitor|10 nF ±10%|3位数字加容差字母", "resistor|103 kΩ|R/K/M小数点代码"}
        << "103K：贴片电容 10 nF ±10%（3位数字加容差字母）；贴片电阻 103 kΩ（R/K/M小数点代码）";
    QTest::newRow("tolerance J") << "473J" << toleranced("47 nF ±5%")
                                 << "473J：贴片电容 47 nF ±5%（3位数字加容差字母）";
    // B, C and D stand for a fixed deviation in pF and not for a percentage, whatever the
    // capacitance is.
    QTest::newRow("tolerance B in pF")
        << "101B" << toleranced("100 pF ±0.1 pF") << "101B：贴片电容 100 pF ±0.1 pF（3位数字加容差字母）";
    QTest::newRow("tolerance C, multiplier 9")
        << "479C" << toleranced("4.7 pF ±0.25 pF") << "479C：贴片电容 4.7 pF ±0.25 pF（3位数字加容差字母）";
    QTest::newRow("tolerance D") << "100D" << toleranced("10 pF ±0.5 pF")
                                 << "100D：贴片电容 10 pF ±0.5 pF（3位数字加容差字母）";
    QTest::newRow("tolerance F") << "222F" << toleranced("2.2 nF ±1%")
                                 << "222F：贴片电容 2.2 nF ±1%（3位数字加容差字母）";
    QTest::newRow("tolerance G") << "332G" << toleranced("3.3 nF ±2%")
                                 << "332G：贴片电容 3.3 nF ±2%（3位数字加容差字母）";
    QTest::newRow("tolerance M, also 104 MΩ by R/K/M: both readings")
        << "104M" << QStringList{"capacitor|100 nF ±20%|3位数字加容差字母", "resistor|104 MΩ|R/K/M小数点代码"}
        << "104M：贴片电容 100 nF ±20%（3位数字加容差字母）；贴片电阻 104 MΩ（R/K/M小数点代码）";
    // The tolerance is lopsided, and the minus sign in the expected text is the typographic one,
    // not the ASCII hyphen.
    QTest::newRow("tolerance Z") << "105Z" << toleranced("1 µF +80%/−20%")
                                 << "105Z：贴片电容 1 µF +80%/−20%（3位数字加容差字母）";
    const QString decimal = QStringLiteral("小数点加单位字母");
    // Returns one reading and not a list, unlike the helpers above, so that a row can put a
    // resistor or capacitor next to an inductor.
    const auto decimalReading = [&](const char *kind, const char *value) {
        return QStringLiteral("%1|%2|%3").arg(QLatin1String(kind), QString::fromUtf8(value), decimal);
    };
    QTest::newRow("decimal point and k") << "4.7k" << QStringList{decimalReading("resistor", "4.7 kΩ")}
                                         << "4.7k：贴片电阻 4.7 kΩ（小数点加单位字母）";
    QTest::newRow("decimal point and M") << "2.2M" << QStringList{decimalReading("resistor", "2.2 MΩ")}
                                         << "2.2M：贴片电阻 2.2 MΩ（小数点加单位字母）";
    QTest::newRow("decimal point and n") << "3.3n" << QStringList{decimalReading("capacitor", "3.3 nF")}
                                         << "3.3n：贴片电容 3.3 nF（小数点加单位字母）";
    QTest::newRow("decimal point and u") << "2.2u" << QStringList{decimalReading("capacitor", "2.2 µF")}
                                         << "2.2u：贴片电容 2.2 µF（小数点加单位字母）";
    QTest::newRow("decimal point and m") << "1.5m" << QStringList{decimalReading("resistor", "1.5 mΩ")}
                                         << "1.5m：贴片电阻 1.5 mΩ（小数点加单位字母）";
    QTest::newRow("decimal point and R: resistor and inductor, as 4R7")
        << "4.7R" << QStringList{decimalReading("resistor", "4.7 Ω"), decimalReading("inductor", "4.7 µH")}
        << "4.7R：贴片电阻 4.7 Ω（小数点加单位字母）；贴片电感 4.7 µH";
    // Here both readings fall under the same rule, so the label names it once. 47N gets two rule
    // names because its readings come from two rules.
    QTest::newRow("decimal point and N: capacitor and inductor, as 3N3")
        << "3.3N" << QStringList{decimalReading("capacitor", "3.3 nF"), decimalReading("inductor", "3.3 nH")}
        << "3.3N：贴片电容 3.3 nF（小数点加单位字母）；贴片电感 3.3 nH";
    // Digits before the point may be missing, but at least one must follow it: 4.k is refused
    // below.
    QTest::newRow("no digit before the point")
        << ".47R" << QStringList{decimalReading("resistor", "0.47 Ω"), decimalReading("inductor", "470 nH")}
        << ".47R：贴片电阻 0.47 Ω（小数点加单位字母）；贴片电感 470 nH";
    // The letter gives the significant digits and the digit a power of ten, in pF: A is 1.0, and
    // 1.0 × 10^2 = 100 pF.
    QTest::newRow("EIA-198 A2") << "A2" << QStringList{"capacitor|100 pF|EIA-198代码"}
                                << "A2：贴片电容 100 pF（EIA-198代码）";
    QTest::newRow("EIA-198 S3") << "S3" << QStringList{"capacitor|4.7 nF|EIA-198代码"}
                                << "S3：贴片电容 4.7 nF（EIA-198代码）";
    // The lower-case letters have values of their own: a is 2.5, where A is 1.0.
    QTest::newRow("EIA-198 lower-case extra")
        << "a0" << QStringList{"capacitor|2.5 pF|EIA-198代码"} << "a0：贴片电容 2.5 pF（EIA-198代码）";
    QTest::newRow("EIA-198 multiplier 9 is 0.1")
        << "J9" << QStringList{"capacitor|0.22 pF|EIA-198代码"} << "J9：贴片电容 0.22 pF（EIA-198代码）";
    // As a point letter, n4 is 0.4 nF, written as 400 pF. As an EIA-198 code, n is 7.0, and 7.0 ×
    // 10^4 pF = 70 nF.
    QTest::newRow("EIA-198 letter that is also a point: every reading")
        << "n4" << QStringList{"capacitor|400 pF|p/n/µ小数点代码", "capacitor|70 nF|EIA-198代码"}
        << "n4：贴片电容 400 pF（p/n/µ小数点代码）；贴片电容 70 nF（EIA-198代码）";
    // The two digits are an index into the E96 values and the letter is a multiplier: index 01 is
    // 100, and C is × 100.
    QTest::newRow("EIA-96 C") << "01C" << QStringList{"resistor|10 kΩ|EIA-96代码"}
                              << "01C：贴片电阻 10 kΩ（EIA-96代码）";
    QTest::newRow("EIA-96 X") << "68X" << QStringList{"resistor|49.9 Ω|EIA-96代码"}
                              << "68X：贴片电阻 49.9 Ω（EIA-96代码）";
    QTest::newRow("EIA-96 Z") << "01Z" << QStringList{"resistor|0.1 Ω|EIA-96代码"}
                              << "01Z：贴片电阻 0.1 Ω（EIA-96代码）";
    // Index 96 is 976 and F is × 10^5, giving 97.6 MΩ. The letter may be in lower case.
    QTest::newRow("EIA-96 F, lower case")
        << "96f" << QStringList{"resistor|97.6 MΩ|EIA-96代码"} << "96f：贴片电阻 97.6 MΩ（EIA-96代码）";
    // H is a second letter for B (× 10): index 30 is 200, so 2 kΩ. In the next row S stands for X
    // (× 0.1) in the same way.
    QTest::newRow("EIA-96 H as B") << "30H" << QStringList{"resistor|2 kΩ|EIA-96代码"}
                                   << "30H：贴片电阻 2 kΩ（EIA-96代码）";
    QTest::newRow("EIA-96 S as X") << "12S" << QStringList{"resistor|13 Ω|EIA-96代码"}
                                   << "12S：贴片电阻 13 Ω（EIA-96代码）";
    QTest::newRow("EIA-96 Y") << "50Y" << QStringList{"resistor|3.24 Ω|EIA-96代码"}
                              << "50Y：贴片电阻 3.24 Ω（EIA-96代码）";
    QTest::newRow("EIA-96 E") << "90E" << QStringList{"resistor|8.45 MΩ|EIA-96代码"}
                              << "90E：贴片电阻 8.45 MΩ（EIA-96代码）";

    const QStringList none;
    QTest::newRow("a component code") << "1AM" << none << "";
    QTest::newRow("two digits") << "47" << none << "";
    QTest::newRow("two zeros") << "00" << none << "";
    QTest::newRow("three digits with zero significant digits") << "004" << none << "";
    QTest::newRow("four digits with zero significant digits") << "0003" << none << "";
    QTest::newRow("five digits") << "10002" << none << "";
    // The index runs from 01 to 96. This row and the next stand just outside either end, where a
    // table lookup without a range check would leave the array.
    QTest::newRow("EIA-96 index 00") << "00A" << none << "";
    QTest::newRow("EIA-96 index 97") << "97A" << none << "";
    QTest::newRow("no multiplier letter G") << "01G" << none << "";
    QTest::newRow("point letter alone") << "R" << none << "";
    // A capacitor of zero is no reading, while 0R and 0m above give a 0 Ω resistor.
    QTest::newRow("zero nanofarad") << "0n" << none << "";
    QTest::newRow("zero picofarad") << "0p" << none << "";
    QTest::newRow("zero microfarad after the point") << "u00" << none << "";
    QTest::newRow("zero with N: no capacitor, no inductor") << "0N" << none << "";
    QTest::newRow("two point letters") << "4R7K" << none << "";
    QTest::newRow("five digits with a point letter") << "1R0000" << none << "";
    QTest::newRow("blank inside") << "10 3" << none << "";
    // QChar::isDigit() is true for these characters, so a digit test built on it would let them
    // through. Only the ASCII digits count.
    QTest::newRow("full-width digits") << "１０３" << none << "";
    QTest::newRow("empty") << "" << none << "";
    QTest::newRow("no EIA-198 letter I") << "I2" << none << "";
    QTest::newRow("no lower-case EIA-198 letter g") << "g1" << none << "";
    QTest::newRow("capacitor point with five digits") << "10n000" << none << "";
    QTest::newRow("no tolerance letter A") << "103A" << none << "";
    QTest::newRow("tolerance letters are capitals") << "473j" << none << "";
    QTest::newRow("tolerance with zero significant digits") << "009J" << none << "";
    QTest::newRow("tolerance after four digits") << "1003J" << none << "";
    QTest::newRow("decimal point without a letter") << "4.7" << none << "";
    QTest::newRow("decimal point without a digit after it") << "4.k" << none << "";
    QTest::newRow("decimal point and five digits") << "470.01k" << none << "";
    QTest::newRow("two decimal points") << "4..7k" << none << "";
    QTest::newRow("decimal point and two letters") << "4.7kk" << none << "";
    QTest::newRow("decimal point and a letter inside") << "4.7k0" << none << "";
    QTest::newRow("decimal zero picofarad") << "0.0p" << none << "";
    // Clipboard contents can be any length. A million digits must end like any other text that is
    // no code, with no reading and an empty label.
    QTest::newRow("a pasted megabyte of digits") << QString(1000000, u'1') << none << "";
}

void TestValueCode::readings()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QStringList actual;
    // Flattens each reading to the "kind|value|rule" form of the data rows, so that one comparison
    // covers content, order and number of readings.
    for (const ValueReading &r : valueCodeReadings(text))
        actual << valueKindName(r.kind) + u'|' + r.value + u'|' + r.rule;
    QCOMPARE(actual, expected);
    // QTEST compares with the named column of the current row, which is why the label is not
    // fetched above.
    QTEST(valueCodeLabel(text), "label");
}

void TestValueCode::e96_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    // IEC 60063, E96.
    const int series[96] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                            147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                            215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                            316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                            464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                            681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
    // The index counts from 1 as in the printed codes, the array from 0. Index 1 is 100 and index
    // 96 is 976.
    for (int i = 1; i <= 96; ++i)
        QTest::addRow("%02d is %d", i, series[i - 1]) << i << series[i - 1];
}

// Checks the listing itself by formula first, so that a typing error in it cannot pass as the
// expected value: index 1 gives 10^0 and so 100, index 96 gives 10^(95/96) and so 976. Only then
// are e96Value() and the full code compared with it.
void TestValueCode::e96()
{
    QFETCH(int, index);
    QFETCH(int, value);
    // The listing above is the series: E96 values are 10^(i/96) to three significant digits.
    QCOMPARE(value, int(std::lround(100 * std::pow(10.0, (index - 1) / 96.0))));
    QCOMPARE(e96Value(index), value);
    // Multiplier A (1) reads the value itself in ohms, B (10) in kΩ.
    const QString code = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
    const auto readings = valueCodeReadings(code + u'A');
    // Letter A must not match a second rule. A failed QCOMPARE also leaves the function, so
    // readings[0] is only reached when it exists.
    QCOMPARE(readings.size(), 1);
    QCOMPARE(readings[0].value, QString::number(value) + QStringLiteral(" Ω"));
    // value(0) gives an empty reading when the list is empty, so a missing reading fails the
    // comparison and does not stop the program. Index 18 is 150: × 10 is 1500 Ω, expected as 1.5
    // kΩ.
    QCOMPARE(valueCodeReadings(code + u'B').value(0).value,
             QString::number(value / 100.0, 'g', 3) + QStringLiteral(" kΩ"));
}

void TestValueCode::e198_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("value");
    // IEC 60063, E24, for the upper-case letters in order (no I, no O); then the lower-case extras.
    const int e24[24] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                         33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
    const QString upper = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    for (int i = 0; i < 24; ++i)
        QTest::addRow("%c is %d", upper[i].toLatin1(), e24[i]) << upper[i] << e24[i];
    const std::pair<char, int> extras[] = {{'a', 25}, {'b', 35}, {'d', 40}, {'e', 45}, {'f', 50},
                                           {'m', 60}, {'n', 70}, {'t', 80}, {'y', 90}};
    for (const auto &[letter, value] : extras)
        QTest::addRow("%c is %d", letter, value) << QChar(QLatin1Char(letter)) << value;
}

void TestValueCode::e198()
{
    QFETCH(QChar, letter);
    QFETCH(int, value);
    // The lower-case extras are not part of E24 and skip this check. The margin covers the values
    // that stray from the formula: N is at position 12, where the formula gives 31.6 and the
    // series has 33, about 1.4 off.
    if (letter.isUpper()) // E24 values are 10^(i/24) to two significant digits, but for eight of them
        QVERIFY(
            std::abs(value - 10 * std::pow(10.0, QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ").indexOf(letter) /
                                                     24.0)) < 1.6);
    QCOMPARE(e198Value(letter), value);
    // Multiplier 0: the value in tenths of a pF; 3: in units of 100 pF.
    const QList<ValueReading> readings = valueCodeReadings(QString(letter) + u'3');
    // Some letters are point letters too and give further readings, so the number is not fixed.
    // The EIA-198 reading is expected last, hence back().
    QCOMPARE(readings.size() >= 1, true);
    QCOMPARE(readings.back().rule, QStringLiteral("EIA-198代码"));
    // S is 47, meaning 4.7 pF × 10^3 = 4.7 nF, so a tenth of the table value is the number of nF.
    QCOMPARE(readings.back().value, QString::number(value / 10.0) + QStringLiteral(" nF"));
}

QTEST_GUILESS_MAIN(TestValueCode)
#include "tst_valuecode.moc"
