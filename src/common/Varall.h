// Program-wide values that live for the whole run. All start as empty text, 0 or false.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

struct Notice_slot
{
    QString text;
    QString link;
};

namespace varall {

// From the info file.
inline QString Free_ver;
inline QString Free_filepath;
inline QString Db_ver;
inline QString Db_filepath;
inline std::array<Notice_slot, 5> Notice_slots;
inline QString Open_now_url; // emptied once the timed page has been opened
inline int32_t Open_url_ticks = 0;

// Banner and tip window.
inline int32_t Banner_ticks = 0;
inline int32_t Tip_index = 0;

// Main window.
inline QString App_dir;
inline QString Busy_text;
inline bool Maker_link_active = false;

// Package window.
inline bool Package_window_open = false;
inline bool Drag_active = false;
inline int Drag_x = 0;
inline int Drag_y = 0;

// Back to the start values; tests run several start-ups in one process.
void reset();

} // namespace varall
