// Where the user's parts are kept. Two stores share this interface: the local SQLite file and a workshop's
// PostgreSQL book. Every change is one transaction; an edit or removal names the version it started from,
// so that a change made meanwhile by another copy of the program (or another bench) is never overwritten.
// Every failure is a MyPartsError whose message can be shown as it is (it names the store by location(),
// never a password); one marked unreachable (a server away) may go away by itself, so it is worth trying
// again later rather than a box.
#pragma once

#include "Part.h"
#include "PartRows.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace myparts {

class MyPartsError : public std::runtime_error
{
public:
    explicit MyPartsError(const QString &message, bool unreachable = false)
        : std::runtime_error(message.toStdString()), message_(message), unreachable_(unreachable)
    {}
    QString message() const { return message_; }
    bool unreachable() const { return unreachable_; }

private:
    QString message_;
    bool unreachable_;
};

struct EditResult
{
    enum class Outcome {
        Done,
        ChangedMeanwhile, // `current` holds the other version
        RemovedMeanwhile,
    };
    Outcome outcome = Outcome::Done;
    std::optional<Part> current; // Done: the part as stored now; ChangedMeanwhile: the other version
};

struct ImportResult
{
    int added = 0;
    int identical = 0; // rows equal to a stored part in every data field, skipped
};

class PartStore
{
public:
    virtual ~PartStore() = default;

    // The file or the server, for messages (a server address without any password).
    virtual QString location() const = 0;
    // True when this user may only read (from the store's own answer, not a guess).
    virtual bool readOnly() const = 0;
    // Changes whenever any writer (this one or another process) changed the parts; cheap enough to ask
    // before every search. A change this store makes (add, update, remove) moves it by exactly one.
    virtual uint64_t changeCounter() = 0;
    // The parts changed (added, edited or removed), oldest change first, from where the counter stood at
    // `since` to where it stood when last read, when this store knows every one of those changes;
    // std::nullopt when it does not (then all() tells).
    virtual std::optional<std::vector<int64_t>> changedSince(uint64_t since)
    {
        (void)since;
        return std::nullopt;
    }

    // Every part, by id, handed to `each` one at a time as it is read: for searching, where a table of them
    // is built without holding every part at once. Photos are left out (photoPng empty) unless asked for.
    enum class Photos : bool { LeftOut, Included };
    virtual void visit(const std::function<void(const Part &)> &each, Photos photos) = 0;
    // The same parts, all at once, photos left out: for listing.
    std::vector<Part> all();
    // Every part with its photo: for an export, in one reading rather than one a part.
    std::vector<Part> allWithPhotos();
    // One part with its photo, or none when it is gone.
    virtual std::optional<Part> find(int64_t id) = 0;

    // Stores a new part (id, version and times are the store's); returns it as stored.
    virtual Part add(const Part &part) = 0;
    // Replaces the part `edited.id` if it is still at `edited.version`.
    virtual EditResult update(const Part &edited) = 0;
    // Removes the part if it is still at `version`.
    virtual EditResult remove(int64_t id, int64_t version) = 0;
    // All or nothing, in one transaction, each row stored as it comes; rows identical to a stored part or
    // to an earlier row are skipped and counted. A dry run checks and counts without storing. Once `rows`
    // failed nothing is stored and the counts are zero.
    virtual ImportResult import(PartRows &rows, bool dryRun) = 0;
    // The same for parts in memory; a part that cannot be stored refuses them all (a MyPartsError naming
    // its place and code).
    ImportResult import(const std::vector<Part> &parts, bool dryRun);
};

} // namespace myparts
