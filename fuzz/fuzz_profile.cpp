// libFuzzer target: any bytes as a profile file (the info file comes from the network), read as the
// program reads it. A crash, leak, undefined behaviour or a value longer than the reader allows is a finding.
#include "platform/Profile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)Profile::Decode(bytes);
    const Profile profile = Profile::fromBytes(bytes);
    static const char *const keys[][2] = {
        {"EXEFILE", "FREE_VER"}, {"DBFILE", "DB_VER"},       {"OTHERS", "OPEN_URL_TIME"},
        {"others", "ad_string"}, {"Settings", "BannerText"}, {"missing", "missing"},
    };
    for (const auto &key : keys) {
        const QString value = profile.ReadString(QString::fromLatin1(key[0]), QString::fromLatin1(key[1]));
        if (value.size() > Profile::kMaxValueLength)
            std::abort();
    }
    return 0;
}
