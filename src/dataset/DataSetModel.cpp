#include "DataSetModel.h"

#include "DataSet.h"
#include "DataSetError.h"

#include <QSize>

DataSetModel::DataSetModel(DataSet *dataSet, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), columns_(std::move(columns))
{
    connect(dataSet_, &DataSet::activeChanged, this, &DataSetModel::reset);
    reset();
}

void DataSetModel::reset()
{
    beginResetModel();
    shown_.clear();
    sourceColumns_.clear();
    failureReported_ = false;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const int source = dataSet_->columnIndex(columns_[i].field);
        if (source < 0 && columns_[i].onlyWhenPresent)
            continue;
        shown_.push_back(int(i));
        sourceColumns_.push_back(source);
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : dataSet_->RecordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    const int source = sourceColumns_.value(index.column(), -1);
    if (source < 0)
        return QString();
    try {
        return dataSet_->value(index.row(), source);
    } catch (const DataSetError &error) {
        if (!failureReported_) {
            failureReported_ = true;
            emit readFailed(error.message());
        }
        return QString();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= shown_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = columns_[shown_[section]];
    // No size hint: the header measures its titles itself (a hint's height of -1 collapses it); the grid
    // sets the widths.
    if (role == Qt::DisplayRole)
        return column.title;
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
