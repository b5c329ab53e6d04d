// Reading a blueprint file. The file is untrusted: every read is checked against the bytes left, every count
// against those bytes and a stated limit before anything is reserved, every id against the ids the file declared,
// and the classes against the five the game writes. The records are read in one pass, top to bottom; the root's
// references to its arrays and repeated template names are settled at the end, so a file that puts them in
// another valid order still loads. A refusal travels up as a Refusal (caught in Read, never beyond it).
#include "persistence/blueprint_codec.h"
#include "persistence/blueprint_format.h"
#include "platform/ui/utf8.h"
#include <bit>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace Korvane {

namespace {

using namespace blueprint_format;
using BlueprintRecords::BlueprintPart;
using BlueprintRecords::BlueprintPlank;
using BlueprintRecords::BlueprintRope;
using BlueprintRecords::SVector3;

struct Refusal {
    std::string reason;
};

// The smallest element an array can hold: a class-with-id record (type, id, metadata id) with no values.
constexpr size_t kMinElementBytes = 9;
// The most members any of the file's classes has.
constexpr int32_t kMaxMembers = 5;

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    size_t offset() const { return _at; }
    size_t left() const { return _size - _at; }

    uint8_t U8(const char* what) {
        Need(1, what);
        return _data[_at++];
    }
    int32_t I32(const char* what) { return Fixed<int32_t>(what); }
    float F32(const char* what) { return Fixed<float>(what); }
    double F64(const char* what) { return Fixed<double>(what); }

    // A length-prefixed string: the byte count in at most five 7-bit groups, low group first.
    std::string Text(const char* what) {
        const size_t start = _at;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) throw Refusal{fmt::format("the length of {} at byte {} is malformed", what, start)};
            uint8_t group = U8(what);
            length |= static_cast<uint32_t>(group & 0x7f) << shift;
            if (!(group & 0x80)) break;
        }
        if (length > BlueprintCodec::kMaxTextBytes)
            throw Refusal{fmt::format("{} at byte {} is {} bytes long (at most {})", what, start, length,
                                      BlueprintCodec::kMaxTextBytes)};
        Need(length, what);
        std::string text(reinterpret_cast<const char*>(_data + _at), length);
        _at += length;
        return text;
    }

private:
    static_assert(std::endian::native == std::endian::little, "the file is little-endian, as this machine");

    template <class T> T Fixed(const char* what) {
        Need(sizeof(T), what);
        T value;
        std::memcpy(&value, _data + _at, sizeof(T));
        _at += sizeof(T);
        return value;
    }

    void Need(size_t n, const char* what) const {
        if (n > left()) throw Refusal{fmt::format("the file ends inside {} (at byte {} of {})", what, _at, _size)};
    }

    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// How one class record lays its members out: for each member in file order, its place in the class's definition.
struct ClassLayout {
    ClassKind kind;
    uint8_t count = 0;
    std::array<uint8_t, kMaxMembers> defIndex{};
};

struct ArrayData {
    ClassKind element;
    std::vector<BlueprintPlank> planks;
    std::vector<BlueprintPart> parts;
    std::vector<BlueprintRope> ropes;
};

// A template name written as a reference to a string that the file holds further on.
struct PendingName {
    std::vector<BlueprintPart>* parts;
    size_t index;
    int32_t stringId;
};

// A name read from the file, as a refusal quotes it: at most 48 bytes (cut at a whole character) and no control
// characters, so a hostile name can neither flood the panel's status line nor break it into lines.
std::string Quoted(std::string_view name) {
    constexpr size_t kShown = 48;
    std::string out;
    for (char c : name.substr(0, kShown)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (name.size() > kShown) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "\u2026";
    }
    std::string quoted(1, '"');
    quoted += engine::utf8::Sanitize(out);
    quoted += '"';
    return quoted;
}

std::optional<ClassKind> KindOf(std::string_view className) {
    for (size_t i = 0; i < kClasses.size(); ++i)
        if (kClasses[i].name == className) return static_cast<ClassKind>(i);
    return std::nullopt;
}

std::string_view ShortName(ClassKind kind) {
    std::string_view name = Definition(kind).name;
    return name.substr(name.find('+') + 1);
}

class GraphReader {
public:
    GraphReader(const uint8_t* data, size_t size) : _in(data, size) {}

    BlueprintRecords::Blueprint Read() {
        Header();
        for (;;) {
            const size_t at = _in.offset();
            const uint8_t type = NextRecord();
            if (type == kMessageEnd) break;
            switch (type) {
                case kClassWithMembersAndTypes:
                case kClassWithId: TopLevelClass(type); break;
                case kBinaryArray: Array(); break;
                case kBinaryObjectString: String(); break;
                default: throw Refusal{fmt::format("unexpected record (type {}) at byte {}", type, at)};
            }
        }
        if (_in.left() > 0)
            throw Refusal{fmt::format("{} bytes follow the end of the blueprint", _in.left())};
        return Assemble();
    }

private:
    void Header() {
        if (_in.left() == 0) throw Refusal{"the file is empty"};
        if (_in.U8("the header") != kSerializationHeader)
            throw Refusal{"not a blueprint file (it does not begin with a serialisation header)"};
        _rootId = _in.I32("the header");
        _in.I32("the header");   // header id: no reader needs it
        const int32_t major = _in.I32("the header"), minor = _in.I32("the header");
        if (major != 1 || minor != 0)
            throw Refusal{fmt::format("unknown format version {}.{} (1.0 expected)", major, minor)};
    }

    // The type of the next record that is not a library record; library records are taken in on the way, as
    // the format allows one before any record.
    uint8_t NextRecord() {
        for (;;) {
            const uint8_t type = _in.U8("a record");
            if (type != kBinaryLibrary) return type;
            const int32_t id = _in.I32("a library record");
            _in.Text("a library name");
            if (!_libraries.insert(id).second) throw Refusal{fmt::format("library id {} is declared twice", id)};
        }
    }

    void NewId(int32_t id) {
        if (id == 0) throw Refusal{fmt::format("an object at byte {} has id 0", _in.offset())};
        if (!_ids.insert(id).second) throw Refusal{fmt::format("object id {} is used twice", id)};
    }

    void KnownLibrary(int32_t id) {
        if (!_libraries.count(id))
            throw Refusal{fmt::format("a record refers to library {}, which the file does not declare before it", id)};
    }

    // ---- class records ----

    // Reads the record that opens a value of class `expected` (its type byte already read) and returns how its
    // members are laid out.
    ClassLayout ClassHeader(uint8_t type, ClassKind expected) {
        if (type == kClassWithMembersAndTypes) return FullClassHeader(expected);
        if (type != kClassWithId)
            throw Refusal{fmt::format("a {} is missing (record type {} at byte {})", ShortName(expected), type,
                                      _in.offset() - 1)};
        const int32_t id = _in.I32("a class record");
        const int32_t metadata = _in.I32("a class record");
        NewId(id);
        auto it = _layouts.find(metadata);
        if (it == _layouts.end())
            throw Refusal{fmt::format("object {} refers to class metadata {}, which the file does not hold before it",
                                      id, metadata)};
        if (it->second.kind != expected)
            throw Refusal{fmt::format("a {} stands where a {} belongs", ShortName(it->second.kind),
                                      ShortName(expected))};
        return it->second;
    }

    ClassLayout FullClassHeader(ClassKind expected) {
        const int32_t id = _in.I32("a class record");
        NewId(id);
        const std::string name = _in.Text("a class name");
        const int32_t count = _in.I32("a class record");
        if (count < 0 || count > kMaxMembers)
            throw Refusal{fmt::format("class {} declares {} members", Quoted(name), count)};
        std::array<std::string, kMaxMembers> names;
        for (int32_t i = 0; i < count; ++i) names[i] = _in.Text("a member name");
        std::array<uint8_t, kMaxMembers> types{};
        for (int32_t i = 0; i < count; ++i) types[i] = _in.U8("the member types");
        std::array<uint8_t, kMaxMembers> primitives{};
        std::array<std::string, kMaxMembers> classNames;
        for (int32_t i = 0; i < count; ++i) MemberTypeInfo(types[i], primitives[i], classNames[i]);
        KnownLibrary(_in.I32("a class record"));

        const std::optional<ClassKind> kind = KindOf(name);
        if (!kind) throw Refusal{fmt::format("unknown class {}", Quoted(name))};
        if (*kind != expected)
            throw Refusal{fmt::format("a {} stands where a {} belongs", ShortName(*kind), ShortName(expected))};
        ClassLayout layout{*kind, static_cast<uint8_t>(count), {}};
        MatchMembers(Definition(*kind), names, types, primitives, classNames, layout);
        _layouts.emplace(id, layout);
        return layout;
    }

    // The extra type information that follows the member type codes, as each code defines it.
    void MemberTypeInfo(uint8_t type, uint8_t& primitive, std::string& className) {
        switch (type) {
            case 0:   // primitive
            case 7:   // array of primitives
                primitive = _in.U8("a member type");
                break;
            case 1:   // string
            case 2:   // object
            case 5:   // array of objects
            case 6:   // array of strings
                break;
            case 3:   // system class
                className = _in.Text("a member's class name");
                break;
            case 4:   // class of a library
                className = _in.Text("a member's class name");
                KnownLibrary(_in.I32("a member type"));
                break;
            default: throw Refusal{fmt::format("unknown member type code {} at byte {}", type, _in.offset())};
        }
    }

    template <size_t N>
    static void MatchMembers(const ClassDef& def, const std::array<std::string, N>& names,
                             const std::array<uint8_t, N>& types, const std::array<uint8_t, N>& primitives,
                             const std::array<std::string, N>& classNames, ClassLayout& layout) {
        std::array<bool, kMaxMembers> seen{};
        for (uint8_t i = 0; i < layout.count; ++i) {
            int found = -1;
            for (int j = 0; j < def.memberCount; ++j)
                if (def.members[j].name == names[i]) found = j;
            if (found < 0)
                throw Refusal{fmt::format("class \"{}\" has an unknown member {}", def.name, Quoted(names[i]))};
            if (seen[found]) throw Refusal{fmt::format("class \"{}\" names {} twice", def.name, Quoted(names[i]))};
            seen[found] = true;
            const MemberDef& m = def.members[found];
            const bool same = types[i] == m.type && (m.type != kPrimitive || primitives[i] == m.primitive) &&
                              (m.type != kClass || classNames[i] == m.className);
            if (!same) throw Refusal{fmt::format("member \"{}\" of \"{}\" has the wrong type", m.name, def.name)};
            layout.defIndex[i] = static_cast<uint8_t>(found);
        }
        for (int j = 0; j < def.memberCount; ++j)
            if (!seen[j])
                throw Refusal{fmt::format("class \"{}\" lacks its member \"{}\"", def.name, def.members[j].name)};
    }

    // ---- values ----

    float Finite(float v, ClassKind owner, std::string_view member) {
        if (!std::isfinite(v))
            throw Refusal{fmt::format("the {} of a {} is not a finite number", member, ShortName(owner))};
        return v;
    }

    SVector3 Vector(ClassKind owner, std::string_view member) {
        const ClassLayout layout = ClassHeader(NextRecord(), ClassKind::Vector);
        SVector3 v;
        for (uint8_t i = 0; i < layout.count; ++i) {
            float& coordinate = layout.defIndex[i] == 0 ? v.x : v.y;
            coordinate = Finite(_in.F32("a point"), owner, member);
        }
        return v;
    }

    bool Bool() { return _in.U8("a flag") != 0; }

    BlueprintPlank Plank(const ClassLayout& layout) {
        BlueprintPlank p;
        for (uint8_t i = 0; i < layout.count; ++i) switch (layout.defIndex[i]) {
                case 0: {
                    p.Timestamp = _in.F64("a plank");
                    if (!std::isfinite(p.Timestamp)) throw Refusal{"the Timestamp of a plank is not a finite number"};
                    break;
                }
                case 1: p.StartPosition = Vector(ClassKind::Plank, "StartPosition"); break;
                case 2: p.FinalPosition = Vector(ClassKind::Plank, "FinalPosition"); break;
                case 3: p.Rotation = Finite(_in.F32("a plank"), ClassKind::Plank, "Rotation"); break;
                default: p.IsFrozen = Bool(); break;
            }
        return p;
    }

    BlueprintPart Part(const ClassLayout& layout, std::vector<BlueprintPart>& parts) {
        BlueprintPart p;
        for (uint8_t i = 0; i < layout.count; ++i) switch (layout.defIndex[i]) {
                case 0: TemplateName(p, parts); break;
                case 1: p.Position = Vector(ClassKind::Part, "Position"); break;
                case 2: p.Rotation = Finite(_in.F32("a part"), ClassKind::Part, "Rotation"); break;
                case 3: p.Scale = Vector(ClassKind::Part, "Scale"); break;
                default: p.IsFrozen = Bool(); break;
            }
        return p;
    }

    BlueprintRope Rope(const ClassLayout& layout) {
        BlueprintRope r;
        for (uint8_t i = 0; i < layout.count; ++i) switch (layout.defIndex[i]) {
                case 0: r.StartPosition = Vector(ClassKind::Rope, "StartPosition"); break;
                case 1: r.FinalPosition = Vector(ClassKind::Rope, "FinalPosition"); break;
                default: r.Distance = Finite(_in.F32("a rope"), ClassKind::Rope, "Distance"); break;
            }
        return r;
    }

    // A part's template name: a string in place, a reference to a string (of this part's array or another), or
    // null, which names no template (the part is then skipped when placed, like any unknown name).
    void TemplateName(BlueprintPart& part, std::vector<BlueprintPart>& parts) {
        const size_t at = _in.offset();
        const uint8_t type = NextRecord();
        if (type == kBinaryObjectString) {
            part.TemplateName = String();
        } else if (type == kMemberReference) {
            const int32_t id = _in.I32("a reference");
            auto it = _strings.find(id);
            if (it != _strings.end()) part.TemplateName = it->second;
            else _pendingNames.push_back({&parts, parts.size(), id});
        } else if (type != kObjectNull) {
            throw Refusal{fmt::format("a template name is missing (record type {} at byte {})", type, at)};
        }
    }

    const std::string& String() {
        const int32_t id = _in.I32("a string record");
        NewId(id);
        std::string text = _in.Text("a string");
        if (!engine::utf8::IsValid(text)) text = engine::utf8::Sanitize(text);
        return _strings[id] = std::move(text);
    }

    // ---- arrays and the root ----

    int32_t Array() {
        const int32_t id = _in.I32("an array record");
        NewId(id);
        if (_in.U8("an array record") != kSingleDimensionArray)
            throw Refusal{fmt::format("array {} is not a plain one-dimensional array", id)};
        const int32_t rank = _in.I32("an array record");
        if (rank != 1) throw Refusal{fmt::format("array {} has {} dimensions", id, rank)};
        const int32_t length = _in.I32("an array record");
        if (_in.U8("an array record") != kClass) throw Refusal{fmt::format("array {} does not hold records", id)};
        const std::string className = _in.Text("an array's class name");
        KnownLibrary(_in.I32("an array record"));
        const std::optional<ClassKind> kind = KindOf(className);
        if (!kind || *kind == ClassKind::Blueprint || *kind == ClassKind::Vector)
            throw Refusal{fmt::format("array {} holds {}, which is no blueprint record", id, Quoted(className))};
        CheckLength(id, length);

        ArrayData& data = _arrays.emplace(id, ArrayData{*kind, {}, {}, {}}).first->second;
        const auto n = static_cast<size_t>(length);
        for (size_t i = 0; i < n; ++i) {
            const ClassLayout layout = ClassHeader(NextRecord(), *kind);
            if (*kind == ClassKind::Plank) data.planks.push_back(Plank(layout));
            else if (*kind == ClassKind::Part) data.parts.push_back(Part(layout, data.parts));
            else data.ropes.push_back(Rope(layout));
        }
        return id;
    }

    // An array's claimed length, checked before anything is reserved: against the records a blueprint may hold
    // and against the bytes left, which must hold at least the smallest record for each element.
    void CheckLength(int32_t id, int32_t length) {
        if (length < 0) throw Refusal{fmt::format("array {} claims {} elements", id, length)};
        const auto n = static_cast<size_t>(length);
        if (n > BlueprintCodec::kMaxRecords - _records)
            throw Refusal{fmt::format("the file claims {} records in one array; a blueprint holds at most {}", n,
                                      BlueprintCodec::kMaxRecords)};
        if (n > _in.left() / kMinElementBytes)
            throw Refusal{fmt::format("array {} claims {} elements, more than the {} bytes left could hold", id, n,
                                      _in.left())};
        _records += n;
    }

    // The Blueprint record; the only class record that stands on its own.
    void TopLevelClass(uint8_t type) {
        const size_t at = _in.offset() - 1;
        // A look ahead at the id and, in a full record, the class name, so a stray record of another class is
        // named as such.
        ByteReader ahead = _in;
        const int32_t id = ahead.I32("a class record");
        if (type == kClassWithMembersAndTypes) {
            const std::optional<ClassKind> kind = KindOf(ahead.Text("a class name"));
            if (kind && *kind != ClassKind::Blueprint)
                throw Refusal{fmt::format("a {} stands outside any array (byte {})", ShortName(*kind), at)};
        }
        if (_blueprintId) throw Refusal{fmt::format("a second blueprint starts at byte {}", at)};
        const ClassLayout layout = ClassHeader(type, ClassKind::Blueprint);
        _blueprintId = id;
        for (uint8_t i = 0; i < layout.count; ++i) {
            const size_t memberAt = _in.offset();
            const uint8_t value = NextRecord();
            const std::string_view member = Definition(ClassKind::Blueprint).members[layout.defIndex[i]].name;
            if (value == kMemberReference) _rootArrays[layout.defIndex[i]] = _in.I32("a reference");
            else if (value == kBinaryArray) _rootArrays[layout.defIndex[i]] = Array();
            else if (value == kObjectNull) throw Refusal{fmt::format("the blueprint has no {} array", member)};
            else
                throw Refusal{fmt::format("the blueprint's {} is no array (record type {} at byte {})", member, value,
                                          memberAt)};
        }
    }

    BlueprintRecords::Blueprint Assemble() {
        if (!_blueprintId) throw Refusal{"the file holds no blueprint"};
        if (*_blueprintId != _rootId) throw Refusal{"the file's root object is not its blueprint"};
        for (const PendingName& p : _pendingNames) {
            auto it = _strings.find(p.stringId);
            if (it == _strings.end())
                throw Refusal{fmt::format("a template name refers to object {}, which is no string of the file",
                                          p.stringId)};
            (*p.parts)[p.index].TemplateName = it->second;
        }
        BlueprintRecords::Blueprint out;
        for (size_t j = 0; j < 3; ++j) {
            const std::string_view member = Definition(ClassKind::Blueprint).members[j].name;
            auto it = _arrays.find(_rootArrays[j]);
            if (it == _arrays.end())
                throw Refusal{fmt::format("the blueprint's {} refers to object {}, which is no array of the file",
                                          member, _rootArrays[j])};
            if (it->second.element != kArrayElements[j])
                throw Refusal{fmt::format("the blueprint's {} refers to an array of {}", member,
                                          ShortName(it->second.element))};
            if (j == 0) out.BlueprintPlanks = std::move(it->second.planks);
            if (j == 1) out.BlueprintParts = std::move(it->second.parts);
            if (j == 2) out.BlueprintRopes = std::move(it->second.ropes);
        }
        return out;
    }

    ByteReader _in;
    int32_t _rootId = 0;
    std::optional<int32_t> _blueprintId;
    std::array<int32_t, 3> _rootArrays{};
    std::unordered_set<int32_t> _libraries;
    std::unordered_set<int32_t> _ids;
    std::unordered_map<int32_t, ClassLayout> _layouts;
    std::unordered_map<int32_t, std::string> _strings;
    std::unordered_map<int32_t, ArrayData> _arrays;
    std::vector<PendingName> _pendingNames;
    size_t _records = 0;
};

}  // namespace

bool BlueprintCodec::Read(const uint8_t* data, size_t size, Blueprint& out, std::string& error) {
    if (size > kMaxFileBytes) {
        error = fmt::format("the file is {} bytes long; a blueprint file is at most {}", size, kMaxFileBytes);
        return false;
    }
    try {
        out = GraphReader(data, size).Read();
        return true;
    } catch (const Refusal& refusal) {
        error = refusal.reason;
        return false;
    }
}

}  // namespace Korvane
