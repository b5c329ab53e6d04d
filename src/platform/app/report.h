#pragma once
// The state report that `korvane --report FILE` writes at the end of a run: one JSON object with
//   "frame"      frames run (Time::frameCount)
//   "time"       game seconds
//   "timeScale"  the global time scale
//   "objects"    active top-level objects of the running scene: name -> count
//   "bodies"     {"awake": n, "total": n} rigid bodies in the physics world
// and one section per game subsystem, in the order they were added. A subsystem adds its section with a callback
// that fills a ReportNode, so no JSON library reaches game code:
//
//   Report::AddSection("humans", [](ReportNode& n) { n.Set("alive", alive); n.Object("blood").Set("total", b); });
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One JSON object or array being filled. Setting a key twice keeps the last value. Non-finite numbers are written
// as null.
class ReportNode {
public:
    // Objects: a value under a key, or a nested object / array (made if missing, replaced if the key held a value).
    template <class T>
    requires std::is_arithmetic_v<T>
    void Set(std::string_view key, T value) {
        if constexpr (std::is_same_v<T, bool>) SetBool(key, value);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) SetInt(key, static_cast<int64_t>(value));
        else if constexpr (std::is_integral_v<T>) SetUnsigned(key, static_cast<uint64_t>(value));
        else SetNumber(key, static_cast<double>(value));
    }
    void Set(std::string_view key, std::string_view text);
    void Set(std::string_view key, const char* text) { Set(key, std::string_view(text ? text : "")); }
    void Set(std::string_view key, const std::string& text) { Set(key, std::string_view(text)); }
    ReportNode Object(std::string_view key);
    ReportNode Array(std::string_view key);

    // Arrays: appends (a node that is not an array yet becomes one).
    template <class T>
    requires std::is_arithmetic_v<T>
    void Add(T value) {
        if constexpr (std::is_same_v<T, bool>) AddBool(value);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) AddInt(static_cast<int64_t>(value));
        else if constexpr (std::is_integral_v<T>) AddUnsigned(static_cast<uint64_t>(value));
        else AddNumber(static_cast<double>(value));
    }
    // Replaces this node with an empty list, or with one plain value (a section that is a single number).
    void AssignList();
    template <class T>
    requires std::is_arithmetic_v<T>
    void Assign(T value) {
        if constexpr (std::is_same_v<T, bool>) AssignBool(value);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) AssignInt(static_cast<int64_t>(value));
        else if constexpr (std::is_integral_v<T>) AssignUnsigned(static_cast<uint64_t>(value));
        else AssignNumber(static_cast<double>(value));
    }

    void Add(std::string_view text);
    void Add(const char* text) { Add(std::string_view(text ? text : "")); }
    void Add(const std::string& text) { Add(std::string_view(text)); }
    ReportNode AddObject();
    ReportNode AddArray();

    // Engine side: wraps a JSON value of the library the report is built with. A node names its place by its path
    // from that value, so adding a sibling (which may move the values stored beside it) never leaves it dangling.
    explicit ReportNode(void* jsonValue) : _root(jsonValue) {}

private:
    void SetBool(std::string_view key, bool v);
    void SetInt(std::string_view key, int64_t v);
    void SetUnsigned(std::string_view key, uint64_t v);
    void SetNumber(std::string_view key, double v);
    void AddBool(bool v);
    void AddInt(int64_t v);
    void AddUnsigned(uint64_t v);
    void AddNumber(double v);
    void AssignBool(bool v);
    void AssignInt(int64_t v);
    void AssignUnsigned(uint64_t v);
    void AssignNumber(double v);
    void* Value() const;
    ReportNode Child(std::string path) const;
    void* _root;
    std::string _path;   // a JSON pointer from _root ("" is the root itself)
};

class Report {
public:
    using Section = std::function<void(ReportNode& section)>;
    // Adds (or, for a name already added, replaces) a section; returns an id for RemoveSection, or 0 when the name
    // is empty or one of the report's own keys.
    static int AddSection(const std::string& name, Section fill);
    static void RemoveSection(int id);
    static bool HasSection(const std::string& name);
    static void ClearSections();

    // The report of the running state, as JSON text (indented).
    static std::string Build();
    // Writes Build() to a file; false with `error` when it cannot be written.
    static bool WriteFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
