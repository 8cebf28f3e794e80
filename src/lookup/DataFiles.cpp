#include "DataFiles.h"

#include "LookupView.h"

#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"

const QString &allRowsStatement()
{
    static const QString statement = QStringLiteral("select * from data ");
    return statement;
}

void setUpDataFiles(const LookupTables &tables, const QString &appDir, const QString &password)
{
    const struct
    {
        DataSet &query;
        const char *file;
    } files[] = {{tables.components, "data.kzx"}, {tables.makers, "mnf.kzx"}, {tables.pins, "pinout.kzx"}};
    for (const auto &f : files) {
        f.query.setConnectionString(Make_connection_string(appDir, QLatin1String(f.file), password));
        f.query.setSql(allRowsStatement());
    }
    tables.pins.Open();
    tables.makers.Open();
}
