#pragma once
// The blueprint file: one Blueprint value in the .NET binary serialisation (MS-NRBF), so a blueprint written
// elsewhere in that format loads here and ours load in any reader of it. The stream is: the serialisation header
// (root 1), one library record naming the game's module, the Blueprint class record whose three members refer to
// the three arrays, the three arrays with their elements written in place (the first record of each class in full,
// later ones by reference to its metadata, negative ids for values in place), and the end record.
//
// Reading trusts nothing in the file. Every length, count and id is checked against the bytes left and against the
// limits below before anything is allocated, unknown records, classes, members and member types are refused, and a
// refused file comes back as a reason a player can read, never as a crash, a hang or a large allocation.
#include "persistence/blueprint.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvane {

class BlueprintCodec {
public:
    using Blueprint = BlueprintRecords::Blueprint;

    // Largest blueprint file read: a construction of many thousand parts is well under a megabyte.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Most records (planks, parts and ropes together) one blueprint may hold.
    static constexpr size_t kMaxRecords = 100000;
    // Longest text in a file: class, member and library names and template names, in bytes.
    static constexpr size_t kMaxTextBytes = 4096;
    // The module named in the library record (readers do not depend on it).
    static constexpr const char* kLibraryName = "Korvane.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    // The file's bytes for a blueprint. Never fails: every blueprint value has a file form.
    static std::vector<uint8_t> Write(const Blueprint& blueprint);

    // Reads a whole file. True with `out` filled; false with `error` saying what is wrong (and where), `out`
    // untouched. Template names that are not valid UTF-8 have their broken bytes replaced by U+FFFD, as any
    // reader of the format does; a position, angle, scale, length or time that is not a finite number refuses the
    // file, since it could only place objects nowhere.
    static bool Read(const uint8_t* data, size_t size, Blueprint& out, std::string& error);
    static bool Read(const std::vector<uint8_t>& bytes, Blueprint& out, std::string& error) {
        return Read(bytes.data(), bytes.size(), out, error);
    }
};

}  // namespace Korvane
