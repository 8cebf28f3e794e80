// quorvel-sample-art: draws the sample deployment's pictures from its CSV sources.
//
//   quorvel-sample-art --data data.csv --mnf mnf.csv --out <application directory>
//
// Writes <out>/Sch, St, Pinout and mnf (each emptied first), then lists every picture
// the data names that has no file (the sample leaves a few out on purpose) and every one found only by
// ignoring letter case. Exit status 0 unless a source cannot be read or a file cannot be written.
#include "Art.h"
#include "CsvFile.h"
#include "lookup/MakerRules.h"
#include "package/Pinout.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "JPG", 92)) {
        err() << "quorvel-sample-art: cannot write " << path << Qt::endl;
        return false;
    }
    return true;
}

// The pin-out drawings a Pinout value makes the package window ask for.
QStringList pinoutNames(const QString &value)
{
    const std::optional<PinoutParts> parts = Split_pinout(value);
    if (!parts)
        return {};
    QStringList names;
    if (parts->form == PinoutParts::Form::Slash) {
        if (namesADrawing(parts->firstName))
            names << parts->firstName;
        names << parts->secondName; // asked for whatever it is
    } else if (!parts->firstName.isEmpty()) {
        names << parts->firstName;
    }
    return names;
}

bool drawAll(const QString &folder, const std::vector<art::Drawing> &drawings)
{
    for (const art::Drawing &d : drawings) {
        if (!save(d.draw(), folder + QLatin1Char('/') + d.name + QStringLiteral(".jpg")))
            return false;
    }
    return true;
}

bool freshFolder(const QDir &root, const QString &name)
{
    QDir dir(root.filePath(name));
    if (dir.exists() && !dir.removeRecursively())
        return false;
    return root.mkpath(name);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the sample deployment's pictures."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Component table CSV."),
                                        QStringLiteral("file"));
    const QCommandLineOption mnfOption(QStringLiteral("mnf"), QStringLiteral("Manufacturer table CSV."),
                                       QStringLiteral("file"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Application directory."),
                                       QStringLiteral("dir"));
    parser.addOptions({dataOption, mnfOption, outOption});
    parser.process(app);
    if (!parser.isSet(dataOption) || !parser.isSet(mnfOption) || !parser.isSet(outOption)) {
        err() << "usage: quorvel-sample-art --data data.csv --mnf mnf.csv --out <dir>" << Qt::endl;
        return 2;
    }

    QString error;
    const auto data = readCsv(parser.value(dataOption), &error);
    if (!data) {
        err() << "quorvel-sample-art: " << error << Qt::endl;
        return 1;
    }
    const auto makers = readCsv(parser.value(mnfOption), &error);
    if (!makers) {
        err() << "quorvel-sample-art: " << error << Qt::endl;
        return 1;
    }

    const QDir root(parser.value(outOption));
    if (!root.mkpath(QStringLiteral("."))) {
        err() << "quorvel-sample-art: cannot create " << root.path() << Qt::endl;
        return 1;
    }
    for (const char *folder : {"Sch", "St", "Pinout", "mnf"}) {
        if (!freshFolder(root, QString::fromLatin1(folder))) {
            err() << "quorvel-sample-art: cannot empty " << root.filePath(QString::fromLatin1(folder))
                  << Qt::endl;
            return 1;
        }
    }
    if (!drawAll(root.filePath(QStringLiteral("Sch")), art::schematicDrawings()) ||
        !drawAll(root.filePath(QStringLiteral("St")), art::caseDrawings()) ||
        !drawAll(root.filePath(QStringLiteral("Pinout")), art::pinoutDrawings()))
        return 1;

    // Logos: one per distinct abbreviation the data produces, named exactly as the program will ask.
    const int mnfColumn = data->columnIndex(QStringLiteral("mnf"));
    QSet<QString> logos;
    int logoCount = 0;
    for (size_t r = 0; r < data->rows.size(); ++r) {
        const QString abbreviation = Maker_abbreviation(data->text(r, mnfColumn));
        if (abbreviation.isEmpty() || logos.contains(abbreviation))
            continue;
        logos.insert(abbreviation);
        const QString trimmed = abbreviation.trimmed();
        if (!art::hasLogoStyle(trimmed))
            continue;
        if (!save(art::makerLogo(trimmed),
                  root.filePath(QStringLiteral("mnf/") + abbreviation + QStringLiteral(".jpg"))))
            return 1;
        ++logoCount;
    }

    // Every picture the data asks for, by the program's own rules, and whether it is there.
    std::map<QString, int> wanted; // "Folder/name.jpg" -> rows asking for it
    const int sch = data->columnIndex(QStringLiteral("SCH"));
    const int st = data->columnIndex(QStringLiteral("st"));
    const int pinout = data->columnIndex(QStringLiteral("Pinout"));
    for (size_t r = 0; r < data->rows.size(); ++r) {
        if (namesADrawing(data->text(r, sch)))
            ++wanted[QStringLiteral("Sch/") + data->text(r, sch) + QStringLiteral(".jpg")];
        if (namesADrawing(data->text(r, st)))
            ++wanted[QStringLiteral("St/") + data->text(r, st) + QStringLiteral(".jpg")];
        if (namesADrawing(data->text(r, pinout))) {
            for (const QString &name : pinoutNames(data->text(r, pinout)))
                ++wanted[QStringLiteral("Pinout/") + name + QStringLiteral(".jpg")];
        }
        const QString mnf = data->text(r, mnfColumn);
        if (!mnf.isEmpty())
            ++wanted[QStringLiteral("mnf/") + Maker_abbreviation(mnf) + QStringLiteral(".jpg")];
    }
    int missing = 0;
    for (const auto &[path, rows] : wanted) {
        if (QFileInfo::exists(root.filePath(path)))
            continue;
        const QFileInfo info(root.filePath(path));
        const QStringList sameName = info.dir().entryList({info.fileName()}, QDir::Files);
        if (!sameName.isEmpty()) {
            out() << "by letter case only: " << path << " -> " << sameName.first() << " (" << rows << " rows)"
                  << Qt::endl;
            continue;
        }
        out() << "missing: " << path << " (" << rows << " rows)" << Qt::endl;
        ++missing;
    }
    const auto count = [&root](const char *folder) {
        return QDir(root.filePath(QString::fromLatin1(folder))).entryList(QDir::Files).size();
    };
    out() << "quorvel-sample-art: " << count("Sch") << " schematics, " << count("St") << " case outlines, "
          << count("Pinout") << " pin-outs, " << logoCount << " logos; " << missing
          << " pictures named by the data left out" << Qt::endl;
    return 0;
}
