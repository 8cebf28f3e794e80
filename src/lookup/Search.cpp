/*
 * Carries a search from the typed text to the grid and the details panel, and keeps the label that
 * explains the text up to date. Both ways of filling the grid close the one shared component data
 * set, show the busy panel, load the new rows and hide the panel before touching the details. They
 * differ on failure: searchComponents reports it itself, while listAllComponents passes it on to
 * its caller.
 */
#include "Search.h"

#include "DataFiles.h"
#include "Details.h"
#include "LookupView.h"
#include "Narrowing.h"
#include "SearchRules.h"
#include "SmartSearch.h"
#include "ValueCode.h"

#include "platform/Dialogs.h"

#include "dataset/DataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString busyText()
{
    return QCoreApplication::translate("Search", "正在加载数据，请稍后......");
}

void hideBusyPanel(const SearchView &search)
{
    search.busyPanel.hide();
}

} // namespace

void showBusyPanel(QLabel &panel, const QWidget &window, const QString &text)
{
    if (text.isEmpty())
        return;
    panel.move(busyPanelPosition(window.width(), window.height(), panel.width(), panel.height()));
    panel.setText(text);
    panel.show();
    panel.raise();
    // The query that follows blocks the thread: paint the panel now or it would never be seen.
    panel.repaint();
}

void searchComponents(const SearchView &search, const DetailView &details, const LookupTables &tables)
{
    // Only a truly empty text is refused here; one made of blanks goes on to the search.
    if (search.searchText.text().isEmpty()) {
        Dialogs::warning(nullptr, QCoreApplication::translate("Search", "提示"),
                         QCoreApplication::translate("Search", "请输入要查询元器件关键字！"));
        return;
    }
    DataSet &components = tables.components;
    try {
        components.Close();
        components.clearSql();
        search.busyText = busyText();
        showBusyPanel(search.busyPanel, search.window, search.busyText);
        // The filters have the indexes 0 to kSearchModeCount - 1, so this index is the entry after
        // them. No Open follows in this branch: narrowedSmartSearch has to leave its rows in
        // `components`, where the count below reads them.
        if (search.searchMode.currentIndex() == kSearchModeCount) {
            // Narrowing words say in lbl16 what they did; a search without them leaves it as typing set it.
            if (const QString summary = narrowedSmartSearch(components, search.searchText.text()).summary;
                !summary.isEmpty())
                search.valueReading.setText(summary);
        } else {
            if (const auto filter =
                    Search_filter(search.searchMode.currentIndex(), search.searchText.text())) {
                // A column name cannot be bound as a parameter, so it is joined in; it comes from
                // the fixed table in SearchRules.cpp. The typed text is bound instead, so a quote
                // in it does not end the statement.
                components.setSql(QStringLiteral("select * from data where ") + filter->column +
                                  QStringLiteral(" like :pattern"));
                components.setParameter(QStringLiteral("pattern"), filter->pattern);
            }
            components.Open();
        }
        hideBusyPanel(search);
        if (components.RecordCount() > 0) {
            refreshDetails(details, components, tables.makers);
            components.First();
            search.packageButton.setEnabled(true);
        } else {
            clearDetails(details);
        }
    } catch (...) {
        // A failed search must not leave the busy panel up, nor fail silently.
        hideBusyPanel(search);
        Dialogs::errorBox(Dialogs::currentExceptionMessage());
    }
}

void showValueReading(const SearchView &search)
{
    const QString &text = search.searchText.text();
    const bool smart = search.searchMode.currentIndex() == kSearchModeCount;
    // This replaces whatever the label showed, so a narrowing summary set by searchComponents
    // lasts only until the text or mode changes. The note on long texts belongs to the smart mode;
    // the other modes read a text of any length as a value marking.
    search.valueReading.setText(smart && smartIsLong(text) ? smartLongTextNote() : valueCodeLabel(text));
}

void listAllComponents(const SearchView &search, const DetailView &details, const LookupTables &tables)
{
    DataSet &components = tables.components;
    search.busyText = busyText();
    components.Close();
    components.setSql(allRowsStatement());
    showBusyPanel(search.busyPanel, search.window, search.busyText);
    // The panel has to come down on both paths, or it would stay over the window after a failure.
    // The bare throw passes the same exception on, and the button and details are then left as
    // they were.
    try {
        components.Open();
    } catch (...) {
        hideBusyPanel(search);
        throw;
    }
    hideBusyPanel(search);
    search.packageButton.setEnabled(true);
    refreshDetails(details, components, tables.makers);
}
