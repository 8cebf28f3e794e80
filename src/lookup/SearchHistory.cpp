/*
 * Keeps the past searches in a settings store, with no copy in memory: each call reads or writes
 * the store directly. remember reads the list, puts the new pair in front and has write replace
 * the whole array. The store is held by reference and must outlive the object.
 */
#include "SearchHistory.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kEnabled = QStringLiteral("SearchHistory/Enabled");
const QString kEntries = QStringLiteral("SearchHistory/Entries");

} // namespace

SearchHistory::SearchHistory(QSettings &store) : store_(store) {}

QString SearchHistory::userSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvel/user.ini");
}

bool SearchHistory::enabled() const
{
    // Without a stored value, recording is on.
    return store_.value(kEnabled, true).toBool();
}

void SearchHistory::setEnabled(bool on)
{
    store_.setValue(kEnabled, on);
    if (!on)
        write({});
    store_.sync();
}

QList<PastSearch> SearchHistory::entries() const
{
    QList<PastSearch> out;
    const int count = store_.beginReadArray(kEntries);
    // The checks made in remember are repeated here, because the file may have been changed by
    // other means. The limit counts entries kept, so skipped ones do not use it up.
    for (int i = 0; i < count && out.size() < kHistoryLimit; ++i) {
        store_.setArrayIndex(i);
        PastSearch entry{store_.value(QStringLiteral("mode")).toInt(),
                         store_.value(QStringLiteral("text")).toString()};
        if (!entry.text.trimmed().isEmpty() && entry.text.size() <= kHistoryTextLimit && !out.contains(entry))
            out.push_back(std::move(entry));
    }
    // Until the array is closed, the store would put every other key under its prefix.
    store_.endArray();
    return out;
}

void SearchHistory::remember(int mode, const QString &text)
{
    if (!enabled() || text.trimmed().isEmpty() || text.size() > kHistoryTextLimit)
        return;
    QList<PastSearch> list = entries();
    const PastSearch entry{mode, text};
    // Removing the pair first moves a repeated search to the front instead of listing it twice.
    list.removeAll(entry);
    list.prepend(entry);
    write(list.mid(0, kHistoryLimit));
    store_.sync();
}

void SearchHistory::write(const QList<PastSearch> &entries)
{
    // Without this, a shorter list would leave the higher-numbered entries of the old one in the
    // file.
    store_.remove(kEntries);
    store_.beginWriteArray(kEntries, int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        store_.setArrayIndex(i);
        store_.setValue(QStringLiteral("mode"), entries[i].mode);
        store_.setValue(QStringLiteral("text"), entries[i].text);
    }
    store_.endArray();
}
