#include "Layout.h"

MainLayout layoutRule(int clientWidth, int clientHeight, int outerHeight)
{
    using S = MainLayoutSizes;
    MainLayout l;
    l.pnl1Width = clientWidth - 5;
    l.dbgrd1Width = clientWidth - S::grp1Width - 10;
    l.grp1Left = l.dbgrd1Width + 5;
    l.grp3Width = l.pnl1Width - 1;
    l.grp3Top = clientHeight - S::grp3Height - 5;
    l.dbgrd1Height = outerHeight - S::pnl1Height - S::grp3Height - 55;
    l.grp1Height = l.dbgrd1Height;
    l.BitBtn2Left = clientWidth - S::BitBtn2Width - 30;
    l.BitBtn3Left = l.BitBtn2Left - S::BitBtn3Width - 10;
    l.BitBtn1Left = l.BitBtn3Left - S::BitBtn1Width - 10;
    return l;
}
