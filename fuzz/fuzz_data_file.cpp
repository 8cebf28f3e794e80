// libFuzzer target: the bytes as the program's data file, written to disk and read as the program reads
// it: a data set through the table cache (the searched column first, the other columns later), each search
// mode, the rows of a result a 256-row block at a time as the grid shows them, the detail fields and the
// maker lookup, the whole-table listing, and the ranked code search with its index. Success and errors are
// both fine; a crash, hang, leak or out-of-bounds read is a finding.
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetError.h"
#include "dataset/TableCache.h"
#include "lookup/SearchRules.h"
#include "lookup/SmartSearch.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// The password the data set gives: none, then the one the seeds are written with.
const char *const kPasswords[] = {"", "password"};
// The main window's whole-table listing.
const QString kAllRows = QStringLiteral("select * from data ");

// Every column of every 255th row, so that each block of 256 the grid reads when scrolled is read.
void showRows(const DataSet &set)
{
    const int columns = int(set.columnNames().size());
    for (int row = 0; row < set.RecordCount(); row += 255) {
        for (int column = 0; column < columns; ++column) {
            if (!set.isNull(row, column))
                (void)set.value(row, column);
        }
    }
}

// What the detail panel reads of the current row, and the maker it looks up.
void showDetails(DataSet &components, DataSet &makers)
{
    if (components.RecordCount() == 0)
        return;
    QString maker;
    for (const char *column : {"SMD_code", "Type", "Function", "Case", "Short_description", "mnf"})
        maker = components.FieldByName(QLatin1String(column)).AsString();
    makers.Close();
    makers.setSql(QStringLiteral("select * from data where abb like :abb"));
    makers.setParameter(QStringLiteral("abb"), maker.trimmed());
    makers.Open();
    (void)makers.FieldByName(QStringLiteral("cont")).AsString();
}

// Everything the main window does with a data file; DataSetError ends it, as a message box would.
void useFile(const QString &dir, const QString &password)
{
    DataSet components;
    DataSet makers;
    components.setConnectionString(Make_connection_string(dir, QStringLiteral("data.kzx"), password));
    makers.setConnectionString(Make_connection_string(dir, QStringLiteral("data.kzx"), password));
    QString code = QStringLiteral("1A");
    // A first search reads the searched column alone; the listing after it reads every column.
    for (int mode = 0; mode < searchModeCaptions().size(); ++mode) {
        try {
            const auto filter = Search_filter(mode, code);
            components.Close();
            components.setSql(QStringLiteral("select * from data where ") + filter->column +
                              QStringLiteral(" like :pattern"));
            components.setParameter(QStringLiteral("pattern"), filter->pattern);
            components.Open();
            showRows(components);
            showDetails(components, makers);
        } catch (const DataSetError &) {
        }
    }
    try {
        components.Close();
        components.setSql(kAllRows);
        components.Open();
        showRows(components);
        if (components.RecordCount() > 0)
            code = components.FieldByName(QStringLiteral("SMD_code")).AsString();
    } catch (const DataSetError &) {
    }
    for (const QString &typed : {code, code.left(2), QStringLiteral("IAM"), QStringLiteral("M9")}) {
        try {
            components.Close();
            smartSearch(components, typed);
            showRows(components);
        } catch (const DataSetError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.kzx"));
    // A new file each time, so that the cache cannot take it for the last one.
    dataset::TableCache::instance().clear();
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    file.close();
    for (const char *password : kPasswords) {
        try {
            DataSet probe;
            probe.setConnectionString(Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"),
                                                             QString::fromLatin1(password)));
            probe.setSql(kAllRows);
            (void)probe.cachedTable(QStringLiteral("data"), QStringLiteral("SMD_code"));
        } catch (const DataSetError &) {
            continue;
        }
        useFile(dir.path() + u'/', QString::fromLatin1(password));
        break;
    }
    dataset::TableCache::instance().clear();
    return 0;
}
