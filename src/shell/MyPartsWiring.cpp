#include "MyPartsWiring.h"

#include "MainWindow.h"

#include "myparts/MyPartsPath.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/MyParts.h"

#include <QPushButton>

void attachMyParts(Tmainf &w)
{
    new MyParts({w, *w.components, *w.resultModel, *w.grid, *w.detailPanel, *w.searchBar, *w.searchText,
                 *w.searchMode, *w.photoButton, [&w] { w.runSearch(); }, [&w] { w.listAll(); }},
                [] { return std::make_shared<myparts::SqlitePartStore>(myparts::myPartsPath()); });
}
