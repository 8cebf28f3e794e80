/*
 * Puts the running version in the main window's title and offers the download page when the info
 * file announces a different one.
 */
#include "VersionCheck.h"

#include "common/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/OpenAddress.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// The upgrade question's caption and text, in the language of the run.
QString upgradeCaption()
{
    return QCoreApplication::translate("VersionCheck", "系统提示");
}

QString upgradeQuestion()
{
    return QCoreApplication::translate("VersionCheck", "发现新版本程序文件！现在就去升级吗？");
}

} // namespace

void versionStep(QWidget *mainWindow, const ProgramState &state)
{
    mainWindow->setWindowTitle(kTitlePrefix + Get_version());
    // Versions are compared as text for equality, not order, so any differing announcement asks;
    // an empty one never does.
    if (state.announcedVersion.isEmpty() || Get_version() == state.announcedVersion)
        return;
    if (Dialogs::question(mainWindow, upgradeCaption(), upgradeQuestion()) == Dialogs::Answer::Yes)
        openAddress(mainWindow, state.announcedDownload);
}
