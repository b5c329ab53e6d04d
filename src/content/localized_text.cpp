/*
 * Ties a text component to a translation key, listening for language changes only between enable
 * and disable.
 */
#include "content/localized_text.h"
#include "platform/scene/game_object.h"
#include "platform/services/localization.h"
#include "platform/ui/text.h"

namespace Korvane {

void LocalizedText::SetKey(std::string key) {
    _key = std::move(key);
    // While the label is disabled only the key is stored; the refresh in OnEnable shows it later.
    if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::OnEnable() {
    Refresh();
    engine::Localization::OnLanguageChanged.Add(this, &LocalizedText::Refresh);
}

void LocalizedText::OnDisable() { engine::Localization::OnLanguageChanged.Remove(this, &LocalizedText::Refresh); }

void LocalizedText::Refresh() {
    if (engine::Text* text = GetComponent<engine::Text>()) text->SetText(engine::Localization::Get(_key));
}

}  // namespace Korvane
