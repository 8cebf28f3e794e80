/*
 * Tells a server's address from a local path and takes the password out of it. An address is
 * trimmed, then taken apart by its form: a URI, or else key=value pairs. Finding a password and
 * removing it are one pass through redacted(), which returns the cleaned text and sets a flag;
 * hasPassword() keeps the flag, withoutPassword() the text.
 */
#include "ServerAddress.h"

#include <QStringList>
#include <QUrl>

namespace myparts {
namespace {

bool isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// A URI's user part ends at the first '@' before any '/', as libpq reads it.
QString uriWithoutPassword(const QString &uri, bool &found)
{
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype at = start;
    while (at < uri.size() && uri[at] != u'@' && uri[at] != u'/')
        ++at;
    QString result = uri;
    if (at < uri.size() && uri[at] == u'@') {
        const qsizetype colon = uri.indexOf(u':', start);
        if (colon >= 0 && colon < at) {
            // A bare colon, as in bench:@db, is cut out too but does not count as a password.
            found = found || colon + 1 < at;
            result = uri.left(colon) + uri.mid(at);
        }
    }
    const qsizetype question = result.indexOf(u'?');
    if (question < 0)
        return result;
    QStringList kept;
    for (const QString &pair : result.mid(question + 1).split(u'&')) {
        // Decoded before the comparison, so pass%77ord is recognised as well; the pairs kept go
        // back as they were written.
        const QString key = QUrl::fromPercentEncoding(pair.section(u'=', 0, 0).toUtf8());
        if (key != QLatin1String("password"))
            kept << pair;
        else
            found = found || !pair.section(u'=', 1).isEmpty();
    }
    // With no parameter left, the '?' goes too.
    return kept.isEmpty() ? result.left(question) : result.left(question + 1) + kept.join(u'&');
}

// The key=value form: values bare or in single quotes with backslash escapes, spaces around '=' allowed.
QString keywordsWithoutPassword(const QString &text, bool &found)
{
    QStringList kept;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && text[i] != u'=' && !text[i].isSpace())
            ++i;
        const QString key = text.mid(start, i - start);
        while (i < n && text[i].isSpace())
            ++i;
        if (i < n && text[i] == u'=') {
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && text[i] == u'\'') {
                for (++i; i < n && text[i] != u'\''; ++i) {
                    // The escaped character is stepped over, so \' does not end the value.
                    if (text[i] == u'\\')
                        ++i;
                }
                ++i;
            } else {
                while (i < n && !text[i].isSpace()) {
                    if (text[i] == u'\\')
                        ++i;
                    ++i;
                }
            }
        }
        // A quote left open or a trailing backslash carries i past the end, hence the qMin.
        const QString pair = text.mid(start, qMin(i, n) - start);
        if (key != QLatin1String("password"))
            kept << pair;
        else
            found = found || !pair.section(u'=', 1).trimmed().isEmpty();
    }
    return kept.join(u' ');
}

QString redacted(const QString &address, bool &found)
{
    const QString trimmed = address.trimmed();
    return isUri(trimmed) ? uriWithoutPassword(trimmed, found) : keywordsWithoutPassword(trimmed, found);
}

} // namespace

bool isServerAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    return isUri(trimmed) || trimmed.contains(u'=');
}

bool hasPassword(const QString &address)
{
    bool found = false;
    redacted(address, found);
    return found;
}

QString withoutPassword(const QString &address)
{
    bool found = false;
    return redacted(address, found);
}

} // namespace myparts
