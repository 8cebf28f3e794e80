/*
 * Turns the text of a package table into a list of packages and answers lookups in it by name and
 * by measured body size. Parsing also fills a hash from name keys to list positions, which name
 * lookups use, while size lookups walk the list itself. Stored and sought names both pass through
 * packageKey, so a change there alters what counts as a duplicate as well as what is found. Typed
 * sizes and table sizes share the same number reader, but only typed ones have an upper limit.
 */
#include "Packages.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Beyond any SMD body: also keeps the arithmetic of the tolerance finite.
constexpr double kLargestSide = 100.0;

bool isIgnoredInName(QChar c)
{
    // U+2212, the minus sign, is a mathematical symbol and not dash punctuation in Unicode, so the
    // category test alone would miss it.
    return c.isSpace() || c.category() == QChar::Punctuation_Dash || c == u'\u2212';
}

// A decimal number with a point or a comma, nothing else: no sign, no exponent.
std::optional<double> decimal(QString text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6}([.,]\\d{0,6})?|[.,]\\d{1,6})$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// An empty answer means the side is usable; readSizeWord relies on that before it dereferences
// decimal(side). A side of exactly kLargestSide still passes.
QString sizeProblem(const QString &side, const QString &which)
{
    if (side.isEmpty())
        return QCoreApplication::translate("Packages", "缺少%1").arg(which);
    const std::optional<double> value = decimal(side);
    if (!value)
        return QCoreApplication::translate("Packages", "%1“%2”不是毫米数").arg(which, side);
    if (*value <= 0)
        return QCoreApplication::translate("Packages", "%1必须大于 0").arg(which);
    if (*value > kLargestSide)
        return QCoreApplication::translate("Packages", "%1超过 %2 mm").arg(which).arg(kLargestSide);
    return {};
}

// Tests one orientation only; bySize calls it a second time with the nominal sides swapped.
bool matches(const BodySize &measured, double length, double width)
{
    return withinPackageTolerance(measured.length, length) && withinPackageTolerance(measured.width, width);
}

} // namespace

QString packageKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    // Compatibility normalization comes first, so that full-width letters, digits and dashes typed
    // with a Chinese input method become plain ones: "ＳＯＴ－２３" gives "SOT23". A name made only of
    // blanks and dashes gives an empty key, which parse refuses.
    for (const QChar c : name.normalized(QString::NormalizationForm_KC)) {
        if (!isIgnoredInName(c))
            key.push_back(c);
    }
    return key.toUpper();
}

bool withinPackageTolerance(double measured, double nominal)
{
    // The 8 % share takes over from 0.15 mm at a nominal side of 1.875 mm. The tiny addition keeps
    // a side that lies exactly on the limit from being lost to binary rounding.
    return std::abs(measured - nominal) <= std::max(0.15, 0.08 * nominal) + 1e-9;
}

std::optional<SizeWord> readSizeWord(const QString &typed)
{
    // The number groups also take signs and exponents, which decimal refuses. A word such as
    // "-2x1" is thus recognised as a size and answered with a problem, instead of passing for an
    // ordinary word.
    static const QRegularExpression pattern(
        QStringLiteral("^([-+0-9.,eE]*)\\s*[xX\u00d7*]\\s*([-+0-9.,eE]*)\\s*(mm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString word = typed.normalized(QString::NormalizationForm_KC).trimmed();
    const QRegularExpressionMatch match = pattern.match(word);
    // Both number groups may be empty, so a lone "x" fits the pattern; requiring a digit keeps it
    // an ordinary word.
    if (!match.hasMatch() || !word.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    const QString length = match.captured(1);
    const QString width = match.captured(2);
    SizeWord out;
    out.problem = sizeProblem(length, QCoreApplication::translate("Packages", "长度"));
    // The width is examined only when the length is fine, so `problem` names the first fault
    // alone.
    if (out.problem.isEmpty())
        out.problem = sizeProblem(width, QCoreApplication::translate("Packages", "宽度"));
    if (out.problem.isEmpty())
        out.size = BodySize{*decimal(length), *decimal(width)};
    return out;
}

QString sizeText(const BodySize &size)
{
    return QStringLiteral("%1\u00d7%2").arg(size.length).arg(size.width);
}

std::optional<PackageTable> PackageTable::parse(const QByteArray &csv, QString *error)
{
    // Lines are counted from 1 with the header as the first, hence i + 1 in the calls below. The
    // first failure ends the parse and drops the packages read so far.
    const auto fail = [&](qsizetype line, const QString &why) {
        if (error)
            *error = QCoreApplication::translate("Packages", "封装表第 %1 行：%2").arg(line).arg(why);
        return std::nullopt;
    };
    const QStringList lines = QString::fromUtf8(csv).split(u'\n');
    if (lines.isEmpty() ||
        lines[0].trimmed() != QStringLiteral("name,aliases,length_mm,width_mm,height_mm,pins,standard"))
        return fail(1, QCoreApplication::translate("Packages", "表头不对"));
    PackageTable table;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of a file with Windows line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u',');
        if (fields.size() != 7 || line.contains(u'"'))
            return fail(i + 1, QCoreApplication::translate("Packages", "应有 7 个字段，不加引号"));
        PackageInfo package;
        package.name = fields[0].trimmed();
        // An empty field gives no aliases. A part holding only blanks is kept, though, and fails
        // the key check below.
        for (const QString &alias : fields[1].split(u';', Qt::SkipEmptyParts))
            package.aliases.push_back(alias.trimmed());
        const std::optional<double> length = decimal(fields[2].trimmed());
        const std::optional<double> width = decimal(fields[3].trimmed());
        const std::optional<double> height = decimal(fields[4].trimmed());
        bool pinsOk = false;
        package.pins = fields[5].trimmed().toInt(&pinsOk);
        // The number pattern has no sign but does accept 0, so zero sizes need their own test.
        if (!length || !width || !height || *length <= 0 || *width <= 0 || *height <= 0 || !pinsOk ||
            package.pins <= 0 || package.name.isEmpty())
            return fail(i + 1, QCoreApplication::translate("Packages", "名称、尺寸或引脚数不对"));
        package.length = *length;
        package.width = *width;
        package.height = *height;
        package.standard = fields[6].trimmed();
        // The package is appended only after its keys are in, so packages_.size() is the position
        // it will get. Its own keys are checked against each other too: the name "SOT-23" with an
        // alias "SOT 23" is refused, as both give "SOT23".
        for (const QString &key : table.keysOf(package)) {
            if (key.isEmpty() || table.byKey_.contains(key))
                return fail(i + 1, QCoreApplication::translate("Packages", "名称“%1”重复").arg(key));
            table.byKey_.insert(key, table.packages_.size());
        }
        table.packages_.push_back(std::move(package));
    }
    return table;
}

const PackageTable &PackageTable::builtIn()
{
    // Read once, at the first call, and kept until the program ends, so pointers from its find and
    // bySize stay valid.
    static const PackageTable table = [] {
        QFile file(QStringLiteral(":/lookup/packages.csv"));
        QString error;
        std::optional<PackageTable> parsed;
        if (file.open(QIODevice::ReadOnly))
            parsed = parse(file.readAll(), &error);
        // The table is built in and checked by the tests: a broken one is a broken build.
        if (!parsed)
            qFatal("built-in package table: %s", qPrintable(error));
        return std::move(*parsed);
    }();
    return table;
}

// Null when no name or alias has this key; otherwise a pointer into packages_, which must not
// outlive the table.
const PackageInfo *PackageTable::find(const QString &name) const
{
    const auto it = byKey_.constFind(packageKey(name));
    return it == byKey_.cend() ? nullptr : &packages_[*it];
}

QList<const PackageInfo *> PackageTable::bySize(const BodySize &measured) const
{
    QList<const PackageInfo *> out;
    for (const PackageInfo &package : packages_) {
        // Both orientations stand in one condition, so a square body that fits either way is
        // listed once.
        if (matches(measured, package.length, package.width) ||
            matches(measured, package.width, package.length))
            out.push_back(&package);
    }
    return out;
}

QStringList PackageTable::keysOf(const PackageInfo &package) const
{
    QStringList keys{packageKey(package.name)};
    for (const QString &alias : package.aliases)
        keys.push_back(packageKey(alias));
    return keys;
}
