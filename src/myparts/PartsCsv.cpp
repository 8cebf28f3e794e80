#include "PartsCsv.h"

#include "Part.h"
#include "PartCheck.h"
#include "csv/Csv.h"

#include <QCoreApplication>
#include <QDateTime>

#include <array>
#include <iterator>
#include <string_view>

namespace myparts {
namespace {

constexpr const char *kExtraColumns[] = {"Origin", "Added", "Changed", "Photo"};
constexpr const char *kOriginNames[] = {"typed", "photo", "import"};
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Where each column of the file goes: a text field (index into kFieldLimits) or one of kExtraColumns.
struct Column
{
    int field = -1;
    int extra = -1;
};

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

void appendQuoted(QByteArray &out, const QByteArray &value)
{
    out += '"';
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

QString csvProblemText(const csv::CsvError &error)
{
    QString text = QCoreApplication::translate("csv", error.text);
    for (const std::string &value : error.values)
        text = text.arg(QString::fromStdString(value));
    return text;
}

// The columns of `header`, or a problem with it.
QString mapHeader(const std::vector<std::string> &header, std::vector<Column> &columns)
{
    std::array<bool, std::size(kFieldLimits) + std::size(kExtraColumns)> seen{};
    for (const std::string &nameUtf8 : header) {
        const QString name = QString::fromStdString(nameUtf8);
        Column column;
        for (size_t i = 0; i < std::size(kFieldLimits); ++i) {
            if (name.compare(QLatin1String(kFieldLimits[i].column), Qt::CaseInsensitive) == 0)
                column.field = int(i);
        }
        for (size_t i = 0; i < std::size(kExtraColumns); ++i) {
            if (name.compare(QLatin1String(kExtraColumns[i]), Qt::CaseInsensitive) == 0)
                column.extra = int(i);
        }
        const size_t slot = column.field >= 0   ? size_t(column.field)
                            : column.extra >= 0 ? std::size(kFieldLimits) + size_t(column.extra)
                                                : seen.size();
        if (slot == seen.size())
            return QCoreApplication::translate("MyParts", "表头中的列 \"%1\" 不是元件的字段").arg(name);
        if (seen[slot])
            return QCoreApplication::translate("MyParts", "表头中的列 \"%1\" 出现了两次").arg(name);
        seen[slot] = true;
        columns.push_back(column);
    }
    for (int i = 0; i < kDataFieldCount; ++i) {
        if (!seen[size_t(i)])
            return QCoreApplication::translate("MyParts", "表头缺少列 \"%1\"")
                .arg(QLatin1String(kFieldLimits[i].column));
    }
    return {};
}

// Fills one extra column of `part`, or says what is wrong with the value.
QString readExtra(int extra, const QString &value, Part &part)
{
    switch (extra) {
    case 0:
        if (value.isEmpty())
            return {};
        for (size_t i = 0; i < std::size(kOriginNames); ++i) {
            if (value == QLatin1String(kOriginNames[i])) {
                part.origin = Origin(i);
                return {};
            }
        }
        return QCoreApplication::translate("MyParts", "Origin 应为 typed、photo 或 import，不是 \"%1\"")
            .arg(value.left(40));
    case 1:
    case 2: {
        if (value.isEmpty())
            return {};
        const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
        if (!time.isValid())
            return QCoreApplication::translate("MyParts", "%1 不是 ISO 8601 时间：\"%2\"")
                .arg(QLatin1String(kExtraColumns[extra]), value.left(40));
        (extra == 1 ? part.added : part.changed) = time.toUTC();
        return {};
    }
    default: {
        if (value.isEmpty())
            return {};
        // Checked against the limit before decoding, so a huge field costs no second copy.
        if (qsizetype(value.size()) > (kMaxPhotoBytes + 2) / 3 * 4 + 4)
            return QCoreApplication::translate("MyParts", "照片超过 %1 KB").arg(kMaxPhotoBytes / 1024);
        const auto decoded =
            QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || !decoded.decoded.startsWith(QByteArray(kPngSignature, 8)))
            return QCoreApplication::translate("MyParts", "Photo 不是 base64 编码的 PNG 图片");
        part.photoPng = *decoded;
        return {};
    }
    }
}

} // namespace

PartsFromCsv readPartsCsv(const QByteArray &bytes)
{
    PartsFromCsv result;
    csv::CsvError error;
    const std::optional<csv::CsvTable> table =
        csv::parseCsv(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!table) {
        result.problems.push_back({error.line, csvProblemText(error)});
        return result;
    }
    std::vector<Column> columns;
    if (const QString problem = mapHeader(table->header, columns); !problem.isEmpty()) {
        result.problems.push_back({1, problem});
        return result;
    }
    result.parts.reserve(table->rows.size());
    for (size_t row = 0; row < table->rows.size(); ++row) {
        Part part;
        part.origin = Origin::Import;
        QString problem;
        for (size_t c = 0; c < columns.size() && problem.isEmpty(); ++c) {
            const std::optional<std::string> &cell = table->rows[row][c];
            const QString value = cell ? QString::fromStdString(*cell) : QString();
            if (columns[c].field >= 0)
                part.*kFieldLimits[size_t(columns[c].field)].member = value;
            else
                problem = readExtra(columns[c].extra, value, part);
        }
        if (problem.isEmpty())
            problem = partProblem(part);
        if (!problem.isEmpty())
            result.problems.push_back({table->rowLines[row], problem});
        else if (result.problems.empty())
            result.parts.push_back(std::move(part));
    }
    if (!result.problems.empty())
        result.parts.clear();
    return result;
}

namespace {

QByteArray writeCsv(const std::vector<Part> &parts, bool listing)
{
    QByteArray out = listing ? "id,Version," : "";
    for (const PartField &field : kFieldLimits)
        out += QByteArray(field.column) + ',';
    for (const char *extra : kExtraColumns) {
        if (!listing || extra != std::string_view("Photo"))
            out += QByteArray(extra) + ',';
    }
    out.back() = '\n';
    for (const Part &part : parts) {
        if (listing)
            out += QByteArray::number(part.id) + ',' + QByteArray::number(part.version) + ',';
        for (const PartField &field : kFieldLimits) {
            appendQuoted(out, (part.*field.member).toUtf8());
            out += ',';
        }
        appendQuoted(out, kOriginNames[int(part.origin)]);
        out += ',';
        appendQuoted(out, timeText(part.added).toUtf8());
        out += ',';
        appendQuoted(out, timeText(part.changed).toUtf8());
        if (!listing) {
            out += ',';
            appendQuoted(out, part.photoPng.toBase64());
        }
        out += '\n';
    }
    return out;
}

} // namespace

QByteArray writePartsCsv(const std::vector<Part> &parts)
{
    return writeCsv(parts, false);
}

QByteArray writePartsListing(const std::vector<Part> &parts)
{
    return writeCsv(parts, true);
}

} // namespace myparts
