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

void DataSetModel::setCompanionMark(const QString &text, const QVariant &background)
{
    companionText_ = text;
    companionBackground_ = background;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const auto display = [&]() -> QString {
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
    };
    if (role == Qt::DisplayRole)
        return display();
    const bool companion = dataSet_->companionRow(index.row()) >= 0;
    switch (role) {
    case CompanionRole:
        return companion;
    case Qt::BackgroundRole:
        return companion ? companionBackground_ : QVariant();
    case Qt::ToolTipRole:
        return companion && !companionText_.isEmpty() ? QVariant(companionText_) : QVariant();
    case Qt::AccessibleTextRole: {
        if (!companion || companionText_.isEmpty())
            return QVariant();
        const QString value = display();
        return value.isEmpty() ? companionText_ : value + QStringLiteral(" (") + companionText_ + u')';
    }
    default:
        return QVariant();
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
