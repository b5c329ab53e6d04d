/*
 * Assembles a byte stream in memory, strictly front to back. Each call on the builder appends to
 * one growing vector and returns the builder, so calls chain in file order and earlier bytes are
 * not patched. Record methods write a type byte, then their fields through the small value
 * writers; the member lists supply class layouts. Ids, counts and order go unchecked, so a
 * complete stream needs Header first, End last, and member values after each class record.
 */
#pragma once
// Hand-made MS-NRBF streams for the blueprint reader's tests: each call appends one record or value, so a test
// spells out exactly the file it means (a class lacking a member, an array that claims too much, a stray record).
// Also the sample blueprint from the fixture folder, and a helper to find the test data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace blueprint_test {

// Without KORVANE_SOURCE_DIR the path starts at "..", so it resolves only from a working directory
// one level below the source root.
inline std::string DataPath(const std::string& name) {
    const char* source = std::getenv("KORVANE_SOURCE_DIR");
    return std::string(source ? source : "..") + "/tests/persistence/data/" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Class writes `primitive` only for type 0 and `className` only for type 4; otherwise they are
// ignored.
struct Member {
    std::string name;
    uint8_t type;             // 0 primitive, 1 string, 4 class
    uint8_t primitive = 0;    // 1 bool, 6 double, 11 single
    std::string className = {};
};

inline const std::string kVector = "Korvane.BlueprintsPanel+SVector3";
inline const std::string kPlank = "Korvane.BlueprintsPanel+BlueprintPlank";
inline const std::string kPart = "Korvane.BlueprintsPanel+BlueprintPart";
inline const std::string kRope = "Korvane.BlueprintsPanel+BlueprintRope";
inline const std::string kBlueprint = "Korvane.BlueprintsPanel+Blueprint";

inline std::vector<Member> BlueprintMembers() {
    return {{"BlueprintPlanks", 4, 0, kPlank + "[]"}, {"BlueprintParts", 4, 0, kPart + "[]"},
            {"BlueprintRopes", 4, 0, kRope + "[]"}};
}
inline std::vector<Member> PlankMembers() {
    return {{"Timestamp", 0, 6}, {"StartPosition", 4, 0, kVector}, {"FinalPosition", 4, 0, kVector},
            {"Rotation", 0, 11}, {"IsFrozen", 0, 1}};
}
inline std::vector<Member> PartMembers() {
    return {{"TemplateName", 1}, {"Position", 4, 0, kVector}, {"Rotation", 0, 11}, {"Scale", 4, 0, kVector},
            {"IsFrozen", 0, 1}};
}
inline std::vector<Member> RopeMembers() {
    return {{"StartPosition", 4, 0, kVector}, {"FinalPosition", 4, 0, kVector}, {"Distance", 0, 11}};
}
inline std::vector<Member> VectorMembers() { return {{"x", 0, 11}, {"y", 0, 11}}; }

class NrbfBuilder {
public:
    std::vector<uint8_t> bytes;

    NrbfBuilder& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Raw copies the bytes as they lie in memory. The format is little-endian, so the numeric
    // writers need a little-endian host.
    NrbfBuilder& I32(int32_t v) { return Raw(&v, 4); }
    NrbfBuilder& F32(float v) { return Raw(&v, 4); }
    NrbfBuilder& F64(double v) { return Raw(&v, 8); }
    // The length goes out seven bits at a time, low bits first, the high bit set while more
    // follow: 300 gives 0xAC, 0x02. An empty string still writes one zero byte.
    NrbfBuilder& Text(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t g = n & 0x7f;
            n >>= 7;
            U8(n ? g | 0x80 : g);
        } while (n);
        return Raw(s.data(), s.size());
    }

    NrbfBuilder& Header(int32_t root = 1, int32_t major = 1, int32_t minor = 0) {
        return U8(0).I32(root).I32(-1).I32(major).I32(minor);
    }
    NrbfBuilder& Library(int32_t id = 2, std::string_view name = "Somebody.Else, Version=2.0.0.0") {
        return U8(12).I32(id).Text(name);
    }
    // Three passes, because the format keeps all names, all type bytes and the extra type details
    // in separate runs. The caller appends the values afterwards, in member order.
    NrbfBuilder& Class(int32_t id, std::string_view name, const std::vector<Member>& members, int32_t library = 2) {
        U8(5).I32(id).Text(name).I32(static_cast<int32_t>(members.size()));
        for (const Member& m : members) Text(m.name);
        for (const Member& m : members) U8(m.type);
        for (const Member& m : members) {
            if (m.type == 0) U8(m.primitive);
            if (m.type == 4) Text(m.className).I32(library);
        }
        return I32(library);
    }
    NrbfBuilder& ClassWithId(int32_t id, int32_t metadata) { return U8(1).I32(id).I32(metadata); }
    // Writes the head alone: `length` is merely claimed, and the elements are appended separately,
    // so the two can disagree.
    NrbfBuilder& Array(int32_t id, int32_t length, std::string_view element, int32_t library = 2) {
        return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Text(element).I32(library);
    }
    NrbfBuilder& Reference(int32_t id) { return U8(9).I32(id); }
    NrbfBuilder& String(int32_t id, std::string_view s) { return U8(6).I32(id).Text(s); }
    NrbfBuilder& Null() { return U8(10); }
    NrbfBuilder& End() { return U8(11); }
    // With `metadata` zero the record carries the full class layout; otherwise it names an earlier
    // record that does.
    NrbfBuilder& Vector(int32_t id, float x, float y, int32_t metadata = 0) {
        if (metadata) ClassWithId(id, metadata);
        else Class(id, kVector, VectorMembers());
        return F32(x).F32(y);
    }
    // The root, referring to arrays 2, 3 and 4.
    NrbfBuilder& Root(int32_t id = 1) { return Class(id, kBlueprint, BlueprintMembers()).Reference(2).Reference(3).Reference(4); }

private:
    NrbfBuilder& Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
};

}  // namespace blueprint_test
