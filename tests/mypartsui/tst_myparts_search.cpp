// The user's parts found by every search beside a data file's rows: the same LIKE and folding in modes 1
// to 6, every part after every row of the file in the listing, and in the ranked search first within their
// rank. Read back through the data set and the grid model, as the program reads them.
#include "lookup/SearchRules.h"
#include "lookup/SmartSearch.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/PartsTable.h"

#include "dataset/CachedTable.h"
#include "dataset/Companion.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"

#include "access/writer/AccessWriter.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTest>

namespace {

myparts::Part part(const QString &code, const QString &type, const QString &function,
                   const QString &description, const QString &caseName, const QString &maker)
{
    myparts::Part p;
    p.code = code;
    p.type = type;
    p.function = function;
    p.description = description;
    p.caseName = caseName;
    p.maker = maker;
    return p;
}

const int kAllData = -1;

} // namespace

class TestMyPartsSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyMode_data();
    void everyMode();
    void rankedFirstWithinTheirRank_data();
    void rankedFirstWithinTheirRank();
    void rankedLimitCountsBoth();
    void freshTableAtEveryOpen();
    void noPartBesideEveryRow();
    void snapshotShowsItsOwnChanges();
    void snapshotRereadsOthersChanges();
    void modelMarksTheUsersRows();
    void tableHasTheDataColumns();

private:
    void connect(DataSet &set) const
    {
        set.setConnectionString(Make_connection_string(dir_.path() + u'/', QStringLiteral("data.kzx"), {}));
    }
    // Opens `set` on the rows whose `column` is LIKE `pattern`, as the LIKE modes do.
    static void openLike(DataSet &set, const QString &column, const QString &pattern)
    {
        set.setSql(QStringLiteral("select * from data where ") + column + QStringLiteral(" like :p"));
        set.setParameter(QStringLiteral("p"), pattern);
        set.Open();
    }
    // "code|data" or "code|mine" per result row.
    static QStringList shown(const DataSet &set);
    // The codes of the parts every row lists, and that the snapshot names the part of each right.
    QStringList listedParts(PartsSnapshot &parts, myparts::PartStore &store) const;

    std::shared_ptr<const dataset::Companion> companion(bool changed) const
    {
        return changed ? changed_ : mine_;
    }

    QTemporaryDir dir_;
    std::shared_ptr<const dataset::Companion> mine_;
    // The same parts shown after changes: two stale rows of the base hidden, two rows added.
    std::shared_ptr<const dataset::Companion> changed_;
};

void TestMyPartsSearch::initTestCase()
{
    QVERIFY(dir_.isValid());
    adb::WriteTable table{
        "data",
        {"SMD_code", "Type", "Function", "Short_description", "Case", "mnf", "Pinout", "SCH", "st"},
        {
            {"1AM", "MMBT3904", "NPN", "NPN 40V 200mA", "SOT-23", "NXP", "1A", "NPN", "SOT-23"},
            {"1AM6", "BC846", "NPN", "NPN 65V", "SOT-323", "ON", {}, {}, {}},
            {"W1", "BAT54", "Schottky", "30V 200mA", "SOD-123", "NXP", {}, {}, {}},
        }};
    adb::Error error;
    QVERIFY2(adb::writeFile(dir_.filePath(QStringLiteral("data.kzx")).toStdString(), {table}, {}, &error),
             error.message.c_str());
    mine_ = partsCompanion({
        part("1am", "mmbt3904", "npn", "my 40v part", "sot-23", "nxp"),
        part("IAM", "LM358", "Op-amp", "dual 36V", "SO-8", "TI"),
        part("1AM7", "Ωmega", "", "", "", ""),
    });
    // The hidden rows would match what the shown ones match, wherever they stand.
    const auto stale = part("1AM9", "MMBT3904 Ωmega LM358", "NPN", "old 40V 3 V", "SOT-23", "NXP");
    changed_ = std::make_shared<const dataset::Companion>(
        partsTable({stale, part("1am", "mmbt3904", "npn", "my 40v part", "sot-23", "nxp"), stale}),
        partsTable({part("IAM", "LM358", "Op-amp", "dual 36V", "SO-8", "TI"),
                    part("1AM7", "Ωmega", "", "", "", "")}),
        std::vector<uint32_t>{2, 0});
}

QStringList TestMyPartsSearch::shown(const DataSet &set)
{
    QStringList out;
    const int code = set.columnIndex(QStringLiteral("SMD_code"));
    for (int row = 0; row < set.RecordCount(); ++row)
        out << set.value(row, code) + (set.companionRow(row) >= 0 ? u"|mine"_qs : u"|data"_qs);
    return out;
}

void TestMyPartsSearch::everyMode_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    for (const bool changed : {false, true}) {
        const auto newRow = [changed](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", changed ? "changed parts: " : "", name) << changed;
        };
        newRow("code: letter case folded, data first") << 0 << " 1AM " << QStringList{"1AM|data", "1am|mine"};
        newRow("code: only a part matches") << 0 << "iam" << QStringList{"IAM|mine"};
        newRow("code: LIKE wildcards apply to parts too")
            << 0 << "1AM_" << QStringList{"1AM6|data", "1AM7|mine"};
        newRow("code: nothing anywhere") << 0 << "ZZZ" << QStringList{};
        newRow("type") << 1 << "MMBT3904" << QStringList{"1AM|data", "1am|mine"};
        newRow("type: letter case folded beyond ASCII") << 1 << "ωMEGA" << QStringList{"1AM7|mine"};
        newRow("function") << 2 << "npn" << QStringList{"1AM|data", "1AM6|data", "1am|mine"};
        newRow("case") << 3 << "SOT-23" << QStringList{"1AM|data", "1am|mine"};
        newRow("maker") << 4 << "NXP" << QStringList{"1AM|data", "W1|data", "1am|mine"};
        newRow("description contains") << 5 << "40V" << QStringList{"1AM|data", "1am|mine"};
        newRow("description contains a pattern") << 5 << "3_V" << QStringList{"W1|data", "IAM|mine"};
        newRow("a part's empty field is NULL, as in the file")
            << 2 << "%" << QStringList{"1AM|data", "1AM6|data", "W1|data", "1am|mine", "IAM|mine"};
        newRow("all data: every part after every row")
            << kAllData << ""
            << QStringList{"1AM|data", "1AM6|data", "W1|data", "1am|mine", "IAM|mine", "1AM7|mine"};
    }
}

void TestMyPartsSearch::everyMode()
{
    QFETCH(bool, changed);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    DataSet set;
    connect(set);
    set.setCompanionSource([this, changed] { return companion(changed); });
    if (mode == kAllData) {
        set.setSql(QStringLiteral("select * from data "));
        set.Open();
    } else {
        const auto filter = Search_filter(mode, text);
        QVERIFY(filter);
        openLike(set, filter->column, filter->pattern);
    }
    QCOMPARE(shown(set), expected);
    // A part reads like any row, its fields by name (NULL for an empty one).
    for (int row = 0; row < set.RecordCount(); ++row) {
        if (set.companionRow(row) < 0)
            continue;
        set.moveTo(row);
        QVERIFY(!set.FieldByName(QStringLiteral("smd_code")).AsString().isEmpty());
        QVERIFY(set.FieldByName(QStringLiteral("Pinout")).IsNull());
    }
    // Exported as shown: the parts' rows are in the result table too.
    QCOMPARE(set.resultTable().rowCount(), size_t(expected.size()));
}

void TestMyPartsSearch::rankedFirstWithinTheirRank_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("parts") << false;
    QTest::newRow("changed parts") << true;
}

void TestMyPartsSearch::rankedFirstWithinTheirRank()
{
    QFETCH(bool, changed);
    DataSet set;
    connect(set);
    set.setCompanionSource([this, changed] { return companion(changed); });
    const std::vector<SmartHit> hits = smartSearch(set, QStringLiteral("1AM"));
    QStringList ranked;
    for (size_t i = 0; i < hits.size(); ++i)
        ranked << QString::number(hits[i].rank) + u' ' + shown(set)[qsizetype(i)];
    QCOMPARE(ranked, (QStringList{"1 1am|mine", "1 1AM|data", "2 IAM|mine", "6 1AM7|mine", "6 1AM6|data"}));
    set.moveTo(2);
    QCOMPARE(set.FieldByName(smartMatchColumn()).AsString(), QStringLiteral("近似字符 1→I"));
    QCOMPARE(set.FieldByName(QStringLiteral("Type")).AsString(), QStringLiteral("LM358"));

    // One character away (rank 7): a part's code index of its own.
    smartSearch(set, QStringLiteral("W1X"));
    QCOMPARE(shown(set), (QStringList{"W1|data"}));
    smartSearch(set, QStringLiteral("1BM7"));
    QCOMPARE(shown(set), (QStringList{"1AM7|mine"}));
}

void TestMyPartsSearch::rankedLimitCountsBoth()
{
    std::vector<myparts::Part> many;
    for (size_t i = 0; i < kSmartRowLimit; ++i)
        many.push_back(part(QStringLiteral("1AM"), QString::number(i), {}, {}, {}, {}));
    const auto table = partsCompanion(many);
    DataSet set;
    connect(set);
    set.setCompanionSource([&] { return table; });
    smartSearch(set, QStringLiteral("1AM"));
    // The parts fill the limit: the file's rows of the same rank come after them and are cut.
    QCOMPARE(set.RecordCount(), int(kSmartRowLimit));
    QCOMPARE(set.companionRow(int(kSmartRowLimit) - 1), int(kSmartRowLimit) - 1);
}

void TestMyPartsSearch::freshTableAtEveryOpen()
{
    std::shared_ptr<const dataset::Companion> current = partsCompanion({});
    DataSet set;
    connect(set);
    set.setCompanionSource([&] { return current; });
    openLike(set, QStringLiteral("SMD_code"), QStringLiteral("W1"));
    QCOMPARE(shown(set), (QStringList{"W1|data"}));
    current = partsCompanion({part("w1", {}, {}, {}, {}, {})});
    // The open result keeps the table it was opened with; the next Open asks again.
    QCOMPARE(shown(set), (QStringList{"W1|data"}));
    set.Close();
    set.Open();
    QCOMPARE(shown(set), (QStringList{"W1|data", "w1|mine"}));
    QCOMPARE(set.openCompanion(), current);
    current = nullptr;
    set.Close();
    set.Open();
    QCOMPARE(shown(set), (QStringList{"W1|data"}));
}

void TestMyPartsSearch::noPartBesideEveryRow()
{
    // Every row of the file matches and no part does: the parts stay out.
    const auto noFunction = partsCompanion({part("w1", {}, {}, {}, {}, {})});
    DataSet set;
    connect(set);
    set.setCompanionSource([&] { return noFunction; });
    openLike(set, QStringLiteral("Function"), QStringLiteral("%"));
    QCOMPARE(shown(set), (QStringList{"1AM|data", "1AM6|data", "W1|data"}));
}

QStringList TestMyPartsSearch::listedParts(PartsSnapshot &parts, myparts::PartStore &store) const
{
    DataSet set;
    connect(set);
    set.setCompanionSource([&parts] { return parts.table(); });
    set.setSql(QStringLiteral("select * from data "));
    set.Open();
    QStringList codes;
    const int code = set.columnIndex(QStringLiteral("SMD_code"));
    for (int row = 0; row < set.RecordCount(); ++row) {
        const int mine = set.companionRow(row);
        if (mine < 0)
            continue;
        codes << set.value(row, code);
        const std::optional<myparts::Part> named = store.find(parts.idAt(set.openCompanion().get(), mine));
        if (!named || named->code != codes.back())
            codes.back() += QStringLiteral(" (named %1)").arg(named ? named->code : u"nothing"_qs);
    }
    return codes;
}

void TestMyPartsSearch::snapshotShowsItsOwnChanges()
{
    auto store = std::make_shared<myparts::SqlitePartStore>(dir_.filePath(QStringLiteral("own.sqlite")));
    store->import(
        {part("A1", {}, {}, {}, {}, {}), part("B2", {}, {}, {}, {}, {}), part("C3", {}, {}, {}, {}, {})},
        false);
    PartsSnapshot parts(store);
    const auto first = parts.table();
    QCOMPARE(listedParts(parts, *store), (QStringList{"A1", "B2", "C3"}));

    const myparts::Part added = parts.add(part("D4", {}, {}, {}, {}, {}));
    myparts::Part edited = *store->find(added.id - 2);
    edited.code = QStringLiteral("B2X");
    QCOMPARE(parts.update(edited).outcome, myparts::EditResult::Outcome::Done);
    const myparts::Part removed = *store->find(added.id - 3);
    QCOMPARE(parts.remove(removed.id, removed.version).outcome, myparts::EditResult::Outcome::Done);
    // Shown at once, over the parts read before: nothing read again, nothing rebuilt over them.
    QCOMPARE(listedParts(parts, *store), (QStringList{"C3", "D4", "B2X"}));
    QCOMPARE(parts.table()->base(), first->base());
    // An edit of a part added since replaces the added row.
    myparts::Part again = *store->find(added.id);
    again.code = QStringLiteral("D5");
    parts.update(again);
    QCOMPARE(listedParts(parts, *store), (QStringList{"C3", "B2X", "D5"}));
    // An older result still names its parts.
    QCOMPARE(parts.idAt(first.get(), 0), removed.id);

    // Searched as any part: found when shown, never when hidden.
    DataSet set;
    connect(set);
    set.setCompanionSource([&parts] { return parts.table(); });
    smartSearch(set, QStringLiteral("B2X"));
    QCOMPARE(shown(set), (QStringList{"B2X|mine"}));
    smartSearch(set, QStringLiteral("A1"));
    QCOMPARE(shown(set), QStringList());
    smartSearch(set, QStringLiteral("D4"));
    QCOMPARE(shown(set), QStringList());
    smartSearch(set, QStringLiteral("D5"));
    QCOMPARE(shown(set), (QStringList{"D5|mine"}));

    // What a fresh reading shows.
    PartsSnapshot fresh(store);
    QStringList read = listedParts(fresh, *store);
    read.sort();
    QCOMPARE(read, (QStringList{"B2X", "C3", "D5"}));
}

void TestMyPartsSearch::snapshotRereadsOthersChanges()
{
    const QString file = dir_.filePath(QStringLiteral("shared.sqlite"));
    auto store = std::make_shared<myparts::SqlitePartStore>(file);
    myparts::SqlitePartStore other(file);
    store->add(part("A1", {}, {}, {}, {}, {}));
    PartsSnapshot parts(store);
    const auto first = parts.table();
    other.add(part("B2", {}, {}, {}, {}, {}));
    QCOMPARE(listedParts(parts, *store), (QStringList{"A1", "B2"}));
    QVERIFY(parts.table()->base() != first->base());
    // Another copy's change and then one of ours, with no search between: both shown.
    other.add(part("C3", {}, {}, {}, {}, {}));
    parts.add(part("D4", {}, {}, {}, {}, {}));
    QCOMPARE(listedParts(parts, *store), (QStringList{"A1", "B2", "C3", "D4"}));
    // Ours and then another copy's.
    parts.add(part("E5", {}, {}, {}, {}, {}));
    const myparts::Part gone = *store->find(1);
    QCOMPARE(other.remove(gone.id, gone.version).outcome, myparts::EditResult::Outcome::Done);
    QCOMPARE(listedParts(parts, *store), (QStringList{"B2", "C3", "D4", "E5"}));
}

void TestMyPartsSearch::modelMarksTheUsersRows()
{
    DataSet set;
    connect(set);
    set.setCompanionSource([this] { return mine_; });
    DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("元器件代码"), 70}});
    openLike(set, QStringLiteral("SMD_code"), QStringLiteral("1am"));
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex file = model.index(0, 0);
    const QModelIndex mine = model.index(1, 0);
    // Unmarked until told how.
    QVERIFY(!mine.data(Qt::BackgroundRole).isValid());
    QVERIFY(mine.data(DataSetModel::CompanionRole).toBool());
    model.setCompanionMark(QStringLiteral("我的元件"), QColor(0xff, 0xf4, 0xc8));
    QCOMPARE(mine.data(Qt::BackgroundRole).value<QColor>(), QColor(0xff, 0xf4, 0xc8));
    QCOMPARE(mine.data(Qt::ToolTipRole).toString(), QStringLiteral("我的元件"));
    QCOMPARE(mine.data(Qt::AccessibleTextRole).toString(), QStringLiteral("1am (我的元件)"));
    QCOMPARE(mine.data().toString(), QStringLiteral("1am"));
    QVERIFY(!file.data(DataSetModel::CompanionRole).toBool());
    QVERIFY(!file.data(Qt::BackgroundRole).isValid());
    QVERIFY(!file.data(Qt::ToolTipRole).isValid());
    QVERIFY(!file.data(Qt::AccessibleTextRole).isValid());
}

void TestMyPartsSearch::tableHasTheDataColumns()
{
    myparts::Part p = part("C1", "T", "F", "D", "K", "M");
    p.pinout = QStringLiteral("P");
    p.schematic = QStringLiteral("S");
    p.caseDrawing = QStringLiteral("st1");
    p.note = QStringLiteral("not a column");
    const auto table = partsTable({p});
    QCOMPARE(table->columnCount(), 9);
    QStringList values;
    for (int c = 0; c < table->columnCount(); ++c)
        values << table->columnName(c) + u'=' +
                      QString::fromUtf8(table->column(c).value(0).data(),
                                        qsizetype(table->column(c).value(0).size()));
    QCOMPARE(values, (QStringList{"SMD_code=C1", "Type=T", "Function=F", "Short_description=D", "Case=K",
                                  "mnf=M", "Pinout=P", "SCH=S", "st=st1"}));
}

QTEST_GUILESS_MAIN(TestMyPartsSearch)
#include "tst_myparts_search.moc"
