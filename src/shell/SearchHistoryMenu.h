// The search box's list of past searches (SearchHistory.h): a drop-down arrow in the box and Alt+Down (as
// a combo box opens its list) show it; picking an entry sets its mode and text and runs the search. Every
// search run by the button or Enter is remembered. The list's last entry turns the history off, which
// forgets it, and on again.
#pragma once

#include "lookup/SearchHistory.h"

#include <QMenu>
#include <QObject>
#include <QSettings>

class QComboBox;
class QLineEdit;
class QPushButton;

class SearchHistoryMenu : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the search box.
    SearchHistoryMenu(QLineEdit &text, QComboBox &mode, QPushButton &search);

    void showList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit &text_;
    QComboBox &mode_;
    QPushButton &search_;
    QSettings store_;
    SearchHistory history_;
    QMenu menu_;
};
