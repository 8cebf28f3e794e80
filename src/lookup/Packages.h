// The table of standard SMD packages (data/packages.csv, built in as the resource :/lookup/packages.csv):
// each package's name, aliases, nominal body size and pin count, and the public outline it comes from.
//
// Names compare by their key: letter case, blanks and dashes ignored, so an alias is the package itself.
//   packageKey("sot-23") -> "SOT23";  packageKey("SOT 23") -> "SOT23"
//   table.find("TO-236AB")->name -> "SOT-23";  table.find("sc 76")->name -> "SOD-323"
//
// A measured body matches a package when each side lies within the tolerance of the package's nominal
// length and width, in either orientation: ±0.15 mm or ±8 % of the nominal side, whichever is larger.
//   table.bySize(2.9, 1.3)  -> SOT-23, SOT-143 ... (2.9 × 1.3 within 2.9 ± 0.232 and 1.3 ± 0.15)
//   table.bySize(1.3, 2.9)  -> the same
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PackageInfo
{
    QString name;
    QStringList aliases;
    double length = 0; // nominal body, mm, leads left out
    double width = 0;
    double height = 0;
    int pins = 0;
    QString standard; // the public outline it is named in
};

// The key a name compares by (see above).
QString packageKey(const QString &name);

// Whether a measured side is within the tolerance of a nominal one (see above).
bool withinPackageTolerance(double measured, double nominal);

struct BodySize
{
    double length = 0;
    double width = 0;
};

// A word that is written as a body size: two numbers joined by x, X, × or *, a decimal comma or point,
// "mm" after it allowed ("2.9x1.3", "2,9×1,3mm"). Nothing for a word that is not written so ("SOT23",
// "1A"); for one that is but cannot be a body ("0x0", "2.9x", "1e308x1"), `problem` says why.
struct SizeWord
{
    std::optional<BodySize> size;
    QString problem;
};
std::optional<SizeWord> readSizeWord(const QString &word);
// The size as lbl16 shows it: "2.9×1.3".
QString sizeText(const BodySize &size);

class PackageTable
{
public:
    // From the CSV text: a header line name,aliases,length_mm,width_mm,height_mm,pins,standard, then one
    // package a line, aliases separated by ';', no quoting. A malformed line, a size that is not a positive
    // number, or a name or alias that another already has: nothing, and `error` names the line.
    static std::optional<PackageTable> parse(const QByteArray &csv, QString *error = nullptr);
    // The built-in table.
    static const PackageTable &builtIn();

    const QList<PackageInfo> &packages() const { return packages_; }
    // By name or alias, compared by key.
    const PackageInfo *find(const QString &name) const;
    // Whose nominal body the measured one matches, in table order.
    QList<const PackageInfo *> bySize(const BodySize &measured) const;
    // The keys of the package's name and aliases.
    QStringList keysOf(const PackageInfo &package) const;

private:
    QList<PackageInfo> packages_;
    QHash<QString, qsizetype> byKey_; // name and alias keys
};
