// quorvel-db pack OUTPUT TABLE CSV [TABLE CSV ...] [--encode]
// Every CSV becomes a table of text columns (memo where a value needs it). The password, if any, is set on
// the new file. Nothing is written unless every input reads; the output appears whole or not at all.
#include "Command.h"
#include "access/writer/AccessWriter.h"
#include "csv/Csv.h"

namespace quorveldb {

int runPack(const CommandLine &commandLine)
{
    const auto &arguments = commandLine.arguments;
    if (arguments.size() < 3 || arguments.size() % 2 == 0)
        throw usageError("pack OUTPUT TABLE CSV [TABLE CSV ...] [--encode]");
    const std::string &output = arguments[0];

    adb::WriteOptions options;
    options.password = password(commandLine);
    options.encodePages = commandLine.flags.count("--encode") > 0;

    std::vector<adb::WriteTable> tables;
    for (size_t k = 1; k < arguments.size(); k += 2) {
        const std::string &csvPath = arguments[k + 1];
        csv::CsvError error;
        std::optional<csv::CsvTable> csv;
        {
            const std::string text =
                readWholeFile(csvPath, QCoreApplication::translate("quorvel-db", "the CSV file"));
            csv = csv::parseCsv(text, &error);
        }
        if (!csv) {
            QString problem = QCoreApplication::translate("csv", error.text);
            for (const std::string &value : error.values)
                problem = problem.arg(QString::fromStdString(value));
            throw ToolError(QCoreApplication::translate("quorvel-db", "%1 line %2: %3")
                                .arg(QString::fromStdString(csvPath), QString::number(error.line), problem));
        }
        tables.push_back({arguments[k], std::move(csv->header), std::move(csv->rows)});
    }

    adb::Error error;
    if (!adb::writeFile(output, tables, options, &error))
        throw ToolError(QCoreApplication::translate("quorvel-db", "cannot write %1: %2")
                            .arg(QString::fromStdString(output), QString::fromStdString(error.message)));
    return 0;
}

} // namespace quorveldb
