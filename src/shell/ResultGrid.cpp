#include "ResultGrid.h"

#include "lookup/SmartSearch.h"
#include "platform/Dialogs.h"

#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kSmartColumn = 6;
// Wider, and the grid's other columns would leave its first view.
constexpr int kWidestSmartColumn = 420;
// A ranked result is short at its top; the rest is scrolled to, not read.
constexpr int kRowsMeasured = 1000;

int smartColumnWidth(const QTableView &grid, const DataSetModel &model, int column)
{
    // Room the cell takes beside its text: the grid line and the item's margins.
    const int margins = 2 * grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 8;
    int width = model.columnWidth(column);
    const int rows = std::min(model.rowCount(), kRowsMeasured);
    for (int row = 0; row < rows; ++row) {
        const QString text = model.index(row, column).data().toString();
        width = std::max(width, grid.fontMetrics().horizontalAdvance(text) + margins);
    }
    return std::min(width, kWidestSmartColumn);
}

} // namespace

DataSetModel *makeResultModel(DataSet *components, QObject *parent)
{
    auto *model = new DataSetModel(
        components,
        {{QStringLiteral("SMD_code"), QCoreApplication::translate("Tmainf", "元器件代码"), 70},
         {QStringLiteral("Type"), QCoreApplication::translate("Tmainf", "类型"), 150},
         {QStringLiteral("Function"), QCoreApplication::translate("Tmainf", "功能"), 150},
         {QStringLiteral("Short_description"), QCoreApplication::translate("Tmainf", "描述"), 300},
         {QStringLiteral("Case"), QCoreApplication::translate("Tmainf", "封装"), 65},
         {QStringLiteral("mnf"), QCoreApplication::translate("Tmainf", "生产厂家"), 65},
         {smartMatchColumn(), smartMatchColumn(), 150, true}},
        parent);
    model->setObjectName(QStringLiteral("ds1"));
    return model;
}

void connectResultGrid(QTableView *grid, DataSetModel *model, DataSet *components)
{
    QObject::connect(
        model, &DataSetModel::readFailed, grid, [](const QString &message) { Dialogs::errorBox(message); },
        Qt::QueuedConnection);
    grid->setModel(model);
    // A reset may bring the smart search's column back, at the header's default width. It is shown first,
    // so that how a row matched is seen without scrolling; the six columns keep their order.
    const auto applyColumnWidths = [grid, model] {
        for (int column = 0; column < model->columnCount(); ++column)
            grid->setColumnWidth(column, column == kSmartColumn ? smartColumnWidth(*grid, *model, column)
                                                                : model->columnWidth(column));
        if (const int last = model->columnCount() - 1; last >= kSmartColumn)
            grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(last), 0);
    };
    applyColumnWidths();
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, applyColumnWidths);

    // The grid shows the data set's current row, however it got there (First, a search, a click).
    QObject::connect(components, &DataSet::dataChanged, grid, [grid, model, components] {
        const int row = components->RecNo();
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(model->index(row, std::max(grid->currentIndex().column(), 0)));
    });
    // Moving through the grid moves the data set's current row, which reports a data change.
    QObject::connect(
        grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
        [components](const QModelIndex &current) {
            if (current.isValid() && components->Active() && current.row() != components->RecNo())
                Dialogs::reportExceptions([&] { components->MoveBy(current.row() - components->RecNo()); });
        });
}
