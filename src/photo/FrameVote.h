// The live view's vote over the readings of the last few frames. A frame votes with its best reading (a
// frame where nothing was read votes for nothing); readings count as the same code when they fold alike
// (smartFoldLookalikes: 0 and O, 1 and I ...). A code becomes the steady reading once it wins at least
// kMajority of the last kWindow frames; it stays until another code does. Since a majority of five needs
// three frames, no two codes can hold it at once, and after a cut from one part to another the steady
// reading goes straight from the old code to the new one.
//   frames read    A A B A A       -> A steady at the 3rd A (A wins 3 of 5 once the window holds them)
//   then a cut     A A B B B       -> B steady at the 3rd B; a single stray reading never wins
// The list shown with it (its alternatives) is taken from the frame that made it steady and kept while
// it stays steady, so a still picture does not make the list flicker.
#pragma once

#include "ocr/MarkingReader.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class FrameVote
{
public:
    static constexpr int kWindow = 5;
    static constexpr int kMajority = 3;

    // One frame's readings, best first (may be empty). True when the steady reading changed.
    bool add(const std::vector<ocr::Reading> &readings);
    // Forgets every frame and the steady reading (another camera, a new box, back from a frozen frame).
    void clear();

    // The steady reading: the text most of its frames read (the latest on a tie), with the mean of their
    // confidences; none until a code first wins.
    const std::optional<ocr::Reading> &steady() const { return steady_; }
    // The steady reading first, then the other readings of the frame that made it steady.
    const std::vector<ocr::Reading> &steadyList() const { return list_; }

private:
    struct Vote
    {
        QString folded; // empty: nothing read
        std::vector<ocr::Reading> readings;
    };
    std::deque<Vote> recent_; // oldest first, at most kWindow
    std::optional<ocr::Reading> steady_;
    QString steadyFolded_;
    std::vector<ocr::Reading> list_;
};
