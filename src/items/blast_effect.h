#pragma once
// What a blast's effect object does once it is shown: the flash (and the pale ring of the shock wave) flares and
// fades, chunks of debris fly out, and what carries stains near the centre gets a scorch mark. The fire and the
// smoke are the effect's own particle emitters.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace Korvane {

// A bright sprite that swells and fades over a moment.
class BlastFlash : public engine::Component {
public:
    float duration = 0.25f;    // seconds of game time to fade out
    float startScale = 1;      // local scale at the first frame
    float endScale = 2;        // and at the end
    float fadePower = 1.5f;    // above 1 the flash goes dim early and lingers faint
    bool spared = false;       // left out when many blasts go off together (the wide light, the shock ring)

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::SpriteRenderer> _sprite;
    float _alpha = 1;
    float _time = 0;
};

// On the effect's root, when the effect is shown: it stands upright, so the fire and smoke rise from the ground
// whichever way the explosive lay. And many blasts going off in the same frame (a chain of mines) share the look of
// one big blast: the first few show their whole effect, the rest their core flash with a quarter of their fire and
// smoke, so the screen is as full of fire as it can be without drawing thousands of puffs over each other.
class BlastEffect : public engine::Component {
public:
    static constexpr int kWholeBlastsPerFrame = 6;

protected:
    void Awake() override;   // the effect has just been shown
};

// Throws chunks of debris out of the blast (copies of its templates, on the "Garbage" layer, which shrink away as
// debris does). Every blast shares one allowance of flying chunks, so a chain of a hundred mines throws a few
// dozen, not a thousand.
class BlastDebris : public engine::Component {
public:
    static constexpr int kMaxLiveChunks = 48;
    std::vector<engine::Ref<engine::GameObject>> _chunks;   // templates, picked at random
    int count = 6;
    float minSpeed = 5, maxSpeed = 13;     // units per second, mostly upward and outward
    float spin = 900;                      // degrees per second, either way

    // Chunks thrown by any blast that are still in the scene.
    static int LiveChunks();

protected:
    void Start() override;
};

// Leaves a scorch mark, at the point nearest the centre, on the few things nearest the blast (within `radius`) that
// carry stains. All blasts share an allowance of marks per frame: a chain of a hundred mines scorches its row over
// a few frames of its fireballs instead of stalling the one frame it goes off in.
class ScorchMarks : public engine::Component {
public:
    static constexpr int kMarksPerFrame = 24;
    std::vector<engine::Ref<engine::GameObject>> _scorches;   // stain templates, picked at random
    float radius = 1.6f;
    int maxMarks = 3;          // things marked by one blast, nearest first

    bool done() const { return _done; }

protected:
    void Update() override;   // marks once, as soon as the frame's allowance has room

private:
    bool _done = false;
};

}  // namespace Korvane
