// One of the user's own parts: a marking code the user identified and taught the program, kept in a store
// of its own (a SQLite file beside the info files, or a workshop's PostgreSQL book), never in the data
// files. Its fields are the data table's columns, so a search treats it as one more row.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace myparts {

enum class Origin {
    Typed,  // entered in the edit dialog or with quorvel-db mine add
    Photo,  // a reading of the photo window, with its crop
    Import, // a CSV import
};

struct Part
{
    int64_t id = 0; // 0 until stored
    // The data table's columns: SMD_code, Type, Function, Short_description, Case, mnf, Pinout, SCH, st.
    QString code;
    QString type;
    QString function;
    QString description;
    QString caseName;
    QString maker;
    QString pinout;
    QString schematic;   // SCH: drawing name in Sch/
    QString caseDrawing; // st: drawing name in St/
    QString note;        // free text, the user's own
    Origin origin = Origin::Typed;
    QDateTime added;     // UTC, set by the store
    QDateTime changed;   // UTC, set by the store
    QByteArray photoPng; // the cropped marking as PNG (at most kMaxPhotoBytes), or empty
    int64_t version = 0; // row version: an edit names the version it started from
};

inline constexpr int kMaxPhotoBytes = 256 * 1024;

// The text fields in the data table's order, with their column names (the CSV header and the store's
// columns) and their limits in UTF-16 units. The nine data columns hold what a text column of the data
// file holds (255 characters: `quorvel-db pack` makes a longer value a memo, which the data files' tables
// do not use); the note is the user's own and may be longer.
struct PartField
{
    const char *column;
    QString Part::*member;
    int maxLength;
};

inline constexpr int kDataColumnLength = 255;
inline constexpr int kNoteLength = 4000;

inline constexpr PartField kFieldLimits[] = {
    {"SMD_code", &Part::code, kDataColumnLength},
    {"Type", &Part::type, kDataColumnLength},
    {"Function", &Part::function, kDataColumnLength},
    {"Short_description", &Part::description, kDataColumnLength},
    {"Case", &Part::caseName, kDataColumnLength},
    {"mnf", &Part::maker, kDataColumnLength},
    {"Pinout", &Part::pinout, kDataColumnLength},
    {"SCH", &Part::schematic, kDataColumnLength},
    {"st", &Part::caseDrawing, kDataColumnLength},
    {"Note", &Part::note, kNoteLength},
};
// The first nine of kFieldLimits: the columns a search reads, and what "identical" compares.
inline constexpr int kDataFieldCount = 9;

} // namespace myparts
