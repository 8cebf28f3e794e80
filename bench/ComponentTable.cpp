#include "ComponentTable.h"

#include <cstdio>
#include <random>
#include <string>

namespace bench {
namespace {

const char *const functions[] = {
    "NPN transistor",    "PNP transistor",   "Schottky diode",     "Zener diode",
    "Switching diode",   "N-channel MOSFET", "P-channel MOSFET",   "Dual NPN transistor",
    "TVS diode",         "LDO regulator",    "Digital transistor", "Bridge rectifier",
    "三极管 NPN",        "肖特基二极管",     "稳压二极管",         "场效应管 N沟道",
    "Voltage reference", "Op amp",           "Comparator",         "Reset IC",
};
const char *const cases[] = {"SOT-23", "SOT-323",   "SOD-123", "SOD-323", "SOT-223", "SC-70",
                             "SOT-89", "DFN2020-6", "SOT-563", "TSOP-6",  "SMA",     "SMB"};
const char *const makers[] = {"NXP", "BRV", "CDN", "DKT", "ELM", "FRX", "GNV", "HLT", "IKS", "JPR"};
const char *const parameters[] = {
    "Vceo=40V",   "Ic=200mA",   "hFE=100-300",   "fT=300MHz",         "Pd=225mW", "Vf=0.38V@1A",  "If=1A",
    "Vr=40V",     "Vz=5.1V",    "Izt=5mA",       "Rds(on)=1.2Ω@4.5V", "Id=2.6A",  "Vgs(th)=0.8V", "Iq=1µA",
    "Vout=3.3V",  "Iout=300mA", "Dropout=250mV", "trr=4ns",           "Ppk=400W", "Vbr=6.8V",     "Cj=15pF",
    "低饱和压降", "开关用",
};
const char alnum[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";

} // namespace

adb::WriteTable componentTable(size_t rows, unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    auto code = [&](size_t length) {
        std::string s;
        for (size_t k = 0; k < length; ++k)
            s += alnum[pick(sizeof alnum - 1)];
        return s;
    };

    adb::WriteTable table{
        "data",
        {"SMD_code", "Type", "Function", "Short_description", "Case", "mnf", "Pinout", "SCH", "st"},
        {}};
    table.rows.reserve(rows);
    for (size_t r = 0; r < rows; ++r) {
        const std::string smd = code(2 + pick(3));
        const char *caseName = cases[pick(std::size(cases))];
        std::string type = std::string(chance(50)   ? "MMBT"
                                       : chance(50) ? "BZX84C"
                                                    : "SS") +
                           code(3 + pick(3)) + (chance(60) ? "LT1G" : "");
        std::string description;
        const size_t target = 40 + pick(81);
        while (description.size() < target) {
            if (!description.empty())
                description += ", ";
            description += parameters[pick(std::size(parameters))];
        }
        std::vector<std::optional<std::string>> row;
        row.reserve(9);
        row.emplace_back(smd);
        row.emplace_back(std::move(type));
        row.emplace_back(functions[pick(std::size(functions))]);
        row.emplace_back(std::move(description));
        row.emplace_back(caseName);
        row.emplace_back(makers[pick(std::size(makers))]);
        if (chance(80))
            row.emplace_back(std::string(caseName) + "_" + code(3) + "/" + code(2));
        else
            row.emplace_back(std::nullopt);
        row.emplace_back(chance(70) ? "sch_" + code(4) : std::string("-"));
        row.emplace_back(chance(70) ? std::string(caseName) : std::string("_"));
        table.rows.push_back(std::move(row));
    }
    return table;
}

bool writeComponentFile(const std::string &path, size_t rows)
{
    adb::Error error;
    if (adb::writeFile(path, {componentTable(rows)}, {}, &error))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.message.c_str());
    return false;
}

} // namespace bench
