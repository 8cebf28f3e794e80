/*
 * Builds the user's parts feature around the main window's existing widgets and passes photo
 * requests on to it.
 */
#include "MyPartsWiring.h"

#include "MainWindow.h"

#include "common/Settings.h"
#include "myparts/OpenPartStore.h"
#include "mypartsui/MyParts.h"
#include "photo/PhotoIntake.h"
#include "photo/PhotoWindow.h"

#include <QImage>
#include <QPushButton>
#include <QRect>

void attachMyParts(Tmainf &w)
{
    auto *parts =
        new MyParts({w, *w.components, *w.resultModel, *w.grid, *w.detailPanel, *w.searchBar, *w.searchText,
                     *w.searchMode, *w.photoButton, [&w] { w.runSearch(); }, [&w] { w.listAll(); }},
                    [database = appSettings().myPartsDatabase,
                     directory = applicationDirectory()]() -> std::shared_ptr<myparts::PartStore> {
                        // Path and directory were copied when the window was wired, so a later
                        // change of the settings does not reach this opener.
                        return myparts::openPartStore(database, directory);
                    });
    // The PhotoIntake has to be a direct child of the window before this function runs.
    PhotoIntake *intake = w.findChild<PhotoIntake *>(QString(), Qt::FindDirectChildrenOnly);
    QObject::connect(intake, &PhotoIntake::addAsPartRequested, parts,
                     [parts, intake](const QString &code, const QImage &image, const QRect &box) {
                         parts->addFromPhoto(code, image, box, &intake->photoWindow());
                     });
}
