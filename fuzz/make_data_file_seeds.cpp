// Writes data files shaped like the program's component table into a fuzz corpus, plain and with encoded
// pages, one of them longer than a block of rows the grid reads at a time: random mutations of other files
// would hardly ever make a table "data" with the columns the searches use.
//   make_data_file_seeds CORPUS_DIR
#include "access/writer/AccessWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_data_file_seeds CORPUS_DIR\n");
        return 2;
    }
    for (const size_t rows : {size_t(3), size_t(600)}) {
        adb::WriteTable table{
            "data", {"SMD_code", "Type", "Function", "Case", "mnf", "Short_description"}, {}};
        for (size_t r = 0; r < rows; ++r) {
            const std::string n = std::to_string(r);
            table.rows.push_back({r % 7 ? "1A" + n.substr(0, 1) : "1AM", "MMBT" + n, "NPN 三极管",
                                  r % 5 ? std::optional<std::string>("SOT-23") : std::nullopt, "ONS",
                                  std::string(r % 3 ? 20 : 300, char('a' + r % 26))});
        }
        for (const bool encoded : {false, true}) {
            const std::string path =
                std::string(argv[1]) + "/data-" + std::to_string(rows) + (encoded ? "-encoded" : "") + ".kzx";
            adb::Error error;
            if (!adb::writeFile(path, {table}, adb::WriteOptions{"password", encoded}, &error)) {
                std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.message.c_str());
                return 1;
            }
        }
    }
    return 0;
}
