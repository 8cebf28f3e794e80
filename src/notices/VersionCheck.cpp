#include "VersionCheck.h"

#include "common/Varall.h"
#include "platform/Dialogs.h"
#include "platform/OpenAddress.h"
#include "platform/Version.h"

#include <QWidget>

void versionStep(QWidget *mainWindow)
{
    mainWindow->setWindowTitle(kTitlePrefix + Get_version());
    if (varall::Free_ver.isEmpty() || Get_version() == varall::Free_ver)
        return;
    if (Dialogs::question(mainWindow, kUpgradeCaption, kUpgradeQuestion) == Dialogs::Answer::Yes)
        openAddress(mainWindow, varall::Free_filepath);
}
