/*
 * Holds the search rules that need no window: the table of filter modes and the arithmetic that
 * centres the busy panel. Captions and filters come from the same table by position, so a mode's
 * index is also the place of its caption in the list.
 */
#include "SearchRules.h"

#include "platform/TextRules.h"

#include <QCoreApplication>

#include <array>

namespace {
struct Mode
{
    const char *caption;
    const char *column;
    bool contains;
};

const std::array<Mode, kSearchModeCount> &modes()
{
    // The order of the rows is the mode index. The captions are only marked for translation here
    // and translated on each call of searchModeCaptions.
    static const std::array<Mode, kSearchModeCount> table{{
        {QT_TRANSLATE_NOOP("Search", "1、按贴片代号查找"), "SMD_code", false},
        {QT_TRANSLATE_NOOP("Search", "2、按元件类型查找"), "Type", false},
        {QT_TRANSLATE_NOOP("Search", "3、按元件功能查找"), "Function", false},
        {QT_TRANSLATE_NOOP("Search", "4、按元件封装查找"), "Case", false},
        {QT_TRANSLATE_NOOP("Search", "5、按生产厂家查找"), "mnf", false},
        {QT_TRANSLATE_NOOP("Search", "6、按参数模糊查找"), "Short_description", true},
    }};
    return table;
}
} // namespace

QStringList searchModeCaptions()
{
    QStringList captions;
    for (const Mode &mode : modes())
        captions << QCoreApplication::translate("Search", mode.caption);
    return captions;
}

std::optional<SearchFilterResult> Search_filter(int modeIndex, const QString &text)
{
    // Covers both -1, a combo box without a selection, and the smart mode, whose index lies just
    // past the table.
    if (modeIndex < 0 || modeIndex >= int(modes().size()))
        return std::nullopt;
    const Mode &mode = modes()[size_t(modeIndex)];
    const QString trimmed = Trim(text);
    // "NPN" stays "NPN" in the first five modes and becomes "%NPN%" in the sixth.
    return SearchFilterResult{QString::fromLatin1(mode.column),
                              mode.contains ? QLatin1Char('%') + trimmed + QLatin1Char('%') : trimmed};
}

int halfRoundedToEven(int difference)
{
    // floor(d / 2), then an exact half (odd d) goes to whichever neighbour is even.
    int half = difference >= 0 ? difference / 2 : -((-difference + 1) / 2);
    // For 7 the floor 3 is odd and becomes 4; for 5 it is 2 and stays; for -5 it is -3 and becomes
    // -2. The remainder of a negative odd number is -1, hence the comparison with 0.
    if (difference % 2 != 0 && half % 2 != 0)
        ++half;
    return half;
}

QPoint busyPanelPosition(int clientWidth, int clientHeight, int panelWidth, int panelHeight)
{
    // A panel larger than the window gets a negative position and overhangs on both sides.
    return {halfRoundedToEven(clientWidth - panelWidth), halfRoundedToEven(clientHeight - panelHeight)};
}
