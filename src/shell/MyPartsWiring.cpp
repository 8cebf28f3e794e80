#include "MyPartsWiring.h"

#include "MainWindow.h"

#include "myparts/MyPartsPath.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/MyParts.h"

#include <QPushButton>

void attachMyParts(Tmainf &w)
{
    new MyParts({w, *w.qry1, *w.ds1, *w.dbgrd1, *w.grp1, *w.grp3, *w.edt1, *w.cbb1, *w.BitBtn4,
                 [&w] { w.BitBtn1Click(); }, [&w] { w.BitBtn3Click(); }},
                [] { return std::make_shared<myparts::SqlitePartStore>(myparts::myPartsPath()); });
}
