// Connection strings of the data sets.
//
//   Make_connection_string("/opt/quorvel/", "data.kzx", pw)
//     -> "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/opt/quorvel/data.kzx;Persist Security Info=False;"
//        "Jet OLEDB:Database Password=" + pw
//
// A path that the string could not carry as it is (one holding ";" or "=", starting with a quote, or with
// blanks at its ends) is written in double quotes, a quote inside doubled; every other path unquoted.
//
// Never put a connection string into a message or a log: it holds the password.
#pragma once

#include <QString>

QString Make_connection_string(const QString &appDir, const QString &fileName, const QString &password);

struct ConnectionSettings
{
    QString provider;
    QString dataSource;
    QString password;
};

// Reads the keys the data sets understand. Values are unquoted as Make_connection_string writes them:
// a value runs up to the next ";" that starts another known key, and the password, which may hold
// anything (";", "=", blanks at its ends), runs to the end of the string, where Make_connection_string
// puts it. Other values may also be quoted with " or ' (a doubled quote inside stands for one).
// Throws DataSetError for a provider other than the Access-format ones or a missing data source; the
// message never repeats the string.
ConnectionSettings parseConnectionString(const QString &connectionString);
