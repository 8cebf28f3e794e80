#include "Version.h"

#include <QStringList>

#include <algorithm>

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION ""
#endif

QString formatVersion(const QString &buildVersion)
{
    const QString none = QStringLiteral("0.0.0.0");
    const QStringList parts = buildVersion.split(QLatin1Char('.'));
    if (buildVersion.isEmpty() || parts.size() > 4)
        return none;
    QStringList numbers;
    for (const QString &part : parts) {
        const bool digitsOnly =
            !part.isEmpty() && part.size() <= 5 &&
            std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        const uint value = digitsOnly ? part.toUInt() : 0;
        if (!digitsOnly || value > 65535)
            return none;
        numbers << QString::number(value);
    }
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

QString Get_version()
{
    return formatVersion(QStringLiteral(QUORVEL_VERSION));
}
