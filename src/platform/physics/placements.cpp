// Placements written back after each step, and shown between steps.
#include "platform/physics/placements.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace engine::physics_detail {

void Placements::SetInterpolation(BodyRuntime& b, Interpolation mode) {
    _interpolating += (mode != Interpolation::None) - (b.interpolation != Interpolation::None);
    b.interpolation = mode;
}

void Placements::WriteBack(const std::vector<BodyRuntime*>& bodies) {
    ++_pass;
    for (BodyRuntime* b : bodies) {
        if (!b || !b->body) continue;
        b2Body* body = b->body;
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        bool parentWritten = b->parent && b->parent->writtenPass == _pass;
        bool awake = body->IsAwake();
        bool fellAsleep = !awake && b->awakeAtWrite;
        b->awakeAtWrite = awake;
        if (!awake && !fellAsleep && !parentWritten) continue;
        b2Vec2 p = body->GetPosition();
        float a = body->GetAngle();
        b2Vec2 v = body->GetLinearVelocity();
        Transform& t = *b->xf;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(a) || !std::isfinite(v.x) ||
            !std::isfinite(v.y) || !std::isfinite(body->GetAngularVelocity())) {
            // Something fed the solver an impossible value: put the body back where it was drawn, at rest,
            // rather than let the NaN spread through its contacts.
            Vector3 tp = t.position();
            body->SetTransform(b2Vec2(tp.x, tp.y), Rad(t.rotation()));
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
            // Said once: a gravity of 3e38 sends every body out in every step.
            if (!_saidOutOfRange)
                Log::Warning("body on \"{}\" left the world's range and was put back (any more that do are put back "
                             "without a word)",
                             Printable(b->owner->gameObject().name()));
            _saidOutOfRange = true;
            continue;
        }
        t.SetWorldFromPhysics({p.x, p.y}, Deg(a));
        b->writtenPass = _pass;
        b->displayed = false;
    }
}

void Placements::RememberStart(const std::vector<BodyRuntime*>& bodies) {
    if (_interpolating == 0) return;
    for (BodyRuntime* b : bodies)
        if (b && b->interpolation != Interpolation::None && b->body) {
            b->prevPosition = b->body->GetPosition();
            b->prevAngle = b->body->GetAngle();
        }
}

void Placements::ShowInBetween(const std::vector<BodyRuntime*>& bodies) {
    // Every frame shows the same in-between placements, drawn or not: the camera follows them smoothly, and game
    // code must see the same world whether a frame is drawn (a window, a screenshot) or not (a headless run).
    if (_interpolating == 0) return;
    float dt = Time::fixedDeltaTime();
    if (!(dt > 0)) return;
    float leftover = static_cast<float>(Time::time() - Time::fixedTime());
    float alpha = std::clamp(leftover / dt, 0.0f, 1.0f);
    ++_pass;
    _anyDisplayed = false;
    for (BodyRuntime* b : bodies) {
        if (!b || !b->body) continue;
        b2Body* body = b->body;
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        Interpolation mode = b->interpolation;
        bool parentShown = b->parent && b->parent->writtenPass == _pass;
        bool own = mode != Interpolation::None && body->IsAwake();
        if (!own && !parentShown) continue;
        if (b->moves != b->movesSeen) continue;   // moved by code: the next sync takes it
        Transform& t = *b->xf;
        b2Vec2 p = body->GetPosition();
        float a = body->GetAngle();
        if (own && mode == Interpolation::Interpolate) {
            p = b->prevPosition + alpha * (p - b->prevPosition);
            a = b->prevAngle + alpha * (a - b->prevAngle);
        } else if (own) {
            p = p + leftover * body->GetLinearVelocity();
            a = a + leftover * body->GetAngularVelocity();
        }
        t.SetWorldFromPhysics({p.x, p.y}, Deg(a));
        b->writtenPass = _pass;
        b->displayed = true;
        _anyDisplayed = true;
    }
}

void Placements::RestoreShown(const std::vector<BodyRuntime*>& bodies) {
    if (!_anyDisplayed) return;
    _anyDisplayed = false;
    ++_pass;
    for (BodyRuntime* b : bodies) {
        if (!b || !b->body) continue;
        bool parentRestored = b->parent && b->parent->writtenPass == _pass;
        if (!b->displayed && !parentRestored) continue;
        b->displayed = false;
        if (b->moves != b->movesSeen) continue;
        Transform& t = *b->xf;
        b2Vec2 p = b->body->GetPosition();
        t.SetWorldFromPhysics({p.x, p.y}, Deg(b->body->GetAngle()));
        b->writtenPass = _pass;
    }
}

}  // namespace engine::physics_detail
