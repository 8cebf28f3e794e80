/*
 * Reads parts from CSV and writes them back out. The PartsCsvRows constructor maps the header to
 * columns; next() then sorts each record's fields by that mapping into one reused row, has it
 * checked and hands it out. problems_ is both the report and the stop signal: once it holds
 * anything, no further row leaves next(). readPartsCsv() drains the rows into whole parts, and
 * writeCsv() serves both the export and the listing.
 */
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

// The order matters: readExtra() switches on the index (0 Origin, 1 Added, 2 Changed, the rest
// Photo), and writeCsv() writes values in this order.
constexpr const char *kExtraColumns[] = {"Origin", "Added", "Changed", "Photo"};
// Indexed by the Origin value in both directions, so the order must match the enum's.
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
        // A quote inside a value is doubled: 5" reel is written as "5"" reel". Commas and line
        // breaks need nothing more than the surrounding quotes.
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
    // One flag for each known column, text fields first and extras after them. With the ten text
    // columns (nine data columns and Note), Added has slot 10 + 1 = 11, and an unknown name gets
    // 14, one past the end.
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
    // Only the data columns are required, and they must come first in kFieldLimits for this loop
    // to work. A file without Note or the extras leaves those at PartBytes' defaults.
    for (int i = 0; i < kDataFieldCount; ++i) {
        if (!seen[size_t(i)])
            return QCoreApplication::translate("MyParts", "表头缺少列 \"%1\"")
                .arg(QLatin1String(kFieldLimits[i].column));
    }
    return {};
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Fills one extra column of `row` from its non-empty `value`, or says what is wrong with the value.
QString readExtra(int extra, std::string_view value, PartBytes &row)
{
    switch (extra) {
    case 0:
        for (size_t i = 0; i < std::size(kOriginNames); ++i) {
            if (value == kOriginNames[i]) {
                row.origin = Origin(i);
                return {};
            }
        }
        // Cut twice: 160 bytes keep a huge field from being decoded whole, then 40 characters are
        // shown. Forty UTF-16 units take at most 120 bytes of UTF-8, so a character split at byte
        // 160 never shows.
        return QCoreApplication::translate("MyParts", "Origin 应为 typed、photo 或 import，不是 \"%1\"")
            .arg(fromUtf8(value.substr(0, 160)).left(40));
    case 1:
    case 2: {
        const QDateTime time = QDateTime::fromString(fromUtf8(value), Qt::ISODateWithMs);
        if (!time.isValid())
            return QCoreApplication::translate("MyParts", "%1 不是 ISO 8601 时间：\"%2\"")
                .arg(QLatin1String(kExtraColumns[extra]), fromUtf8(value.substr(0, 160)).left(40));
        (extra == 1 ? row.addedMs : row.changedMs) = time.toMSecsSinceEpoch();
        return {};
    }
    // Photo. Base64 takes four characters for every three bytes, rounded up: a limit of 300 bytes
    // would give 302 / 3 * 4 + 4 = 404 characters. That is slightly generous, so the exact limit
    // is left to partProblem(), which next() calls on the finished row.
    default: {
        // Checked against the limit before decoding, so a huge field costs no second copy.
        if (value.size() > size_t(kMaxPhotoBytes + 2) / 3 * 4 + 4)
            return QCoreApplication::translate("MyParts", "照片超过 %1 KB").arg(kMaxPhotoBytes / 1024);
        // Without the abort flag Qt would skip foreign characters and return a damaged picture as
        // if it were good. The length 8 leaves out the array's closing zero byte.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(value.data(), qsizetype(value.size())),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || !decoded.decoded.startsWith(QByteArray(kPngSignature, 8)))
            return QCoreApplication::translate("MyParts", "Photo 不是 base64 编码的 PNG 图片");
        row.photoPng = *decoded;
        return {};
    }
    }
}

} // namespace

// What reading needs between calls: columns[c] says where fields[c] goes, and fields is reused for
// each record.
struct PartsCsvRows::Reader
{
    explicit Reader(const QByteArray &bytes) : csv(std::string_view(bytes.constData(), size_t(bytes.size())))
    {}
    csv::CsvReader csv;
    std::vector<Column> columns;
    std::vector<csv::CsvReader::Field> fields;
};

// A bad header does not throw. It becomes the first problem, so next() returns nullptr at once and
// failed() is already true.
PartsCsvRows::PartsCsvRows(const QByteArray &bytes) : reader_(std::make_unique<Reader>(bytes))
{
    csv::CsvError error;
    const std::optional<std::vector<std::string>> header = reader_->csv.header(&error);
    if (!header)
        problems_.push_back({error.line, csvProblemText(error)});
    else if (const QString problem = mapHeader(*header, reader_->columns); !problem.isEmpty())
        problems_.push_back({1, problem});
}

// Defined here because unique_ptr can destroy a Reader only where the type is complete.
PartsCsvRows::~PartsCsvRows() = default;

const PartBytes *PartsCsvRows::next()
{
    if (!problems_.empty())
        return nullptr;
    csv::CsvError error;
    size_t line = 0;
    while (reader_->csv.next(reader_->fields, line, &error)) {
        // Starts from the defaults, or a record with an empty Photo or Added would keep the value
        // of the record before.
        row_ = PartBytes();
        QString problem;
        for (size_t c = 0; c < reader_->columns.size() && problem.isEmpty(); ++c) {
            const std::string_view value = reader_->fields[c].value_or(std::string_view());
            const Column column = reader_->columns[c];
            if (column.field >= 0)
                row_.texts[size_t(column.field)] = value;
            else if (!value.empty())
                problem = readExtra(column.extra, value, row_);
        }
        if (problem.isEmpty())
            problem = partProblem(row_);
        if (!problem.isEmpty())
            problems_.push_back({line, problem});
        else if (problems_.empty())
            return &row_;
    }
    // The loop ends both at the end of the file and at a CSV fault; only a fault leaves a text
    // here.
    if (*error.text) {
        // A fault in the CSV itself makes what was read of later records meaningless: it alone is named.
        problems_.clear();
        problems_.push_back({error.line, csvProblemText(error)});
    }
    return nullptr;
}

size_t PartsCsvRows::expectedRows() const
{
    return reader_->csv.linesLeft();
}

// Settled only once next() has returned nullptr: until then a later record may still turn out bad.
bool PartsCsvRows::failed() const
{
    return !problems_.empty();
}

const std::vector<CsvProblem> &PartsCsvRows::problems() const
{
    return problems_;
}

PartsFromCsv readPartsCsv(const QByteArray &bytes)
{
    PartsFromCsv result;
    PartsCsvRows rows(bytes);
    while (const PartBytes *row = rows.next())
        result.parts.push_back(partOf(*row));
    // The parts gathered before the first bad record go too, which keeps the all-or-nothing rule.
    if (rows.failed())
        result.parts.clear();
    result.problems = rows.problems();
    return result;
}

namespace {

QByteArray writeCsv(const std::vector<Part> &parts, bool listing)
{
    QByteArray out = listing ? "id,Version," : "";
    for (const PartField &field : kFieldLimits)
        out += QByteArray(field.column) + ',';
    for (const char *extra : kExtraColumns) {
        // Compared as string_view so that the text decides, not the pointer.
        if (!listing || extra != std::string_view("Photo"))
            out += QByteArray(extra) + ',';
    }
    // Every name was followed by a comma; the last comma becomes the end of the header line.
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

// Needs parts that carry their photos, as allWithPhotos() returns them: from all(), the Photo
// column would be written empty.
QByteArray writePartsCsv(const std::vector<Part> &parts)
{
    return writeCsv(parts, false);
}

// For reading only: mapHeader() refuses the id column, so a listing cannot be imported.
QByteArray writePartsListing(const std::vector<Part> &parts)
{
    return writeCsv(parts, true);
}

} // namespace myparts
