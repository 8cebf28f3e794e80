#include "DataFiles.h"

#include "LookupView.h"

#include "ConnectionString.h"
#include "DataSet.h"

const QString &All_rows_statement()
{
    static const QString statement = QStringLiteral("select * from data ");
    return statement;
}

void Set_up_data_files(const Lookup_tables &tables, const QString &appDir, const QString &password)
{
    const struct
    {
        DataSet &query;
        const char *file;
    } files[] = {{tables.components, "data.kzx"}, {tables.makers, "mnf.kzx"}, {tables.pins, "pinout.kzx"}};
    for (const auto &f : files) {
        f.query.setConnectionString(Make_connection_string(appDir, QLatin1String(f.file), password));
        f.query.setSql(All_rows_statement());
    }
    tables.pins.Open();
    tables.makers.Open();
}
