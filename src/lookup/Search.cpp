#include "Search.h"

#include "DataFiles.h"
#include "Details.h"
#include "LookupView.h"
#include "SearchRules.h"
#include "SmartSearch.h"
#include "ValueCode.h"

#include "Dialogs.h"
#include "Varall.h"

#include "DataSet.h"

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

void Hide_busy_panel(const Search_view &search)
{
    search.pnl2.hide();
}

} // namespace

void Show_busy_panel(QLabel &pnl2, const QWidget &window, const QString &text)
{
    if (text.isEmpty())
        return;
    pnl2.move(Busy_panel_position(window.width(), window.height(), pnl2.width(), pnl2.height()));
    pnl2.setText(text);
    pnl2.show();
    pnl2.raise();
    // The query that follows blocks the thread: paint the panel now or it would never be seen.
    pnl2.repaint();
}

void Search_components(const Search_view &search, const Detail_view &details, const Lookup_tables &tables)
{
    if (search.edt1.text().isEmpty()) {
        Dialogs::warning(nullptr, QCoreApplication::translate("Search", "提示"),
                         QCoreApplication::translate("Search", "请输入要查询元器件关键字！"));
        return;
    }
    DataSet &components = tables.components;
    try {
        components.Close();
        components.clearSql();
        varall::Busy_text = busyText();
        Show_busy_panel(search.pnl2, search.window, varall::Busy_text);
        if (search.cbb1.currentIndex() == Search_mode_captions().size()) {
            Smart_search(components, search.edt1.text());
        } else {
            if (const auto filter = Search_filter(search.cbb1.currentIndex(), search.edt1.text())) {
                components.setSql(QStringLiteral("select * from data where ") + filter->column +
                                  QStringLiteral(" like :pattern"));
                components.setParameter(QStringLiteral("pattern"), filter->pattern);
            }
            components.Open();
        }
        Hide_busy_panel(search);
        if (components.RecordCount() > 0) {
            Refresh_details(details, components, tables.makers);
            components.First();
            search.BitBtn2.setEnabled(true);
        } else {
            Clear_details(details);
        }
    } catch (...) {
        // A failed search must not leave the busy panel up, nor fail silently.
        Hide_busy_panel(search);
        Dialogs::errorBox(Dialogs::currentExceptionMessage());
    }
}

void Show_value_reading(const Search_view &search)
{
    search.lbl16.setText(Value_code_label(search.edt1.text()));
}

void List_all_components(const Search_view &search, const Detail_view &details, const Lookup_tables &tables)
{
    DataSet &components = tables.components;
    varall::Busy_text = busyText();
    components.Close();
    components.setSql(All_rows_statement());
    Show_busy_panel(search.pnl2, search.window, varall::Busy_text);
    try {
        components.Open();
    } catch (...) {
        Hide_busy_panel(search);
        throw;
    }
    Hide_busy_panel(search);
    search.BitBtn2.setEnabled(true);
    Refresh_details(details, components, tables.makers);
}
