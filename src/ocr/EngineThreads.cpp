#include "EngineThreads.h"

#include <QLibrary>

namespace ocr {

void holdOpenMpToThisThread(bool hold)
{
    // Found at run time in the OpenMP library the engine itself loaded, so nothing here depends on how the
    // engine was built. No nested levels means every parallel region runs on its caller alone, whatever
    // number of threads it asks for; the setting belongs to the calling thread.
    using SetLevels = void (*)(int);
    static const auto setLevels = reinterpret_cast<SetLevels>(
        QLibrary::resolve(QStringLiteral("gomp"), 1, "omp_set_max_active_levels"));
    if (setLevels)
        setLevels(hold ? 0 : 1);
}

} // namespace ocr
