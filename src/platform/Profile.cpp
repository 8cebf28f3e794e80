#include "Profile.h"

#include "TextRules.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString fold(const QString &name)
{
    return Trim(name).toCaseFolded();
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString Profile::Decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringConverter::Utf16LE);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return gb18030.decode(bytes);
    // Without a GB18030 codec the Latin-1 reading at least keeps every ASCII key and value intact.
    return QString::fromLatin1(bytes);
}

Profile Profile::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(file.readAll());
}

Profile Profile::fromBytes(const QByteArray &bytes)
{
    Profile profile;
    const QString text = Decode(bytes);
    QString section;
    bool inSection = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QString line = Trim(text.mid(start, end - start));
        start = end + 1;

        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close > 0) {
                section = fold(line.mid(1, close - 1));
                inSection = true;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0)
            continue;
        QString value = unquoted(Trim(line.mid(eq + 1)));
        value.truncate(kMaxValueLength);
        profile.m_entries.append({section, fold(line.left(eq)), value});
    }
    return profile;
}

QString Profile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString wantedSection = fold(section);
    const QString wantedKey = fold(key);
    for (const Entry &entry : m_entries) {
        if (entry.section == wantedSection && entry.key == wantedKey)
            return entry.value;
    }
    return defaultValue;
}
