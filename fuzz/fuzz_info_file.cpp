// libFuzzer target: any bytes as a fetched body, put through the check that decides whether it may replace
// the info file. Either answer is fine; a crash, leak or undefined behaviour is a finding.
#include "notices/InfoFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)isInfoFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
