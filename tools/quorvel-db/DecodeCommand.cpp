// quorvel-db decode TEXT: TEXT read as a resistor or capacitor value code, one reading a line,
// "kind<TAB>value<TAB>rule" (kind "resistor" or "capacitor", value and rule as the program's label shows
// them); nothing when TEXT is no value code.
#include "Command.h"

#include "ValueCode.h"

namespace quorveldb {

int runDecode(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 1)
        throw usageError("decode TEXT");
    QString text;
    for (const Value_reading &reading : Value_code_readings(QString::fromStdString(commandLine.arguments[0])))
        text += Value_kind_name(reading.kind) + u'\t' + reading.value + u'\t' + reading.rule + u'\n';
    writeOut(text.toStdString());
    return 0;
}

} // namespace quorveldb
