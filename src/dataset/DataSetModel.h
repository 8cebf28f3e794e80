// A read-only table model over a DataSet for a QTableView: it shows only the columns the caller names,
// in that order, with their titles and widths, and reads each cell from the data set when the view
// asks for it, so a million-row result costs nothing until it is scrolled. It resets whenever the data
// set opens or closes. A column marked onlyWhenPresent is shown only while the open result has its
// field, so a search that adds a column (the ranked code search's "匹配方式") gets it in the grid, and the
// other searches do not.
//
//   DataSetModel model(&qry1, {{"SMD_code", "元器件代码", 70}, {"Type", "类型", 150}});
//   view->setModel(&model);
//   for (int i = 0; i < model.columnCount(); ++i) view->setColumnWidth(i, model.columnWidth(i));
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

class DataSet;

struct GridColumn
{
    QString field; // column of the result, any letter case; a missing one shows empty cells
    QString title;
    int width = 64; // pixels
    bool onlyWhenPresent = false;
};

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    DataSetModel(DataSet *dataSet, QList<GridColumn> columns, QObject *parent = nullptr);

    // True on a row of the data set's companion table (DataSet::companionRow).
    static constexpr int CompanionRole = Qt::UserRole + 1;

    // How the companion's rows are told apart: their background (a QColor or QBrush: the model links no
    // GUI module), and a text for the tooltip and the accessibility tree ("value (text)"). Without it they
    // look like any row.
    void setCompanionMark(const QString &text, const QVariant &background);

    // Every configured column, shown or not.
    const QList<GridColumn> &gridColumns() const { return columns_; }
    // Of a shown column (after a reset the view needs the widths again when the columns changed).
    int columnWidth(int column) const { return columns_.value(shown_.value(column, -1)).width; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A value could not be read (a damaged file found while scrolling): reported once per reset, and
    // the cell shows empty. Connect it queued: it may come while the view paints.
    void readFailed(const QString &message) const;

private:
    void reset();

    DataSet *dataSet_;
    QList<GridColumn> columns_;
    QList<int> shown_;         // per shown column: its index in columns_
    QList<int> sourceColumns_; // per shown column: the data set's column, or -1
    mutable bool failureReported_ = false;
    QString companionText_;
    QVariant companionBackground_;
};
