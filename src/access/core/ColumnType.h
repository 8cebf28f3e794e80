// The file formats and the column type codes as stored in the file: the vocabulary the reader and the
// writer share.
#pragma once

#include <cstdint>

namespace adb {

enum class Format { Jet3, Jet4, Ace };

// Column type codes as stored in the file.
enum class ColumnType : uint8_t {
    Bool = 0x01,
    Byte = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    Money = 0x05,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Numeric = 0x10,
    Complex = 0x12,
};

} // namespace adb
