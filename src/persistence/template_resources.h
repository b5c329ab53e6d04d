#pragma once
// The game's resources: the templates a blueprint may name, loaded by their names. They are the templates the
// player can place (the spawn panel's catalogue, which content hands over as the list of names), so a hand-edited
// or foreign blueprint can re-create only what a player could have placed, and never an internal template such as
// a stain, a particle effect or a piece of the interface.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace Korvane {

class TemplateResources {
public:
    // Where the names come from; asked at every load, so templates added after start-up count too.
    using Catalogue = std::function<std::vector<std::string>()>;
    static void SetCatalogue(Catalogue names);

    // The template called `name`, or null when no resource carries that name (or its template is not made).
    static engine::GameObject* Load(std::string_view name);
    static std::vector<std::string> Names();

private:
    static inline Catalogue _catalogue;
};

}  // namespace Korvane
