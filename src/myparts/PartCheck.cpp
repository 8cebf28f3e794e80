#include "PartCheck.h"

#include <QCoreApplication>

namespace myparts {

QString partProblem(const Part &part)
{
    if (part.code.trimmed().isEmpty())
        return QCoreApplication::translate("MyParts", "元件代码不能为空");
    for (const PartField &field : kFieldLimits) {
        if ((part.*field.member).size() > field.maxLength)
            return QCoreApplication::translate("MyParts", "%1 超过 %2 个字符")
                .arg(QLatin1String(field.column))
                .arg(field.maxLength);
    }
    if (part.photoPng.size() > kMaxPhotoBytes)
        return QCoreApplication::translate("MyParts", "照片超过 %1 KB").arg(kMaxPhotoBytes / 1024);
    return {};
}

} // namespace myparts
