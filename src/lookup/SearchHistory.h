// The searches a user ran, newest first: the last kHistoryLimit distinct pairs of text and mode, kept in the
// user's own settings (never the deployment's settings.ini). Turned off, it forgets them all and records
// nothing until turned on again. Blank texts, and texts longer than kHistoryTextLimit characters (a pasted
// page), are not kept.
//
//   history.remember(0, "1AM"); history.remember(6, "1A sot23"); history.remember(0, "1AM");
//   history.entries() -> {0 "1AM"} {6 "1A sot23"}
#pragma once

#include <QList>
#include <QString>

class QSettings;

inline constexpr qsizetype kHistoryLimit = 30;
inline constexpr qsizetype kHistoryTextLimit = 200;

struct PastSearch
{
    int mode = 0;
    QString text;
    bool operator==(const PastSearch &) const = default;
};

class SearchHistory
{
public:
    // Over the given store (the user's settings; a test's own file).
    explicit SearchHistory(QSettings &store);
    // The user's settings file in their configuration folder.
    static QString userSettingsPath();

    bool enabled() const;
    void setEnabled(bool on);
    QList<PastSearch> entries() const;
    void remember(int mode, const QString &text);

private:
    void write(const QList<PastSearch> &entries);
    QSettings &store_;
};
