/*
 * Builds the connection string for a data file and takes such a string apart again. The two
 * directions depend on each other: the path is quoted wherever the reader would cut it short or
 * trim it, and the password is written last because the reader takes everything after its key. The
 * reader walks from key to key, collects the settings, and checks provider and data source once
 * the whole text has been read.
 */
#include "ConnectionString.h"

#include "DataSetError.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The path as it is where parseConnectionString reads it back unquoted; otherwise (a ";" or "=" that could
// start another key, a quote at its start, blanks at its ends) in double quotes, a quote inside doubled.
QString dataSourceValue(const QString &path)
{
    const bool plain = !path.contains(u';') && !path.contains(u'=') && !path.startsWith(u'"') &&
                       !path.startsWith(u'\'') && path.trimmed() == path;
    if (plain)
        return path;
    // The path a"b;c comes out as "a""b;c", which the quoted branch of parseConnectionString turns
    // back into a"b;c.
    QString quoted = path;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

const QStringList &knownKeys()
{
    // Keys whose values are not kept belong here too, because they end the unquoted value before
    // them. Without "persist security info" a data source would run on through that setting.
    static const QStringList keys = {
        QStringLiteral("provider"),
        QStringLiteral("data source"),
        QStringLiteral("persist security info"),
        QStringLiteral("jet oledb:database password"),
        QStringLiteral("password"),
        QStringLiteral("user id"),
        QStringLiteral("mode"),
        QStringLiteral("jet oledb:engine type"),
    };
    return keys;
}

// Whether text[pos] starts "<known key>=" (blanks allowed around the key).
bool startsKnownKey(const QString &text, qsizetype pos)
{
    // Everything up to the next "=" has to be a key. In "a;b;Mode=x" the first ";" is followed by
    // "b;Mode", which is unknown, so it stays in the value; the second is followed by "Mode" and
    // ends it.
    const qsizetype equals = text.indexOf(u'=', pos);
    if (equals < 0)
        return false;
    return knownKeys().contains(text.mid(pos, equals - pos).trimmed().toLower());
}

} // namespace

QString Make_connection_string(const QString &appDir, const QString &fileName, const QString &password)
{
    return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") +
           dataSourceValue(appDir + fileName) +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + password;
}

ConnectionSettings parseConnectionString(const QString &connectionString)
{
    ConnectionSettings settings;
    const QString &text = connectionString;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        if (text[pos] == u';' || text[pos].isSpace()) {
            ++pos;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=', pos);
        if (equals < 0)
            break;
        const QString key = text.mid(pos, equals - pos).trimmed().toLower();
        const bool isPassword = key == u"jet oledb:database password" || key == u"password";
        qsizetype valueStart = equals + 1;
        QString value;
        // Stays at the end of the text for a password, which makes it the last key read.
        qsizetype next = n;
        if (isPassword) {
            // Written last and unquoted, a password runs to the end: it may hold anything.
            value = text.mid(valueStart);
        } else if (valueStart < n && (text[valueStart] == u'"' || text[valueStart] == u'\'')) {
            const QChar quote = text[valueStart];
            qsizetype i = valueStart + 1;
            while (i < n) {
                if (text[i] == quote) {
                    // Two quotes in a row give one and the value goes on; a single one closes it.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            next = i;
        } else {
            qsizetype end = valueStart;
            while (true) {
                end = text.indexOf(u';', end);
                if (end < 0 || startsKnownKey(text, end + 1))
                    break;
                ++end;
            }
            next = end < 0 ? n : end;
            value = text.mid(valueStart, next - valueStart);
            // A ";" at the very end starts no key, so the search ran past it and left it in the
            // value.
            if (end < 0 && value.endsWith(u';'))
                value.chop(1);
            value = value.trimmed();
        }
        if (key == u"provider")
            settings.provider = value;
        else if (key == u"data source")
            settings.dataSource = value;
        else if (key == u"jet oledb:database password" || key == u"password")
            settings.password = value;
        pos = next;
    }

    // Compared by prefix in lower case, so the version number after it may be any.
    const QString provider = settings.provider.toLower();
    if (!provider.startsWith(u"microsoft.ace.oledb.") && !provider.startsWith(u"microsoft.jet.oledb.")) {
        if (settings.provider.isEmpty())
            throw DataSetError(QCoreApplication::translate("DataSet", "连接字符串中没有指定数据提供程序。"));
        throw DataSetError(QCoreApplication::translate(
                               "DataSet", "不支持的数据提供程序“%1”：只能打开 Access 格式的数据文件。")
                               .arg(settings.provider));
    }
    if (settings.dataSource.isEmpty())
        throw DataSetError(QCoreApplication::translate("DataSet", "连接字符串中没有指定数据文件。"));
    return settings;
}
