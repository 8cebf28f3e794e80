// The table cache files what it read under the version of the file it opened, and checks after the first
// read, as after every later one, that the path still names that version. The file system's changes are
// made at the exact moment they matter by catching this process's own opens and reads of the data file:
// between the cache's look at the path and its open, and during the first read.
#include "dataset/CachedTable.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSetError.h"
#include "dataset/TableCache.h"

#include "access/writer/AccessWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// What happens to the file system just before this process next opens `path`, and just before it first
// reads from what it opened.
struct FileSystemEvents
{
    std::mutex mutex;
    std::string path;
    std::function<void()> beforeOpen;
    std::function<void()> beforeFirstRead;
    int openedFd = -1;
};

FileSystemEvents &events()
{
    static FileSystemEvents e;
    return e;
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int openFile(const char *path, int flags, int mode)
{
    static const auto realOpen = next<int (*)(const char *, int, ...)>("open64");
    std::function<void()> hook;
    bool watched = false;
    {
        std::lock_guard lock(events().mutex);
        if (path && !events().path.empty() && events().path == path) {
            hook = std::exchange(events().beforeOpen, {});
            events().path.clear();
            watched = true;
        }
    }
    if (hook)
        hook();
    const int fd = realOpen(path, flags, mode);
    if (watched) {
        std::lock_guard lock(events().mutex);
        events().openedFd = fd;
    }
    return fd;
}

ssize_t readFile(int fd, void *buffer, size_t size, off64_t offset)
{
    static const auto realRead = next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    std::function<void()> hook;
    {
        std::lock_guard lock(events().mutex);
        if (fd >= 0 && fd == events().openedFd) {
            hook = std::exchange(events().beforeFirstRead, {});
            events().openedFd = -1;
        }
    }
    if (hook)
        hook();
    return realRead(fd, buffer, size, offset);
}

} // namespace

// The calls the reader makes (the build's 64-bit file offsets make open and pread these), caught at the
// machine's edge; every other file passes through.
extern "C" int open64(const char *path, int flags, ...)
{
    int mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, int);
        va_end(rest);
    }
    return openFile(path, flags, mode);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t size, off64_t offset)
{
    return readFile(fd, buffer, size, offset);
}

namespace {

const QString kPassword = QStringLiteral("Pw;1");

void writeTable(const QString &path, const adb::WriteTable &table)
{
    adb::WriteOptions options;
    options.password = kPassword.toStdString();
    adb::Error error;
    if (!adb::writeFile(path.toStdString(), {table}, options, &error))
        qFatal("cannot write %s: %s", qPrintable(path), error.message.c_str());
}

// The old version: one row. The new one has more pages, so that it differs in size even when the clock's
// tick gives both the same modification time.
adb::WriteTable oldVersion()
{
    return adb::WriteTable{"data", {"SMD_code", "Type"}, {{"1A", "OLD"}}};
}

adb::WriteTable newVersion()
{
    adb::WriteTable table{"data", {"SMD_code", "Type"}, {}};
    for (int r = 0; r < 2000; ++r)
        table.rows.push_back({"1A", "NEW"});
    return table;
}

std::shared_ptr<const dataset::CachedTable> readTable(const QString &file)
{
    return dataset::TableCache::instance().table(file, kPassword, QStringLiteral("data"),
                                                 QStringLiteral("SMD_code"));
}

} // namespace

class TestFileIdentity : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileReplacedBetweenTheLookAndTheOpen_data();
    void fileReplacedBetweenTheLookAndTheOpen();
    void fileRewrittenDuringTheFirstRead_data();
    void fileRewrittenDuringTheFirstRead();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    void watch(const QString &file, std::function<void()> beforeOpen, std::function<void()> beforeFirstRead)
    {
        std::lock_guard lock(events().mutex);
        events().path = QFile::encodeName(QDir::toNativeSeparators(file)).toStdString();
        events().beforeOpen = std::move(beforeOpen);
        events().beforeFirstRead = std::move(beforeFirstRead);
        events().openedFd = -1;
    }

    std::optional<QTemporaryDir> dir_;
};

void TestFileIdentity::init()
{
    dataset::TableCache::instance().clear();
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestFileIdentity::cleanup()
{
    watch(QString(), {}, {});
    dataset::TableCache::instance().clear();
}

void TestFileIdentity::fileReplacedBetweenTheLookAndTheOpen_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::newRow("another file renamed over it") << true;
    QTest::newRow("rewritten in place") << false;
}

// The rows come from the file opened, so they are filed under its version: a later read of another
// column, and a later query, find nothing changed.
void TestFileIdentity::fileReplacedBetweenTheLookAndTheOpen()
{
    QFETCH(bool, renamed);
    const QString file = path(QStringLiteral("data.kzx"));
    const QString other = path(QStringLiteral("other.kzx"));
    writeTable(file, oldVersion());
    watch(file,
          [&] {
              if (renamed) {
                  writeTable(other, newVersion());
                  QVERIFY(std::rename(QFile::encodeName(other).constData(),
                                      QFile::encodeName(file).constData()) == 0);
              } else {
                  writeTable(file, newVersion());
              }
          },
          {});

    const auto table = readTable(file);
    QCOMPARE(table->rowCount(), size_t(2000));
    try {
        QCOMPARE(table->column(1).value(1999), std::string_view("NEW"));
    } catch (const DataSetError &error) {
        QFAIL(qPrintable(QStringLiteral("the file read first was reported replaced: ") + error.message()));
    }
    QCOMPARE(readTable(file), table);
}

void TestFileIdentity::fileRewrittenDuringTheFirstRead_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::newRow("another file renamed over it") << true;
    QTest::newRow("rewritten in place") << false;
}

// The first query reports the replacement, once: the next one reads the new version and keeps it.
void TestFileIdentity::fileRewrittenDuringTheFirstRead()
{
    QFETCH(bool, renamed);
    const QString file = path(QStringLiteral("data.kzx"));
    const QString other = path(QStringLiteral("other.kzx"));
    writeTable(file, oldVersion());
    watch(file, {}, [&] {
        if (renamed) {
            writeTable(other, newVersion());
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) ==
                    0);
        } else {
            writeTable(file, newVersion());
        }
    });

    try {
        readTable(file);
        QFAIL("a table read while its file was rewritten was kept");
    } catch (const DataSetError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("已被替换")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(file)), qPrintable(error.message()));
    }
    const auto table = readTable(file);
    QCOMPARE(table->rowCount(), size_t(2000));
    QCOMPARE(table->column(1).value(0), std::string_view("NEW"));
    QCOMPARE(readTable(file), table);
}

QTEST_GUILESS_MAIN(TestFileIdentity)
#include "tst_file_identity.moc"
