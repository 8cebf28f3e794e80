// What both stores write the same way: the origin's stored name, the refusal of a part that cannot be
// stored, the key that makes two parts identical for an import, and the times in milliseconds.
#pragma once

#include "Part.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace myparts {

QLatin1String originName(Origin origin);
// An unknown name reads as typed.
Origin originOf(const QString &name);
// Throws the MyPartsError of partProblem().
void checkPart(const Part &part);
// The same check for an import: names the part by its place and code.
void checkImport(const std::vector<Part> &parts);
// The rows an import has met, stored ones first, to tell a row identical to one of them in every data
// field. Keys are the fields' UTF-8 bytes kept end to end in blocks that never move, found by their hash in
// an open-addressed table: no allocation a row, and no key copied as the set grows.
class IdentitySet
{
public:
    IdentitySet();
    IdentitySet(const IdentitySet &) = delete;
    IdentitySet &operator=(const IdentitySet &) = delete;

    // True when no identical row was met before (it is now); `dataFields` are the first kDataFieldCount
    // texts in kFieldLimits' order.
    bool insert(const std::string_view *dataFields);
    bool insert(const Part &part);
    // Room for `rows` more without growing.
    void reserve(size_t rows);

private:
    struct Slot
    {
        uint64_t hash = 0;
        const unsigned char *key = nullptr; // none: an empty slot
    };
    void grow(size_t size);

    // Each key: its length, then each field's length and bytes; lengths as 7 bits a byte, the last byte
    // without the top bit.
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    size_t used_ = 0;     // of the last block
    size_t capacity_ = 0; // of the last block
    // Open addressing, linear probing, a power of two at most half full: a lookup is mostly one cache
    // line, and the keys are compared only when their hashes are equal.
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

int64_t nowMs();
QDateTime timeOf(int64_t ms);

} // namespace myparts
