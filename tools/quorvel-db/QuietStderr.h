// The media libraries write their progress and hardware probing to the standard error stream, which the
// tool keeps for its one line on failure: while a video plays, that stream goes nowhere.
#pragma once

class QuietStderr
{
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int saved_ = -1;
};
