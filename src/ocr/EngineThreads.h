// How the engine's work is spread over threads. Tesseract parallelises each recognition with OpenMP, whose
// threads spin while they wait for one another: on a busy machine they take turns with everything else and
// a reading takes several times longer. Measured side by side (bench_ocr --threads), reading two attempts
// at once on two engines that each run alone was fastest idle and busy.
#pragma once

namespace ocr {

enum class Threading {
    OpenMp,     // one engine, as many OpenMP threads as the library asks for
    Serial,     // one engine, OpenMP held to the calling thread
    TwoEngines, // two engines on two threads, each reading its own attempts, OpenMP held to each thread
};

// Holds the calling thread's OpenMP parallel regions to that thread alone, or lets them spread again; a
// library built without OpenMP has nothing to hold.
void holdOpenMpToThisThread(bool hold);

} // namespace ocr
