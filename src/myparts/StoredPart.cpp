#include "StoredPart.h"

#include "PartCheck.h"
#include "PartStore.h"

#include <QCoreApplication>

#include <iterator>

namespace myparts {
namespace {

constexpr const char *originNames[] = {"typed", "photo", "import"};

} // namespace

QLatin1String originName(Origin origin)
{
    return QLatin1String(originNames[int(origin)]);
}

Origin originOf(const QString &name)
{
    for (size_t i = 0; i < std::size(originNames); ++i) {
        if (name == QLatin1String(originNames[i]))
            return Origin(i);
    }
    return Origin::Typed;
}

void checkPart(const Part &part)
{
    if (const QString problem = partProblem(part); !problem.isEmpty())
        throw MyPartsError(problem);
}

void checkImport(const std::vector<Part> &parts)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (const QString problem = partProblem(parts[i]); !problem.isEmpty())
            throw MyPartsError(QCoreApplication::translate("MyParts", "第 %1 个元件（%2）：%3")
                                   .arg(qulonglong(i + 1))
                                   .arg(parts[i].code, problem));
    }
}

QString identityKey(const Part &part)
{
    qsizetype size = 0;
    for (int i = 0; i < kDataFieldCount; ++i)
        size += 2 + (part.*kFieldLimits[i].member).size();
    QString key;
    key.reserve(size);
    // Each field after its length in two UTF-16 units: no field's text can pass for another's.
    for (int i = 0; i < kDataFieldCount; ++i) {
        const QString &value = part.*kFieldLimits[i].member;
        key += QChar(char16_t(value.size() & 0xFFFF));
        key += QChar(char16_t((value.size() >> 16) & 0xFFFF));
        key += value;
    }
    return key;
}

int64_t nowMs()
{
    return QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
}

QDateTime timeOf(int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace myparts
