#include "InfoFile.h"

#include "common/AppDir.h"
#include "common/ProgramState.h"
#include "common/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/StrToInt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

const QString Others = QStringLiteral("OTHERS");
const QString kOpenUrlTime = QStringLiteral("OPEN_URL_TIME");

// Writes through a temporary file in the same directory and renames it over the target, so a reader
// never sees a half-written file and a failed write leaves the old one in place.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool readWhole(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Where the application directory cannot be written, the files live in the user's own directory: made
// on first use and given the shipped backup when the user has none, so a first offline start has notices.
QString prepareInfoDirectory()
{
    const QString dir = writableDirectory();
    const QString appDir = applicationDirectory();
    if (dir == appDir)
        return dir;
    // A failure here shows later, as a write that fails or a backup that is missing.
    QDir().mkpath(dir);
    QByteArray shipped;
    if (!QFileInfo::exists(dir + kInfoBackupName) && readWhole(appDir + kInfoBackupName, &shipped))
        writeAtomically(dir + kInfoBackupName, shipped, nullptr);
    return dir;
}

} // namespace

bool isInfoFile(const QByteArray &bytes)
{
    try {
        StrToInt(Profile::fromBytes(bytes).ReadString(Others, kOpenUrlTime));
        return true;
    } catch (const ConvertError &) {
        return false;
    }
}

FetchOutcome fetchInfoFile(const HttpLimits &limits)
{
    const QString dir = prepareInfoDirectory();
    const QString infoPath = dir + kInfoFileName;
    const QString backupPath = dir + kInfoBackupName;

    // Up to the time-out, the splash and the windows already made keep painting.
    const HttpResult reply = httpGetKeepingEventsFlowing(appSettings().infoFileUrl, limits);
    if (reply.ok && isInfoFile(reply.body)) {
        QString reason;
        if (!writeAtomically(infoPath, reply.body, &reason)) {
            Dialogs::errorBox(QCoreApplication::translate("InfoFile", "无法创建文件“%1”。%2")
                                  .arg(QDir::toNativeSeparators(infoPath), reason));
            return FetchOutcome::WriteFailed;
        }
        // Like the copy it stands for, a failed backup refresh goes unreported.
        writeAtomically(backupPath, reply.body, nullptr);
        return FetchOutcome::Stored;
    }

    QByteArray saved;
    if (!readWhole(backupPath, &saved))
        return FetchOutcome::Kept;
    // Unreported, as a failed copy is.
    return writeAtomically(infoPath, saved, nullptr) ? FetchOutcome::Restored : FetchOutcome::Kept;
}

void Read_info(ProgramState &state)
{
    state.appDir = applicationDirectory();
    const Profile ini = Profile::fromFile(writableDirectory() + kInfoFileName);
    const QString exeFile = QStringLiteral("EXEFILE");
    const QString dbFile = QStringLiteral("DBFILE");

    state.announcedVersion = ini.ReadString(exeFile, QStringLiteral("FREE_VER"));
    state.announcedDownload = ini.ReadString(exeFile, QStringLiteral("FREE_FILEPATH"));
    state.dataVersion = ini.ReadString(dbFile, QStringLiteral("DB_VER"));
    state.dataDownload = ini.ReadString(dbFile, QStringLiteral("DB_FILEPATH"));
    for (int n = 0; n < 5; ++n) {
        const QString suffix = n == 0 ? QString() : QString::number(n);
        state.notices[size_t(n)].text = ini.ReadString(Others, QStringLiteral("AD_STRING") + suffix);
        state.notices[size_t(n)].link = ini.ReadString(Others, QStringLiteral("URL_STRING") + suffix);
    }
    state.timedPage = ini.ReadString(Others, QStringLiteral("OPEN_NOW"));

    const int64_t ticks = int64_t(StrToInt(ini.ReadString(Others, kOpenUrlTime))) * 50;
    state.timedPageTicks = int32_t(
        std::clamp<int64_t>(ticks, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
