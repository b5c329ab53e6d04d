#pragma once
// Named sorting layers in a fixed back-to-front order. "Default" (id 0), "BackWeapon" and "FrontWeapon" exist from
// the start, in that order; a scene adds its own on top or places them with SetOrder. Ids never change once given.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    static int NameToID(std::string_view name);             // -1 when unknown
    static const std::string& IDToName(int id);             // "" when unknown
    static bool IsValid(int id);
    // The layer's id, adding it in front of all others (drawn last) when it is new.
    static int Add(const std::string& name);
    // Position of the layer in the draw order: 0 is drawn first. Unknown ids count as "Default".
    static int GetLayerValue(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValue(NameToID(name)); }
    // Reorders the named layers back to front; names not listed keep their relative order after the listed ones,
    // unknown names are added. Returns false (and changes nothing) if a name repeats.
    static bool SetOrder(const std::vector<std::string>& backToFront);
    static std::vector<std::string> NamesInOrder();
    static int count();
    static constexpr int kMaxLayers = 64;
};

}  // namespace engine
