// The main window's layout rule: arithmetic on sizes, applied by the main window's applyLayout (FormResize).
//
// At the creation size (client 789 x 657, outer height 657 + N):
//   pnl1 width 784, dbgrd1 width 451, grp1 left 456, grp3 width 783, grp3 top 552,
//   BitBtn2 left 662, BitBtn3 left 570, BitBtn1 left 478, dbgrd1 and grp1 height 462 + N.
// Nothing is limited to a minimum: a narrow window gives zero or negative widths.
#pragma once

struct MainLayoutSizes
{
    static constexpr int grp1Width = 328;
    static constexpr int pnl1Height = 40;
    static constexpr int grp3Height = 100;
    static constexpr int BitBtn2Width = 97;
    static constexpr int BitBtn3Width = 82;
    static constexpr int BitBtn1Width = 82;
};

struct MainLayout
{
    int pnl1Width = 0;
    int dbgrd1Width = 0;
    int grp1Left = 0;
    int grp3Width = 0;
    int grp3Top = 0;
    int dbgrd1Height = 0;
    int grp1Height = 0;
    int BitBtn2Left = 0; // measured from the window's client width although the button lies in grp3
    int BitBtn3Left = 0;
    int BitBtn1Left = 0;

    bool operator==(const MainLayout &) const = default;
};

// clientWidth, clientHeight: the client area; outerHeight: the whole window with title bar and frame.
// The grid height uses the outer height on purpose: that is how the window has always been laid out.
MainLayout layoutRule(int clientWidth, int clientHeight, int outerHeight);
