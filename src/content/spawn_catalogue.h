#pragma once
// What the spawn panel offers: every template the player can place, grouped in categories, each shown as a preview
// button with a rendered picture of the template and its name. A preview button's object is named after its
// template ("Human", "Crate", …), so a script can pick it by name.
//
// Adding a template is one line: a row in the catalogue table in spawn_catalogue.cpp, or a call to
// SpawnCatalogue::Add from the content that makes the template. Templates that are not registered when the panel is
// built are left out, so a row may name a template whose content has not landed yet.
#include "platform/render/render_target.h"
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class SpawnPanel;

// The panel shows the categories in this order. Weapons come last, so the building pieces stay beside the props
// that constructions are made with.
enum class SpawnCategory { Humans, Props, Explosives, Machines, Building, Weapons, Count };

struct SpawnEntry {
    SpawnCategory category;
    std::string templateName;
};

class SpawnCatalogue {
public:
    // Every entry, in the order the panel shows them (by category, then in the order added).
    static std::vector<SpawnEntry> Entries();
    static void Add(SpawnCategory category, std::string templateName);
    // The text key and the English name of a category ("Spawn/Props", "Props").
    static const char* CategoryKey(SpawnCategory category);
    static const char* CategoryName(SpawnCategory category);

    // Fills `content` (an interface element that lays its children out in a column) with one heading and one grid
    // of preview buttons per category that has a registered template; each button selects its template in
    // `panel`. Returns the number of buttons made.
    static int Build(engine::Transform& content, SpawnPanel& panel);

    // A picture of a template as the scene would draw it, framed to its drawn bounds, `pixels` square, on a clear
    // background; null when there is no drawing device or the template draws nothing.
    static engine::RenderTargetPtr RenderPreview(engine::GameObject& templateRoot, int pixels);
};

}  // namespace Korvane
