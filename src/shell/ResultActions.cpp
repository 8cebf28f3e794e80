/*
 * Turns the grid's current or selected rows into clipboard text, a CSV file or a web search,
 * started from the context menu or the copy keys. Single fields come straight from the data set by
 * field name, while whole rows are read through the grid's model in the header's order. Both
 * routes rely on a row having the same number in the grid and in the data set.
 */
#include "ResultActions.h"

#include "common/Settings.h"
#include "lookup/ResultText.h"
#include "platform/Dialogs.h"
#include "platform/OpenAddress.h"

#include "dataset/DataSet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

#include <set>

ResultActions::ResultActions(QTableView &grid, DataSet &components)
    : QObject(&grid), grid_(grid), components_(components), menu_(&grid)
{
    menu_.setObjectName(QStringLiteral("resultMenu"));
    // The object name does not depend on the translated caption, so an entry can be found in any
    // language.
    const auto add = [this](const QString &text, const char *name, auto slot) {
        QAction *action = menu_.addAction(text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    add(QCoreApplication::translate("ResultActions", "复制代码"), "copyCode",
        [this] { copyField("SMD_code"); });
    add(QCoreApplication::translate("ResultActions", "复制型号"), "copyType", [this] { copyField("Type"); });
    QAction *copyRows = add(QCoreApplication::translate("ResultActions", "复制整行"), "copyRow",
                            [this] { copySelectedRows(); });
    copyRows->setShortcuts(QKeySequence::Copy);
    // The keys work just while the grid has the focus, so Ctrl+C in a text box still copies that
    // box's text. This context needs the action added to the grid itself, as the next line does.
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    grid_.addAction(copyRows);
    menu_.addSeparator();
    add(QCoreApplication::translate("ResultActions", "导出为 CSV 文件…"), "exportCsv",
        [this] { exportRows(); });
    add(QCoreApplication::translate("ResultActions", "在网上搜索数据手册"), "searchDatasheet",
        [this] { searchDatasheet(); });

    grid_.setContextMenuPolicy(Qt::CustomContextMenu);
    // The state is worked out at each opening, so no data change has to update it. It covers
    // entries that other code added to menu() too.
    connect(&grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const bool any = components_.Active() && components_.RecordCount() > 0;
        for (QAction *action : menu_.actions()) {
            if (!action->isSeparator())
                action->setEnabled(any);
        }
        // A scroll area reports this position in its viewport's coordinates; mapping from the grid
        // would be off by the header's height.
        menu_.popup(grid_.viewport()->mapToGlobal(at));
    });
}

// Gives an empty string when there is no current row (row -1), the field is unknown, the data set
// is closed or the row is past its end: with 5 records, row 4 is read and row 5 is not.
QString ResultActions::currentValue(const char *field) const
{
    const int row = grid_.currentIndex().row();
    const int column = components_.columnIndex(QString::fromLatin1(field));
    if (row < 0 || column < 0 || !components_.Active() || row >= components_.RecordCount())
        return {};
    return components_.value(row, column);
}

QStringList ResultActions::shownTitles() const
{
    QStringList titles;
    const QHeaderView &header = *grid_.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        // A moved column keeps its logical number, so model column 6 shown first is visited at
        // visual 0.
        const int column = header.logicalIndex(visual);
        if (!header.isSectionHidden(column))
            titles.push_back(grid_.model()->headerData(column, Qt::Horizontal).toString());
    }
    return titles;
}

QList<QStringList> ResultActions::shownRows(bool selectedOnly) const
{
    const QAbstractItemModel &model = *grid_.model();
    // Selecting a row yields one index per cell; the set reduces them to one row number and keeps
    // the rows in grid order, not in the order of selection.
    std::set<int> chosen;
    if (selectedOnly) {
        for (const QModelIndex &index : grid_.selectionModel()->selectedIndexes())
            chosen.insert(index.row());
        // With nothing selected, the row under the keyboard cursor stands in.
        if (chosen.empty() && grid_.currentIndex().isValid())
            chosen.insert(grid_.currentIndex().row());
    } else {
        for (int row = 0; row < model.rowCount(); ++row)
            chosen.insert(row);
    }
    const QHeaderView &header = *grid_.horizontalHeader();
    QList<QStringList> rows;
    for (const int row : chosen) {
        QStringList cells;
        for (int visual = 0; visual < header.count(); ++visual) {
            const int column = header.logicalIndex(visual);
            if (!header.isSectionHidden(column))
                cells.push_back(model.index(row, column).data().toString());
        }
        rows.push_back(cells);
    }
    return rows;
}

void ResultActions::copyField(const char *field)
{
    QApplication::clipboard()->setText(currentValue(field));
}

void ResultActions::copySelectedRows()
{
    const QList<QStringList> rows = shownRows(true);
    // With no rows the clipboard keeps what it had, instead of receiving titles alone.
    if (!rows.isEmpty())
        QApplication::clipboard()->setText(tabSeparatedRows(shownTitles(), rows));
}

void ResultActions::exportRows()
{
    const QString path = Dialogs::chooseFile(
        grid_.window(), Dialogs::FileMode::Save, QCoreApplication::translate("ResultActions", "导出查询结果"),
        QCoreApplication::translate("ResultActions", "CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    // The rows are gathered after the dialog closes, so the file holds the result as it is then.
    if (!saveWhole(path, csvRows(shownTitles(), shownRows(false)), &error))
        Dialogs::warning(grid_.window(), QCoreApplication::translate("ResultActions", "导出查询结果"), error);
}

void ResultActions::searchDatasheet()
{
    const QString type = currentValue("Type").trimmed();
    // A type that is blank or just spaces starts no search.
    if (!type.isEmpty())
        openAddress(grid_.window(), datasheetSearchAddress(appSettings().datasheetSearchUrl, type));
}
