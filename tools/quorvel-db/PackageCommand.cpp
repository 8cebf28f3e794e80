// quorvel-db package NAME|SIZE: the rows of the program's package table for a package name or alias
// (letter case, blanks and dashes ignored) or for a measured body size ("2.9x1.3", either orientation,
// within the table's tolerance), as CSV in the table's own form; nothing when no package matches.
#include "Command.h"

#include "lookup/Packages.h"

namespace quorveldb {
namespace {

QString rowOf(const PackageInfo &package)
{
    return QStringList{package.name,
                       package.aliases.join(u';'),
                       QString::number(package.length),
                       QString::number(package.width),
                       QString::number(package.height),
                       QString::number(package.pins),
                       package.standard}
               .join(u',') +
           u'\n';
}

} // namespace

int runPackage(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 1)
        throw usageError("package NAME|SIZE");
    const QString asked = QString::fromStdString(commandLine.arguments[0]);
    const PackageTable &table = PackageTable::builtIn();
    QList<const PackageInfo *> found;
    if (const std::optional<SizeWord> size = readSizeWord(asked)) {
        if (!size->size)
            throw ToolError(QCoreApplication::translate("quorvel-db", "not a body size: %1 (%2)")
                                .arg(asked, size->problem));
        found = table.bySize(*size->size);
    } else if (const PackageInfo *package = table.find(asked)) {
        found.push_back(package);
    }
    QString out = QStringLiteral("name,aliases,length_mm,width_mm,height_mm,pins,standard\n");
    for (const PackageInfo *package : found)
        out += rowOf(*package);
    const QByteArray utf8 = out.toUtf8();
    writeOut(std::string_view(utf8.constData(), size_t(utf8.size())));
    return 0;
}

} // namespace quorveldb
