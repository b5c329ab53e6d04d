#pragma once
// The blueprints tool's texts in both interface languages, and the panel's messages with their blanks filled.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Korvane {

class BlueprintsTexts {
public:
    // Adds the tool's rows to the text tables (once; later calls do nothing).
    static void Add();
    // The text of `key` with "{0}", "{1}", … replaced by the values as they are (a name with braces in it stays
    // as typed).
    static std::string Say(std::string_view key, std::initializer_list<std::string_view> values = {});
};

}  // namespace Korvane
