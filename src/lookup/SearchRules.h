// Rules of the component search, without a window.
//
//   Search_filter(0, "  1AM ")  -> column "SMD_code", pattern "1AM"
//   Search_filter(5, "40V")     -> column "Short_description", pattern "%40V%"
//   Search_filter(6, "x")       -> nothing (no such mode)
//   busyPanelPosition(789, 657, 385, 81) -> left 202, top 288
//   busyPanelPosition(790, 657, 385, 81) -> left 202 (202.5 goes to the even neighbour)
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

struct SearchFilterResult
{
    QString column;
    QString pattern;
};

// The six search modes, in the order of the mode list, in the language of the run; the index after them is
// the smart search's.
inline constexpr int kSearchModeCount = 6;
QStringList searchModeCaptions();

std::optional<SearchFilterResult> Search_filter(int modeIndex, const QString &text);

// Half of a difference of two whole numbers, rounded to the nearest integer, halves to the even neighbour.
int halfRoundedToEven(int difference);

// Top-left of a panel centred in a client area.
QPoint busyPanelPosition(int clientWidth, int clientHeight, int panelWidth, int panelHeight);
