// The package table as built in: names and aliases equal by key, measured bodies matched within the
// tolerance in either orientation, size words read or refused with a reason, and a broken table refused.
#include "lookup/Packages.h"

#include <QTest>

// Checks the built-in package table and the functions around it: lookup by name, lookup by
// measured body, reading a typed size, the tolerance and the parsing of the table's CSV. Most
// tests go through the one table from PackageTable::builtIn(), while brokenTables parses small
// texts of its own. The expected names and sizes are therefore tied to the table's contents, and a
// change there may need a change here.
class TestPackages : public QObject
{
    Q_OBJECT

private slots:
    void builtInTableIsWhole();
    void names_data();
    void names();
    void sizes_data();
    void sizes();
    void sizeWords_data();
    void sizeWords();
    void tolerance_data();
    void tolerance();
    void brokenTables_data();
    void brokenTables();
};

void TestPackages::builtInTableIsWhole()
{
    const PackageTable &table = PackageTable::builtIn();
    QVERIFY2(table.packages().size() >= 60, qPrintable(QString::number(table.packages().size())));
    for (const PackageInfo &package : table.packages()) {
        QVERIFY2(!package.standard.isEmpty(), qPrintable(package.name));
        // The upper bound is a check for slips such as a wrong column or unit. A package 5 mm high
        // or more would need it raised.
        QVERIFY2(package.height > 0 && package.height < 5, qPrintable(package.name));
        // Compares addresses, not texts: find must lead back to this very entry, which fails if
        // another package claims the same name.
        QCOMPARE(table.find(package.name), &package);
        for (const QString &alias : package.aliases)
            QCOMPARE(table.find(alias), &package);
    }
}

void TestPackages::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("package"); // empty: none
    QTest::newRow("the name as written") << "SOT-23"
                                         << "SOT-23";
    QTest::newRow("lower case without the dash") << "sot23"
                                                 << "SOT-23";
    QTest::newRow("a blank for the dash") << "SOT 23"
                                          << "SOT-23";
    // Full-width letters, as a Chinese input method produces them, and U+2011, the non-breaking
    // hyphen.
    QTest::newRow("full-width letters and a Unicode dash") << "ＳＯＴ\u201123"
                                                           << "SOT-23";
    QTest::newRow("JEDEC name of SOT-23") << "TO-236AB"
                                          << "SOT-23";
    QTest::newRow("EIAJ name of SOD-323") << "sc-76"
                                          << "SOD-323";
    QTest::newRow("EIAJ name of SOT-323") << "SC70"
                                          << "SOT-323";
    QTest::newRow("EIAJ name of SOT-363") << "SC-88"
                                          << "SOT-363";
    QTest::newRow("JEDEC name of SMA") << "DO-214AC"
                                       << "SMA";
    QTest::newRow("JEDEC name of SMB") << "do214aa"
                                       << "SMB";
    QTest::newRow("JEDEC name of MiniMELF") << "DO-213AA"
                                            << "MiniMELF";
    QTest::newRow("SO-8 is SOIC-8") << "so8"
                                    << "SOIC-8";
    // Chip sizes have an inch and a metric name made of the same kind of digits. 1608 is metric
    // and leads to the inch name 0603.
    QTest::newRow("metric chip name") << "1608"
                                      << "0603";
    // 0603 exists in both systems. Without a mark it means inch, as the next row checks; the M
    // asks for the metric one.
    QTest::newRow("metric 0603 is inch 0201, said with M") << "0603M"
                                                           << "0201";
    QTest::newRow("inch 0603 stays inch") << "0603"
                                          << "0603";
    QTest::newRow("SOT-23-5 is not SOT-23") << "SOT-25"
                                            << "SOT-23-5";
    QTest::newRow("a name of no package") << "SOT-99"
                                          << "";
    QTest::newRow("a code is no package") << "1A"
                                          << "";
    // Dashes do not count in a comparison, so nothing is left of this word, and it must not match
    // by being empty.
    QTest::newRow("dashes alone are no package") << "--"
                                                 << "";
}

void TestPackages::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, package);
    const PackageInfo *found = PackageTable::builtIn().find(typed);
    // find returns a null pointer when there is no such package; it becomes an empty string, as in
    // the rows.
    QCOMPARE(found ? found->name : QString(), package);
}

void TestPackages::sizes_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("width");
    // Names in neither list are not judged, so a new package of similar size does not break a row.
    QTest::addColumn<QStringList>("includes");
    QTest::addColumn<QStringList>("excludes");
    QTest::newRow("SOT-23 body") << 2.9 << 1.3 << QStringList{"SOT-23", "SOT-143"}
                                 << QStringList{"SOT-323", "SOD-123", "SC-59"};
    QTest::newRow("either orientation")
        << 1.3 << 2.9 << QStringList{"SOT-23", "SOT-143"} << QStringList{"SOT-323"};
    // Off by 0.15 mm in length and 0.1 mm in width, both within the tolerance.
    QTest::newRow("calipers a little under") << 2.75 << 1.2 << QStringList{"SOT-23"} << QStringList{};
    QTest::newRow("SC-70 bodies") << 2.0 << 1.25 << QStringList{"SOT-323", "SOT-363", "0805"}
                                  << QStringList{"SOT-23"};
    // A 0201 chip is 0.6 × 0.3 mm, so each side is off by 0.1 mm, more than 8 % but below 0.15.
    // The 1.0 mm length of a 0402 is 0.3 mm away.
    QTest::newRow("small chips keep the 0.15 mm floor")
        << 0.7 << 0.4 << QStringList{"0201"} << QStringList{"0402"};
    QTest::newRow("SMA but not SMB") << 4.3 << 2.6 << QStringList{"SMA"} << QStringList{"SMB"};
    QTest::newRow("SOIC-8") << 4.9 << 3.9 << QStringList{"SOIC-8"} << QStringList{"TSSOP-8"};
    QTest::newRow("no package so large") << 40.0 << 30.0 << QStringList{} << QStringList{"D2PAK"};
}

void TestPackages::sizes()
{
    QFETCH(double, length);
    QFETCH(double, width);
    QFETCH(QStringList, includes);
    QFETCH(QStringList, excludes);
    QStringList names;
    for (const PackageInfo *package : PackageTable::builtIn().bySize({length, width}))
        names.push_back(package->name);
    // An empty list is stricter than it looks: the size must then match no package at all.
    if (includes.isEmpty())
        QVERIFY2(names.isEmpty(), qPrintable(names.join(u' ')));
    for (const QString &name : includes)
        QVERIFY2(names.contains(name), qPrintable(name + u':' + names.join(u' ')));
    for (const QString &name : excludes)
        QVERIFY2(!names.contains(name), qPrintable(name + u':' + names.join(u' ')));
}

void TestPackages::sizeWords_data()
{
    QTest::addColumn<QString>("word");
    // True also for a size that is refused: the word has the form of one, so the user gets a
    // reason. False means the word is no size and no reason is given.
    QTest::addColumn<bool>("isSize");
    QTest::addColumn<QString>("read"); // "2.9×1.3", or the reason it is refused
    QTest::newRow("x") << "2.9x1.3" << true << "2.9×1.3";
    QTest::newRow("capital X and mm") << "2.9X1.3mm" << true << "2.9×1.3";
    QTest::newRow("times sign, decimal commas") << "2,9×1,3" << true << "2.9×1.3";
    QTest::newRow("star") << "2.9*1.3" << true << "2.9×1.3";
    QTest::newRow("full-width star and MM") << "2.9＊1.3MM" << true << "2.9×1.3";
    QTest::newRow("zero sides") << "0x0" << true << "长度必须大于 0";
    QTest::newRow("a minus sign") << "-1x2" << true << "长度“-1”不是毫米数";
    QTest::newRow("an exponent") << "1e308x1" << true << "长度“1e308”不是毫米数";
    // One side with an x is enough to count as an attempted size; a lone x, further down, is not.
    QTest::newRow("no width") << "2.9x" << true << "缺少宽度";
    QTest::newRow("no length") << "x1.3" << true << "缺少长度";
    QTest::newRow("too large") << "200x1" << true << "长度超过 100 mm";
    QTest::newRow("two points") << "2.9.1x1" << true << "长度“2.9.1”不是毫米数";
    QTest::newRow("a package name") << "SOT23" << false << "";
    QTest::newRow("a code") << "1A" << false << "";
    QTest::newRow("x alone") << "x" << false << "";
    QTest::newRow("a date") << "2318" << false << "";
}

void TestPackages::sizeWords()
{
    QFETCH(QString, word);
    QFETCH(bool, isSize);
    QFETCH(QString, read);
    const std::optional<SizeWord> size = readSizeWord(word);
    QCOMPARE(size.has_value(), isSize);
    if (size)
        QCOMPARE(size->size ? sizeText(*size->size) : size->problem, read);
}

// The permitted difference is 0.15 mm or 8 % of the nominal side, whichever is larger. For 1.3 mm,
// 8 % is only 0.104, so 0.15 applies; for 6.4 mm it is 0.512, so 6.9 passes and 7.0 does not.
void TestPackages::tolerance_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("nominal");
    QTest::addColumn<bool>("within");
    // In decimals the difference is exactly the limit, which must still count as within.
    QTest::newRow("0.15 mm over a small side") << 1.45 << 1.3 << true;
    QTest::newRow("just beyond 0.15 mm") << 1.46 << 1.3 << false;
    QTest::newRow("8 % of a large side") << 6.9 << 6.4 << true;
    QTest::newRow("beyond 8 % of a large side") << 7.0 << 6.4 << false;
    QTest::newRow("under as over") << 5.9 << 6.4 << true;
}

void TestPackages::tolerance()
{
    QFETCH(double, measured);
    QFETCH(double, nominal);
    QFETCH(bool, within);
    QCOMPARE(withinPackageTolerance(measured, nominal), within);
}

void TestPackages::brokenTables_data()
{
    const QByteArray header = "name,aliases,length_mm,width_mm,height_mm,pins,standard\n";
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::newRow("good") << header + "A,B;C,1,1,1,2,S\n"
                          << "";
    QTest::newRow("wrong header") << QByteArray("name,length\n") << "封装表第 1 行：表头不对";
    QTest::newRow("an alias twice") << header + "A,B,1,1,1,2,S\nC,b,1,1,1,2,S\n"
                                    << "封装表第 3 行：名称“B”重复";
    QTest::newRow("a zero size") << header + "A,,0,1,1,2,S\n"
                                 << "封装表第 2 行：名称、尺寸或引脚数不对";
    // Only six fields: the last one, the standard, is missing.
    QTest::newRow("a field short") << header + "A,,1,1,1,2\n"
                                   << "封装表第 2 行：应有 7 个字段，不加引号";
    // The number of fields is right here, but quotes are not accepted. No field can hold a comma,
    // therefore, and the aliases are separated by semicolons.
    QTest::newRow("quoted") << header + "\"A\",,1,1,1,2,S\n"
                            << "封装表第 2 行：应有 7 个字段，不加引号";
}

void TestPackages::brokenTables()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    QString said;
    const std::optional<PackageTable> table = PackageTable::parse(csv, &said);
    QCOMPARE(table.has_value(), error.isEmpty());
    // Also checks that a good table leaves the message empty.
    QCOMPARE(said, error);
}

QTEST_GUILESS_MAIN(TestPackages)
#include "tst_packages.moc"
