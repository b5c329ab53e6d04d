/*
 * Keeps the table of sorting layers and their back-to-front order. A layer's id is its index in
 * names and never moves; order lists ids by draw position, and value is the inverse used for quick
 * lookups. Changes to order must be followed by Revalue, so that GetLayerValue agrees with it.
 */
#include "platform/render/sorting_layers.h"
#include <algorithm>
#include <set>

namespace engine {

namespace {
struct Registry {
    std::vector<std::string> names{"Default", "BackWeapon", "FrontWeapon"};   // by id
    std::vector<int> order{0, 1, 2};                                           // ids back to front
    std::vector<int> value{0, 1, 2};                                           // id -> position
    void Revalue() {
        // Inverts order: {2, 0, 1} gives value[2] = 0, value[0] = 1 and value[1] = 2.
        value.assign(names.size(), 0);
        for (size_t i = 0; i < order.size(); ++i) value[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

int SortingLayers::NameToID(std::string_view name) {
    auto& n = R().names;
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& SortingLayers::IDToName(int id) {
    static const std::string none;
    return IsValid(id) ? R().names[static_cast<size_t>(id)] : none;
}

bool SortingLayers::IsValid(int id) { return id >= 0 && id < static_cast<int>(R().names.size()); }

int SortingLayers::Add(const std::string& name) {
    int id = NameToID(name);
    if (id >= 0) return id;
    auto& r = R();
    if (static_cast<int>(r.names.size()) >= kMaxLayers) return -1;
    r.names.push_back(name);
    id = static_cast<int>(r.names.size()) - 1;
    r.order.push_back(id);
    // Also grows value to cover the new id, which GetLayerValue would otherwise index past the
    // end.
    r.Revalue();
    return id;
}

int SortingLayers::GetLayerValue(int id) {
    auto& r = R();
    // Falls back to wherever "Default" now stands, which need not be position 0 after SetOrder.
    if (!IsValid(id)) id = 0;
    return r.value[static_cast<size_t>(id)];
}

bool SortingLayers::SetOrder(const std::vector<std::string>& backToFront) {
    std::set<std::string> seen(backToFront.begin(), backToFront.end());
    // A set drops duplicates, so a smaller size means a name was repeated.
    if (seen.size() != backToFront.size()) return false;
    if (static_cast<int>(R().names.size() + backToFront.size()) > kMaxLayers * 2) return false;
    std::vector<int> listed;
    for (const auto& n : backToFront) {
        int id = Add(n);
        if (id < 0) return false;
        listed.push_back(id);
    }
    auto& r = R();
    std::vector<int> order = listed;
    // Layers not listed follow in their present order: with {0, 1, 2}, listing "FrontWeapon" and
    // "Default" gives {2, 0, 1}.
    for (int id : r.order)
        if (std::find(listed.begin(), listed.end(), id) == listed.end()) order.push_back(id);
    r.order = std::move(order);
    r.Revalue();
    return true;
}

std::vector<std::string> SortingLayers::NamesInOrder() {
    std::vector<std::string> out;
    for (int id : R().order) out.push_back(R().names[static_cast<size_t>(id)]);
    return out;
}

int SortingLayers::count() { return static_cast<int>(R().names.size()); }

}  // namespace engine
