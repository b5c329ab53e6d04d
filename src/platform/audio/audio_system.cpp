/*
 * Gives playing sounds their slots by priority and ties the mixer, the output device and the
 * stream feeder to the frame loop. Open builds the mixer and adds two hooks: one runs Update,
 * which collects finished sounds and then sends gains, and the other turns frame time into Render
 * calls while the null device is in use. A slot goes from Claim, through Detach or the sound's own
 * end, to Collect, which recycles it once the mixer reports that playing done. The lists and
 * priority counts here are plain data without locks; what the mixer shares with them goes through
 * atomics in its slots.
 */
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_core.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
constexpr int kRate = 48000;
constexpr double kMaxFramesPerMix = kRate;  // a stalled frame mixes at most one second
// While streams play, the null device feeds them before each stretch of this many frames it mixes (a whole number
// of the mixer's blocks, so the mix comes out as if made at once).
constexpr int kFeedFrames = detail::StreamBuffer::kBlockFrames;
}  // namespace

AudioCore& AudioCore::Get() {
    static AudioCore core;
    return core;
}

AudioCore::~AudioCore() {
    // At exit nobody closes the system: the audio thread and the feeder stop before what they read goes.
    if (device == AudioSystem::Device::Sdl) detail::CloseSdlDevice();
    feeder.Stop();
}

void AudioCore::EnsureOpen() {
    // Only None leads to Open, so after a fallback to the null device a later sound does not try
    // the SDL device again.
    if (device == AudioSystem::Device::None) AudioSystem::Open();
}

// A higher number means a less important sound. With every sound slot full and the least important
// sound at 200, a start at 128 finds that one and may go on, while a start at 200 looks only at
// 201 to 255, finds nothing and is turned away: equals do not replace each other.
bool AudioCore::TurnsAway(int priority) const {
    if (sounds >= AudioSystem::kMaxSounds) {
        for (int p = 255; p > priority; --p)
            if (soundsAtPriority[p] > 0) return false;   // that one would give way
        return true;
    }
    // The mixer has not let go of enough stopped sounds yet.
    return freeSlots.empty() && mixer && mixer->slotCount.load(std::memory_order_relaxed) >= detail::kMaxSlots;
}

// Returns a slot index, or -1 after counting the refusal. The priority indexes soundsAtPriority,
// so it must lie in 0..255, and the mixer must exist. The slot comes back without an owner being
// set here; until it has one, Detach, SetPriority and PushPositions pass it over.
int AudioCore::Claim(int priority) {
    if (TurnsAway(priority)) {
        ++refused;
        return -1;
    }
    if (sounds >= AudioSystem::kMaxSounds) {
        // Every sound slot holds a sound: the least important one gives way, and only to a more important one;
        // among the least important, the newest goes.
        int least = 255;
        while (soundsAtPriority[least] == 0) --least;
        int victim = -1;
        uint64_t newest = 0;
        for (int s : live) {
            const MainSlot& m = slots[static_cast<size_t>(s)];
            // The live list also holds detached slots that the mixer is still finishing; they have
            // no owner and no longer count as sounds, so they cannot give way.
            if (!m.owner || m.priority != least) continue;
            uint64_t order = mixer->slots[s].order.load(std::memory_order_relaxed);
            if (victim < 0 || order > newest) {
                victim = s;
                newest = order;
            }
        }
        if (victim < 0) {
            ++refused;
            return -1;
        }
        slots[static_cast<size_t>(victim)].owner->Stop();
    }
    // The new sound does not take over the victim's slot directly, since the mixer may still be
    // reading it. It gets a recycled slot, or one more from the mixer's range.
    int slot = -1;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        int count = mixer->slotCount.load(std::memory_order_relaxed);
        if (count >= detail::kMaxSlots) {
            ++refused;  // the mixer has not let go of enough stopped sounds yet
            return -1;
        }
        slot = count;
        // slotCount only grows here, so it marks the highest slot handed out since the mixer was
        // built; slots below it are either live or in freeSlots.
        mixer->slotCount.store(count + 1, std::memory_order_release);
    }
    MainSlot& m = slots[static_cast<size_t>(slot)];
    m.taken = true;
    m.priority = priority;
    live.push_back(slot);
    ++sounds;
    ++soundsAtPriority[priority];
    return slot;
}

// The sound stops counting at once, which makes room under kMaxSounds, but its slot stays in live
// until Collect sees that the mixer is done. A second call finds no owner and changes nothing, so
// the counts drop once.
void AudioCore::Detach(int slot) {
    MainSlot& m = slots[static_cast<size_t>(slot)];
    if (!m.owner) return;
    m.owner = nullptr;
    --sounds;
    --soundsAtPriority[m.priority];
    mixer->slots[slot].want.store(detail::kWantStop, std::memory_order_release);
}

void AudioCore::SetPriority(int slot, int priority) {
    MainSlot& m = slots[static_cast<size_t>(slot)];
    if (!m.owner) return;
    // The old priority's count must drop before m.priority is overwritten, or the counts would no
    // longer match the sounds that Claim searches for.
    --soundsAtPriority[m.priority];
    m.priority = priority;
    ++soundsAtPriority[priority];
}

void AudioCore::Collect() {
    if (!mixer) return;
    for (size_t i = 0; i < live.size();) {
        int s = live[i];
        MainSlot& m = slots[static_cast<size_t>(s)];
        // The serial names one playing, so a done mark left by an earlier playing with another
        // serial does not end this one. The acquire load comes before the clip and stream are
        // released below.
        bool done = mixer->slots[s].doneSerial.load(std::memory_order_acquire) == m.serial;
        if (!done) {
            ++i;
            continue;
        }
        if (m.owner) {
            AudioSource* owner = m.owner;
            // Owner and counts are settled before Finished runs, so a Detach of this slot from
            // inside that call returns early and does not count the sound down twice.
            m.owner = nullptr;
            --sounds;
            --soundsAtPriority[m.priority];
            owner->Finished();
        }
        m.clip = {};
        if (m.stream) {
            // The mixer slot's raw pointer is cleared before the reference that keeps the buffer
            // alive is dropped. Remove also marks the stream dropped, so a maker at work can give
            // up.
            mixer->slots[s].stream.store(nullptr, std::memory_order_relaxed);
            feeder.Remove(m.stream.get());
            m.stream.reset();
        }
        m.taken = false;
        freeSlots.push_back(s);
        // The last entry fills the gap, and i stays put so that the moved entry is checked next.
        live[i] = live.back();
        live.pop_back();
    }
}

void AudioCore::PushPositions() {
    if (!mixer) return;
    AudioListener* listener = AudioListener::current();
    Vector2 at = listener ? Vector2(listener->transform().position()) : Vector2{};
    const size_t count = live.size();
    for (size_t i = 0; i < count; ++i) {
        int s = live[i];
        const MainSlot& m = slots[static_cast<size_t>(s)];
        // A detached sound keeps the gains it was last sent while the mixer brings it to its end.
        if (!m.owner) continue;
        float l, r;
        m.owner->ComputeGains(listener != nullptr, at, l, r);
        mixer->slots[s].gainL.store(l, std::memory_order_relaxed);
        mixer->slots[s].gainR.store(r, std::memory_order_relaxed);
    }
}

// ---- AudioSystem ----

bool AudioSystem::Open(bool forceNull) {
    AudioCore& core = AudioCore::Get();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    bool wantNull = forceNull || Application::isHeadless() || (driver && std::strcmp(driver, "dummy") == 0);
    Device wanted = wantNull ? Device::Null : Device::Sdl;
    // A fallback leaves the device at Null, so a later Open that wants SDL does not return here:
    // it closes the null device, ending its sounds, and tries again.
    if (core.device == wanted) return true;
    if (core.device != Device::None) Close();

    core.mixer = std::make_unique<detail::VoiceMixer>(kRate);
    core.freeSlots.clear();
    core.freeSlots.reserve(detail::kMaxSlots);
    core.live.clear();
    core.live.reserve(detail::kMaxSlots);
    core.sounds = 0;
    std::fill(std::begin(core.soundsAtPriority), std::end(core.soundsAtPriority), 0);
    core.pendingFrames = 0;
    AudioMixer::effects().Push();
    AudioMixer::ambient().Push();
    AudioMixer::ui().Push();
    core.device = Device::Null;
    if (wanted == Device::Sdl) {
        std::string error;
        if (detail::OpenSdlDevice(core.mixer.get(), kRate, error)) {
            core.device = Device::Sdl;
            // Only the SDL device gets a feeder thread. With the null device Render feeds the
            // streams itself, which keeps the feeding side to one thread at a time.
            core.feeder.StartThread();
        } else
            Log::Warning("no audio device ({}); sounds are mixed and dropped", error);
    }
    core.updateHook = FrameLoop::AddHook(Stage::UpdateAudio, [] { AudioSystem::Update(); });
    core.mixHook = FrameLoop::AddHook(Stage::MixAudio, [] {
        AudioCore& c = AudioCore::Get();
        if (c.device != Device::Null || !c.autoMix) return;
        // The fraction of a frame is carried over so that rounding loses no time: at 144 updates a
        // second each asks for 333.33 frames, so two mixes of 333 are followed by one of 334.
        c.pendingFrames += std::min(static_cast<double>(Time::unscaledDeltaTime()) * kRate, kMaxFramesPerMix);
        int frames = static_cast<int>(c.pendingFrames);
        c.pendingFrames -= frames;
        if (frames > 0) AudioSystem::Render(frames);
    });
    return true;
}

void AudioSystem::Close() {
    AudioCore& core = AudioCore::Get();
    if (core.device == Device::None) return;
    // The device stops first and the feeder next, because both may still be using the mixer's
    // streams; only then can the slots be cleared and the mixer destroyed.
    if (core.device == Device::Sdl) detail::CloseSdlDevice();
    core.feeder.Stop();
    FrameLoop::RemoveHook(core.updateHook);
    FrameLoop::RemoveHook(core.mixHook);
    core.updateHook = core.mixHook = -1;
    // Nothing mixes any more: every sound is over and every slot is free.
    for (int s : core.live) {
        AudioCore::MainSlot& m = core.slots[static_cast<size_t>(s)];
        // The owner is read before the slot is wiped and told afterwards, so Finished finds the
        // slot already empty.
        AudioSource* owner = m.owner;
        m = {};
        if (owner) owner->Finished();
    }
    core.live.clear();
    core.freeSlots.clear();
    core.sounds = 0;
    std::fill(std::begin(core.soundsAtPriority), std::end(core.soundsAtPriority), 0);
    core.mixer.reset();
    core.device = Device::None;
}

AudioSystem::Device AudioSystem::device() { return AudioCore::Get().device; }

bool AudioSystem::HasRoomFor(int priority) {
    // Clamped because TurnsAway walks a table of priorities down to this value; a negative one
    // would run off its start.
    return !AudioCore::Get().TurnsAway(std::clamp(priority, 0, 255));
}
int AudioSystem::sampleRate() { return kRate; }

void AudioSystem::Update() {
    AudioCore& core = AudioCore::Get();
    // Collecting first spares finished sounds the gain computation.
    core.Collect();
    core.PushPositions();
}

void AudioSystem::SetAutoMix(bool on) {
    AudioCore::Get().autoMix = on;
    // Cleared either way, so a fraction left from before the switch is not mixed later.
    AudioCore::Get().pendingFrames = 0;
}

bool AudioSystem::Render(int frames) {
    AudioCore& core = AudioCore::Get();
    if (core.device != Device::Null || frames <= 0) return false;
    core.PushPositions();
    const bool streaming = !core.feeder.empty();
    for (int done = 0; done < frames;) {
        // With streams, 10000 frames are mixed as 4096, 4096 and 1808; without any, in one go.
        const int n = streaming ? std::min(frames - done, kFeedFrames) : frames - done;
        if (streaming) {
            // Must come before FeedNow: Feed leaves a jumped stream alone until the mixer has
            // taken up its new run, so the other order would leave this stretch without its
            // samples.
            core.mixer->TakeUpStreams();
            core.feeder.FeedNow();
        }
        if (core.capturing) {
            core.scratch.resize(static_cast<size_t>(n) * 2);
            core.mixer->Mix(core.scratch.data(), n);
            core.capture.insert(core.capture.end(), core.scratch.begin(), core.scratch.end());
        } else {
            // Nobody keeps these samples: the sounds move on as if mixed, and nothing is summed.
            core.mixer->KeepTime(n);
        }
        done += n;
    }
    core.Collect();
    return true;
}

void AudioSystem::StartCapture() {
    AudioCore& core = AudioCore::Get();
    core.capture.clear();
    core.capturing = true;
}

void AudioSystem::StopCapture() { AudioCore::Get().capturing = false; }

// This is the buffer itself, not a copy: StartCapture empties it and Render appends to it while
// capturing, so pointers into it may not outlast those calls.
const std::vector<float>& AudioSystem::captured() { return AudioCore::Get().capture; }

bool AudioSystem::WriteCapture(const std::string& path, std::string* error) {
    return WriteWavFile(path, captured(), 2, kRate, WavFormat::Float32, error);
}

AudioSystem::Stats AudioSystem::stats() {
    AudioCore& core = AudioCore::Get();
    Stats s;
    s.sounds = core.sounds;
    s.slotsInUse = static_cast<int>(core.live.size());
    // Refusals add up across Close and Open, while the two mixer figures below belong to the
    // current mixer and read 0 when there is none.
    s.refused = core.refused;
    if (core.mixer) {
        s.audible = core.mixer->lastAudible.load(std::memory_order_relaxed);
        s.framesMixed = core.mixer->framesMixed.load(std::memory_order_relaxed);
    }
    return s;
}

}  // namespace engine
