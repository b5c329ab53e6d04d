/*
 * Resolves a name to its template only after finding it in the installed catalogue; with no
 * catalogue set, the list is empty and loading gives null.
 */
#include "persistence/template_resources.h"
#include "platform/scene/templates.h"

namespace Korvane {

void TemplateResources::SetCatalogue(Catalogue names) { _catalogue = std::move(names); }

std::vector<std::string> TemplateResources::Names() { return _catalogue ? _catalogue() : std::vector<std::string>{}; }

engine::GameObject* TemplateResources::Load(std::string_view name) {
    for (const std::string& known : Names())
        if (known == name) return engine::Templates::Find(known);
    return nullptr;
}

}  // namespace Korvane
