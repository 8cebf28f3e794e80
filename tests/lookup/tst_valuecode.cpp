// Value codes: every rule with its label text, texts that are no code, and every E96 index against the
// series.
#include "ValueCode.h"

#include <QTest>

#include <cmath>

class TestValueCode : public QObject
{
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void e96_data();
    void e96();
};

void TestValueCode::readings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // kind|value|rule
    QTest::addColumn<QString>("label");

    const QString r3 = QStringLiteral("3位数字代码");
    const auto both = [&](const char *ohm, const char *farad) {
        return QStringList{QStringLiteral("resistor|%1|%2").arg(QString::fromUtf8(ohm), r3),
                           QStringLiteral("capacitor|%1|%2").arg(QString::fromUtf8(farad), r3)};
    };
    QTest::newRow("three digits: resistor and capacitor")
        << "103" << both("10 kΩ", "10 nF") << "103：贴片电阻 10 kΩ（3位数字代码）；贴片电容 10 nF";
    QTest::newRow("three digits, multiplier 0")
        << "100" << both("10 Ω", "10 pF") << "100：贴片电阻 10 Ω（3位数字代码）；贴片电容 10 pF";
    QTest::newRow("100 nF") << "104" << both("100 kΩ", "100 nF")
                            << "104：贴片电阻 100 kΩ（3位数字代码）；贴片电容 100 nF";
    QTest::newRow("100 µF") << "107" << both("100 MΩ", "100 µF")
                            << "107：贴片电阻 100 MΩ（3位数字代码）；贴片电容 100 µF";
    QTest::newRow("leading zero digit")
        << "010" << both("1 Ω", "1 pF") << "010：贴片电阻 1 Ω（3位数字代码）；贴片电容 1 pF";
    QTest::newRow("largest three digits")
        << "999" << both("99 GΩ", "99 mF") << "999：贴片电阻 99 GΩ（3位数字代码）；贴片电容 99 mF";
    QTest::newRow("trimmed as the search trims")
        << "\t472 " << both("4.7 kΩ", "4.7 nF") << "472：贴片电阻 4.7 kΩ（3位数字代码）；贴片电容 4.7 nF";
    QTest::newRow("jumper 000") << "000" << QStringList{"resistor|0 Ω|零欧跳线"}
                                << "000：贴片电阻 0 Ω（零欧跳线）";
    QTest::newRow("jumper 0") << "0" << QStringList{"resistor|0 Ω|零欧跳线"} << "0：贴片电阻 0 Ω（零欧跳线）";
    QTest::newRow("four digits") << "1002" << QStringList{"resistor|10 kΩ|4位数字代码"}
                                 << "1002：贴片电阻 10 kΩ（4位数字代码）";
    QTest::newRow("four digits, decimal value")
        << "4701" << QStringList{"resistor|4.7 kΩ|4位数字代码"} << "4701：贴片电阻 4.7 kΩ（4位数字代码）";
    QTest::newRow("four digits below 1 kΩ")
        << "1000" << QStringList{"resistor|100 Ω|4位数字代码"} << "1000：贴片电阻 100 Ω（4位数字代码）";
    QTest::newRow("R inside") << "4R7" << QStringList{"resistor|4.7 Ω|R/K/M小数点代码"}
                              << "4R7：贴片电阻 4.7 Ω（R/K/M小数点代码）";
    QTest::newRow("R first: below 1 Ω stays in Ω") << "R47" << QStringList{"resistor|0.47 Ω|R/K/M小数点代码"}
                                                   << "R47：贴片电阻 0.47 Ω（R/K/M小数点代码）";
    QTest::newRow("below 0.1 Ω in mΩ") << "R047" << QStringList{"resistor|47 mΩ|R/K/M小数点代码"}
                                       << "R047：贴片电阻 47 mΩ（R/K/M小数点代码）";
    QTest::newRow("R last, also an EIA-96 code")
        << "47R" << QStringList{"resistor|47 Ω|R/K/M小数点代码", "resistor|3.01 Ω|EIA-96代码"}
        << "47R：贴片电阻 47 Ω（R/K/M小数点代码）；贴片电阻 3.01 Ω（EIA-96代码）";
    QTest::newRow("K") << "4K7" << QStringList{"resistor|4.7 kΩ|R/K/M小数点代码"}
                       << "4K7：贴片电阻 4.7 kΩ（R/K/M小数点代码）";
    QTest::newRow("lower-case k") << "2k2" << QStringList{"resistor|2.2 kΩ|R/K/M小数点代码"}
                                  << "2k2：贴片电阻 2.2 kΩ（R/K/M小数点代码）";
    QTest::newRow("M with a trailing zero")
        << "1M0" << QStringList{"resistor|1 MΩ|R/K/M小数点代码"} << "1M0：贴片电阻 1 MΩ（R/K/M小数点代码）";
    QTest::newRow("lower-case m is milliohm") << "1m5" << QStringList{"resistor|1.5 mΩ|m毫欧小数点代码"}
                                              << "1m5：贴片电阻 1.5 mΩ（m毫欧小数点代码）";
    QTest::newRow("milliohm value of 0.1 Ω reads in Ω")
        << "100m" << QStringList{"resistor|0.1 Ω|m毫欧小数点代码"}
        << "100m：贴片电阻 0.1 Ω（m毫欧小数点代码）";
    QTest::newRow("EIA-96 C") << "01C" << QStringList{"resistor|10 kΩ|EIA-96代码"}
                              << "01C：贴片电阻 10 kΩ（EIA-96代码）";
    QTest::newRow("EIA-96 X") << "68X" << QStringList{"resistor|49.9 Ω|EIA-96代码"}
                              << "68X：贴片电阻 49.9 Ω（EIA-96代码）";
    QTest::newRow("EIA-96 Z") << "01Z" << QStringList{"resistor|0.1 Ω|EIA-96代码"}
                              << "01Z：贴片电阻 0.1 Ω（EIA-96代码）";
    QTest::newRow("EIA-96 F, lower case")
        << "96f" << QStringList{"resistor|97.6 MΩ|EIA-96代码"} << "96f：贴片电阻 97.6 MΩ（EIA-96代码）";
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
    QTest::newRow("EIA-96 index 00") << "00A" << none << "";
    QTest::newRow("EIA-96 index 97") << "97A" << none << "";
    QTest::newRow("no multiplier letter G") << "01G" << none << "";
    QTest::newRow("point letter alone") << "R" << none << "";
    QTest::newRow("two point letters") << "4R7K" << none << "";
    QTest::newRow("five digits with a point letter") << "1R0000" << none << "";
    QTest::newRow("blank inside") << "10 3" << none << "";
    QTest::newRow("full-width digits") << "１０３" << none << "";
    QTest::newRow("empty") << "" << none << "";
}

void TestValueCode::readings()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QStringList actual;
    for (const Value_reading &r : Value_code_readings(text))
        actual << Value_kind_name(r.kind) + u'|' + r.value + u'|' + r.rule;
    QCOMPARE(actual, expected);
    QTEST(Value_code_label(text), "label");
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
    for (int i = 1; i <= 96; ++i)
        QTest::addRow("%02d is %d", i, series[i - 1]) << i << series[i - 1];
}

void TestValueCode::e96()
{
    QFETCH(int, index);
    QFETCH(int, value);
    // The listing above is the series: E96 values are 10^(i/96) to three significant digits.
    QCOMPARE(value, int(std::lround(100 * std::pow(10.0, (index - 1) / 96.0))));
    QCOMPARE(E96_value(index), value);
    // Multiplier A (1) reads the value itself in ohms, B (10) in kΩ.
    const QString code = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
    const auto readings = Value_code_readings(code + u'A');
    QCOMPARE(readings.size(), 1);
    QCOMPARE(readings[0].value, QString::number(value) + QStringLiteral(" Ω"));
    QCOMPARE(Value_code_readings(code + u'B').value(0).value,
             QString::number(value / 100.0, 'g', 3) + QStringLiteral(" kΩ"));
}

QTEST_GUILESS_MAIN(TestValueCode)
#include "tst_valuecode.moc"
