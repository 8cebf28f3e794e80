/*
 * Keeps a short window of frames and reports when a new code wins a majority of it. Each add()
 * pushes one vote and drops the oldest beyond the window. A win replaces the steady reading, its
 * folded key and the list together.
 */
#include "FrameVote.h"

#include "lookup/SmartSearch.h"

#include <map>

bool FrameVote::add(const std::vector<ocr::Reading> &readings)
{
    Vote vote;
    if (!readings.empty() && !readings.front().text.isEmpty()) {
        vote.folded = smartFoldLookalikes(readings.front().text);
        vote.readings = readings;
    }
    recent_.push_back(std::move(vote));
    if (recent_.size() > size_t(kWindow))
        recent_.pop_front();

    // Only the newest frame's code has gained a vote, so no other code can newly reach the
    // majority here.
    const QString &candidate = recent_.back().folded;
    if (candidate.isEmpty() || candidate == steadyFolded_)
        return false;
    int votes = 0;
    for (const Vote &v : recent_)
        votes += v.folded == candidate ? 1 : 0;
    if (votes < kMajority)
        return false;

    // The spelling most of the agreeing frames read, the latest on a tie (iterating oldest first, a later
    // frame's count that equals the best takes over).
    std::map<QString, int> spellings;
    QString text;
    int best = 0;
    int confidenceSum = 0;
    for (const Vote &v : recent_) {
        if (v.folded != candidate)
            continue;
        const ocr::Reading &top = v.readings.front();
        confidenceSum += top.confidence;
        const int count = ++spellings[top.text];
        if (count >= best) {
            best = count;
            text = top.text;
        }
    }
    ocr::Reading winner = recent_.back().readings.front();
    winner.text = text;
    // Adding votes / 2 rounds to the nearest: 80, 81 and 81 sum to 242, and (242 + 1) / 3 gives
    // 81.
    winner.confidence = (confidenceSum + votes / 2) / votes;
    steady_ = winner;
    steadyFolded_ = candidate;
    list_ = recent_.back().readings;
    // This frame's own spelling gives way to the winning one, so steadyList() and steady() agree.
    list_.front() = winner;
    return true;
}

void FrameVote::clear()
{
    recent_.clear();
    steady_.reset();
    steadyFolded_.clear();
    list_.clear();
}
