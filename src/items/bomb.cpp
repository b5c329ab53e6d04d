/*
 * Keeps the bomb marked for explode requests from Awake until OnDestroy, and hands its one
 * explosion to a mine instantiated on the spot.
 */
#include "items/bomb.h"
#include "items/blast.h"
#include "items/mine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace Korvane {

void Bomb::Awake() {
    ExplodeRequest::Mark(gameObject());
    if (!Mine) engine::Log::Warning("{}: the template has no mine to explode with; it is a dud", gameObject().name());
}

void Bomb::OnDestroy() { ExplodeRequest::Unmark(gameObject()); }

void Bomb::Explode() {
    if (_isExploaded) return;
    // Set before the mine goes off, because the bomb is still marked and its own mine's blast
    // could ask it to explode again. It stays set on a dud, so later calls return early.
    _isExploaded = true;
    engine::GameObject* charge = Mine.get();
    if (!charge) return;   // a dud stays where it is (the log said so when it was made)
    engine::GameObject* copy = engine::Instantiate(*charge, transform().position(), transform().rotation());
    if (Korvane::Mine* mine = copy->GetComponentInChildren<Korvane::Mine>()) mine->Explode();
    else {
        engine::Log::Warning("{}: its mine template {} holds no mine; it is a dud", gameObject().name(), charge->name());
        engine::Destroy(copy);
        return;
    }
    engine::Destroy(&gameObject());
}

}  // namespace Korvane
