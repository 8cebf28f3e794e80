// quorvel-db decode TEXT: TEXT read as a resistor, capacitor or inductor value code, one reading a line,
// "kind<TAB>value<TAB>rule" (kind "resistor", "capacitor" or "inductor", value and rule as the label shows
// them); nothing when TEXT is no value code.
#include "Command.h"

#include "lookup/ValueCode.h"

namespace quorveldb {

int runDecode(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 1)
        throw usageError("decode TEXT");
    QString text;
    for (const ValueReading &reading : valueCodeReadings(QString::fromStdString(commandLine.arguments[0])))
        text += valueKindName(reading.kind) + u'\t' + reading.value + u'\t' + reading.rule + u'\n';
    writeOut(text.toStdString());
    return 0;
}

} // namespace quorveldb
