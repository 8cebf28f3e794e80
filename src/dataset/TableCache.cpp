#include "TableCache.h"

#include "DataSetError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace dataset {

struct TableCache::File
{
    // Of the file last opened: the tables below were read from it.
    adb::FileIdentity identity;
    // Passwords this file has accepted, as hashes: a different one is checked against the file again.
    std::vector<QByteArray> acceptedPasswords;
    // As last opened with an accepted password: a table read later opens nothing.
    std::shared_ptr<const adb::Database> database;
    std::map<QString, std::shared_ptr<const CachedTable>> tables; // by case-folded name
};

QString fileErrorMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("DataSet", "无法打开数据文件“%1”：%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

namespace {

QByteArray passwordHash(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

void throwReadError(const adb::Error &error, const QString &path, const QString &tableName)
{
    QString reason;
    switch (error.kind) {
    case adb::ErrorKind::FileNotFound:
        reason = QCoreApplication::translate("DataSet", "文件不存在。");
        break;
    case adb::ErrorKind::Io:
        reason = QCoreApplication::translate("DataSet", "无法读取该文件。");
        break;
    case adb::ErrorKind::NotAccessFile:
        reason = QCoreApplication::translate("DataSet", "这不是 Access 格式的数据库文件。");
        break;
    case adb::ErrorKind::UnsupportedEncryption:
        reason = QCoreApplication::translate("DataSet", "文件的加密方式不受支持。");
        break;
    case adb::ErrorKind::WrongPassword:
        reason = QCoreApplication::translate("DataSet", "数据库密码错误。");
        break;
    case adb::ErrorKind::Damaged:
        reason = QCoreApplication::translate("DataSet", "文件已损坏（第 %1 页）。").arg(error.page);
        break;
    case adb::ErrorKind::TooLarge:
        reason = QCoreApplication::translate("DataSet", "文件过大，超出本程序能读取的上限。");
        break;
    case adb::ErrorKind::TableNotFound:
        throw DataSetError(QCoreApplication::translate("DataSet", "数据文件“%1”中没有名为“%2”的表。")
                               .arg(QDir::toNativeSeparators(path), tableName));
    case adb::ErrorKind::ColumnNotFound:
    case adb::ErrorKind::InvalidInput:
    case adb::ErrorKind::None:
        reason = QCoreApplication::translate("DataSet", "文件无法读取。");
        break;
    }
    throw DataSetError(fileErrorMessage(path, reason));
}

void throwReplaced(const QString &path)
{
    throw DataSetError(
        fileErrorMessage(path, QCoreApplication::translate("DataSet", "文件在读取后已被替换，请重新查询。")));
}

void throwMissingColumn(const QString &path, const QString &tableName, const QString &column)
{
    throw DataSetError(QCoreApplication::translate("DataSet", "数据文件“%1”的表“%2”中没有名为“%3”的列。")
                           .arg(QDir::toNativeSeparators(path), tableName, column));
}

namespace {

// A data file that exists and is a regular file, with its cache key and what the path names now; anything
// else is refused with the message the user sees.
struct CheckedFile
{
    QString key;
    std::filesystem::path nativePath;
    adb::FileIdentity identity;
};

CheckedFile checkedFile(const QString &path)
{
    CheckedFile file;
    file.key = QFileInfo(path).absoluteFilePath();
    file.nativePath = QDir::toNativeSeparators(file.key).toStdU16String();
    file.identity = adb::fileIdentity(file.nativePath);
    if (!file.identity.exists)
        throw DataSetError(fileErrorMessage(path, QCoreApplication::translate("DataSet", "文件不存在。")));
    if (!file.identity.regular)
        throw DataSetError(fileErrorMessage(
            path, QCoreApplication::translate("DataSet", "这不是 Access 格式的数据库文件。")));
    return file;
}

// The table with only `column` read, or nullptr when the table lacks that column (then the caller reads
// it whole, and reports the missing column as it always has).
std::shared_ptr<const CachedTable> readFirstColumn(TableSource source, std::string_view name,
                                                   const QString &column)
{
    const adb::Database &database = *source.database;
    adb::Error error;
    auto columns = database.tableColumns(name, &error);
    if (!columns)
        throwReadError(error, source.path, source.tableName);
    // Matched as CachedTable::columnIndex matches: Unicode case folding.
    const QString wanted = column.toCaseFolded();
    int index = -1;
    for (size_t c = 0; c < columns->size() && index < 0; ++c) {
        if (QString::fromStdString((*columns)[c].name).toCaseFolded() == wanted)
            index = int(c);
    }
    if (index < 0)
        return nullptr;
    std::vector<uint32_t> locations;
    auto data = database.readColumns(name, {(*columns)[size_t(index)].name}, &locations, &error);
    if (!data)
        throwReadError(error, source.path, source.tableName);
    std::vector<std::pair<int, adb::ColumnData>> read;
    read.emplace_back(index, std::move(data->data.front()));
    return std::make_shared<const CachedTable>(std::move(source), std::move(data->name), std::move(*columns),
                                               std::move(locations), std::move(read));
}

} // namespace

std::unique_ptr<adb::Database> openDataFile(const QString &path, const QString &password)
{
    const std::filesystem::path nativePath = checkedFile(path).nativePath;
    const QByteArray passwordUtf8 = password.toUtf8();
    adb::Error error;
    auto database = adb::Database::open(
        nativePath, std::string_view(passwordUtf8.constData(), passwordUtf8.size()), &error);
    if (!database)
        throwReadError(error, path, QString());
    return database;
}

TableCache &TableCache::instance()
{
    static TableCache cache;
    return cache;
}

void TableCache::clear()
{
    std::lock_guard lock(mutex_);
    files_.clear();
}

std::shared_ptr<const CachedTable> TableCache::table(const QString &path, const QString &password,
                                                     const QString &tableName, const QString &firstColumn)
{
    const auto [key, nativePath, onDisk] = checkedFile(path);

    std::lock_guard lock(mutex_);
    std::shared_ptr<File> &file = files_[key];
    // On Linux an open file does not keep it from being replaced: a file renamed into place or rewritten
    // names another version, and the next use reads it again.
    if (!file || file->identity != onDisk)
        file = std::make_shared<File>();
    const QByteArray hash = passwordHash(password);
    const bool passwordAccepted = std::find(file->acceptedPasswords.begin(), file->acceptedPasswords.end(),
                                            hash) != file->acceptedPasswords.end();
    const QString tableKey = tableName.toCaseFolded();
    auto found = file->tables.find(tableKey);
    if (passwordAccepted && found != file->tables.end())
        return found->second;

    std::shared_ptr<const adb::Database> database = passwordAccepted ? file->database : nullptr;
    if (!database) {
        const QByteArray passwordUtf8 = password.toUtf8();
        adb::Error error;
        database = adb::Database::open(
            nativePath, std::string_view(passwordUtf8.constData(), passwordUtf8.size()), &error);
        if (!database) {
            if (file->tables.empty())
                files_.erase(key);
            throwReadError(error, path, tableName);
        }
        // Filed under the version opened, which need not be the one the path named a moment before: tables
        // of another version go.
        if (database->identity() != file->identity) {
            file = std::make_shared<File>();
            file->identity = database->identity();
            found = file->tables.end();
        }
        file->database = database;
    }
    if (!passwordAccepted)
        file->acceptedPasswords.push_back(hash);
    if (found != file->tables.end())
        return found->second;
    const QByteArray nameUtf8 = tableName.toUtf8();
    const std::string_view name(nameUtf8.constData(), size_t(nameUtf8.size()));
    // Checked after the first read as after every later one: a file rewritten in place or renamed over
    // while it was read could have given rows of two versions, or what looks like damage. Forgotten, so
    // the next use reads it anew.
    // Named copies: clang 14 cannot capture structured bindings in a lambda.
    const QString fileKey = key;
    const std::filesystem::path filePath = nativePath;
    const auto checkUnchanged = [&] {
        if (adb::fileIdentity(filePath) != database->identity()) {
            files_.erase(fileKey);
            throwReplaced(path);
        }
    };
    std::shared_ptr<const CachedTable> table;
    try {
        if (!firstColumn.isEmpty()) {
            table = readFirstColumn(TableSource{path, tableName, nativePath, database->identity(), database},
                                    name, firstColumn);
        }
        if (!table) {
            adb::Error error;
            auto data = database->readTable(name, &error);
            if (!data)
                throwReadError(error, path, tableName);
            table = std::make_shared<const CachedTable>(std::move(*data));
        }
    } catch (const DataSetError &) {
        checkUnchanged();
        throw;
    }
    checkUnchanged();
    file->tables.emplace(tableKey, table);
    return table;
}

} // namespace dataset
