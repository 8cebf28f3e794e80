// The main window's result grid over the component table: its columns and their widths, and the grid's
// current row and the table's kept together.
#pragma once

class DataSet;
class DataSetModel;
class QObject;
class QTableView;

// The grid's columns: the six of every search, and the smart search's "how" column, shown in that mode only.
DataSetModel *makeResultModel(DataSet *components, QObject *parent);

// Puts `model` in the grid and keeps them in step. After each reset every column gets its width; the
// smart search's column comes first, as wide as the longest of its texts needs (of the first thousand
// rows, the best ranked), between its designed width and a maximum. Moving through the grid moves the
// table's current row and the other way round. A cell that cannot be read is reported in the standard
// error box.
void connectResultGrid(QTableView *grid, DataSetModel *model, DataSet *components);
