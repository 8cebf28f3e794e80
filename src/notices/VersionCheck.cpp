#include "VersionCheck.h"

#include "Dialogs.h"
#include "OpenAddress.h"
#include "Varall.h"
#include "Version.h"

#include <QCoreApplication>
#include <QWidget>

QString Upgrade_caption()
{
    return QCoreApplication::translate("VersionCheck", "系统提示");
}

QString Upgrade_question()
{
    return QCoreApplication::translate("VersionCheck", "发现新版本程序文件！现在就去升级吗？");
}

void Version_step(QWidget *mainWindow)
{
    mainWindow->setWindowTitle(Title_prefix + Get_version());
    if (varall::Free_ver.isEmpty() || Get_version() == varall::Free_ver)
        return;
    if (Dialogs::question(mainWindow, Upgrade_caption(), Upgrade_question()) == Dialogs::Answer::Yes)
        Open_address(mainWindow, varall::Free_filepath);
}
