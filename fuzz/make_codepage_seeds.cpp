// Writes the shared Jet3 file in each double-byte code page (with text in it) into a fuzz corpus: random
// mutations alone would hardly ever turn the masked code page in the header into one of these.
//   make_codepage_seeds JET3_FILE CORPUS_DIR
#include "../tests/support/Jet3CodePageFixture.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_codepage_seeds JET3_FILE CORPUS_DIR\n");
        return 2;
    }
    const std::vector<uint8_t> jet3 = jet3fixture::readFile(argv[1]);
    for (const jet3fixture::Sample &sample : jet3fixture::samples) {
        const std::vector<uint8_t> seed = jet3fixture::derive(jet3, sample);
        const std::string path = std::string(argv[2]) + "/jet3-cp" + std::to_string(sample.codePage) + ".mdb";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(seed.data()), std::streamsize(seed.size()));
        if (seed.empty() || !out) {
            std::fprintf(stderr, "cannot make %s from %s\n", path.c_str(), argv[1]);
            return 1;
        }
    }
    return 0;
}
