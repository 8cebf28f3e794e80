// How every part of the Access-format library reports failure: errors are values, never exceptions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace adb {

enum class ErrorKind {
    None,
    FileNotFound,
    Io, // the file exists but could not be read
    NotAccessFile,
    UnsupportedEncryption, // an Office encryption variant we do not support; the message names it
    WrongPassword,         // also a missing password where one is set
    Damaged,               // `page` names the page where the damage was found
    TableNotFound,
    ColumnNotFound,
    InvalidInput, // writer: a name, value or password the format cannot store
    TooLarge,     // beyond the limits of Limits.h, which are the same on every platform
};

struct Error
{
    ErrorKind kind = ErrorKind::None;
    std::string message; // English, one line, never contains a password
    uint32_t page = 0;   // for Damaged

    explicit operator bool() const { return kind != ErrorKind::None; }
};

// Fills `error` where the caller asked for one; false, so that a failing step can end with
//   return setError(error, ErrorKind::Damaged, "...", page);
inline bool setError(Error *error, ErrorKind kind, std::string message, uint32_t page = 0)
{
    if (error) {
        error->kind = kind;
        error->message = std::move(message);
        error->page = page;
    }
    return false;
}

} // namespace adb
