// Writing a blueprint file, laid out as the .NET binary formatter lays out the same graph: full class records for
// the first value of each class, class-with-id records after it, a new negative id for every value written in
// place, the arrays after the root that refers to them.
#include "persistence/blueprint_codec.h"
#include "persistence/blueprint_format.h"
#include <bit>
#include <cstring>

namespace Korvane {

namespace {

using namespace blueprint_format;
using BlueprintRecords::BlueprintPart;
using BlueprintRecords::BlueprintPlank;
using BlueprintRecords::BlueprintRope;
using BlueprintRecords::SVector3;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstArrayId = 2;          // the arrays take 2, 3 and 4 (library ids are counted apart)
constexpr int32_t kFirstInlineId = -101;      // values in place count down from here

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void F64(double v) { Raw(&v, 8); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    // A length-prefixed UTF-8 string: the byte count in 7-bit groups, low group first.
    void Text(std::string_view text) {
        auto n = static_cast<uint32_t>(text.size());
        do {
            uint8_t group = n & 0x7f;
            n >>= 7;
            U8(n ? group | 0x80 : group);
        } while (n);
        Raw(text.data(), text.size());
    }

private:
    static_assert(std::endian::native == std::endian::little, "the file is little-endian, as this machine");
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

class GraphWriter {
public:
    std::vector<uint8_t> Write(const BlueprintRecords::Blueprint& blueprint) {
        _out.U8(kSerializationHeader);
        _out.I32(kRootId);
        _out.I32(-1);   // header id
        _out.I32(1);    // major version
        _out.I32(0);    // minor version
        _out.U8(kBinaryLibrary);
        _out.I32(kLibraryId);
        _out.Text(BlueprintCodec::kLibraryName);

        ClassRecord(ClassKind::Blueprint, kRootId);
        for (int32_t i = 0; i < 3; ++i) {
            _out.U8(kMemberReference);
            _out.I32(kFirstArrayId + i);
        }
        Array(kFirstArrayId, ClassKind::Plank, blueprint.BlueprintPlanks);
        Array(kFirstArrayId + 1, ClassKind::Part, blueprint.BlueprintParts);
        Array(kFirstArrayId + 2, ClassKind::Rope, blueprint.BlueprintRopes);
        _out.U8(kMessageEnd);
        return std::move(_out.bytes);
    }

private:
    template <class T> void Array(int32_t id, ClassKind element, const std::vector<T>& records) {
        _out.U8(kBinaryArray);
        _out.I32(id);
        _out.U8(kSingleDimensionArray);
        _out.I32(1);   // rank
        _out.I32(static_cast<int32_t>(records.size()));
        _out.U8(kClass);
        _out.Text(Definition(element).name);
        _out.I32(kLibraryId);
        for (const T& record : records) {
            ClassRecord(element, _nextInlineId--);
            Values(record);
        }
    }

    // The record that opens a class value: its full metadata the first time the class is written, a reference to
    // that first record after.
    void ClassRecord(ClassKind kind, int32_t id) {
        int32_t& metadata = _metadataIds[static_cast<size_t>(kind)];
        if (metadata != 0) {
            _out.U8(kClassWithId);
            _out.I32(id);
            _out.I32(metadata);
            return;
        }
        metadata = id;
        const ClassDef& def = Definition(kind);
        _out.U8(kClassWithMembersAndTypes);
        _out.I32(id);
        _out.Text(def.name);
        _out.I32(def.memberCount);
        for (int i = 0; i < def.memberCount; ++i) _out.Text(def.members[i].name);
        for (int i = 0; i < def.memberCount; ++i) _out.U8(def.members[i].type);
        for (int i = 0; i < def.memberCount; ++i) {
            const MemberDef& m = def.members[i];
            if (m.type == kPrimitive) _out.U8(m.primitive);
            if (m.type == kClass) {
                _out.Text(m.className);
                _out.I32(kLibraryId);
            }
        }
        _out.I32(kLibraryId);
    }

    void Vector(const SVector3& v) {
        ClassRecord(ClassKind::Vector, _nextInlineId--);
        _out.F32(v.x);
        _out.F32(v.y);
    }

    void Values(const BlueprintPlank& p) {
        _out.F64(p.Timestamp);
        Vector(p.StartPosition);
        Vector(p.FinalPosition);
        _out.F32(p.Rotation);
        _out.Bool(p.IsFrozen);
    }

    void Values(const BlueprintPart& p) {
        _out.U8(kBinaryObjectString);
        _out.I32(_nextInlineId--);
        _out.Text(p.TemplateName);
        Vector(p.Position);
        _out.F32(p.Rotation);
        Vector(p.Scale);
        _out.Bool(p.IsFrozen);
    }

    void Values(const BlueprintRope& r) {
        Vector(r.StartPosition);
        Vector(r.FinalPosition);
        _out.F32(r.Distance);
    }

    ByteWriter _out;
    std::array<int32_t, 5> _metadataIds{};   // per class: the id of its full record, 0 before it is written
    int32_t _nextInlineId = kFirstInlineId;
};

}  // namespace

std::vector<uint8_t> BlueprintCodec::Write(const Blueprint& blueprint) { return GraphWriter().Write(blueprint); }

}  // namespace Korvane
