#pragma once
// Every sound the game makes, synthesised in code: impacts, breaking bones, tearing limbs, blood, guns, reloads,
// shells, blades, grenade pins, mines, explosions, machines, ropes, planks, bandages, the interface click and the
// background music.
// Asking for a sound costs nothing: an effect is a clip made on demand (see AudioClip::OnDemand), made when first
// played (a few milliseconds), unless the thread that makes them all in the background, from the first call on,
// has made it by then, and kept as a compact 16-bit clip; a music track is a streamed clip (AudioClip::Streamed),
// made as it plays, a second ahead, so none is ever held whole. Asking whether a track is ready opens its start on
// a thread of its own (a few hundredths of a second), so it is never waited for within a frame.
//
// Names of effects (numbered families hold variants, so a random pick does not repeat one sample; a family's
// own name, "gun_pistol", answers its first variant). How hard something is hit is the volume the caller plays
// it at; the clip says what it is made of.
//   impact_soft_1..3   a body or limb thudding on something
//   impact_hard_1..3   a hard, dry hit on stone or concrete
//   impact_metal_1..3  metal clanking
//   impact_wood_1..3   wood knocking
//   impact_heavy_1..3  something big and heavy landing (a barrel, a car)
//   impact_light_1..3  a small light thing knocking (a grenade, a magazine)
//   impact_rubber_1..2 a ball bouncing
//   bone_crack_1..3    a bone snapping (played backwards when a bone heals)
//   limb_tear          a wet rip as a limb comes off
//   blood_pop          a crushed segment bursting
//   blood_splash       blood splattering
//   blood_drip_1..3    drops hitting the floor
//   gun_pistol_1..3, gun_revolver_1..3, gun_smg_1..3, gun_rifle_1..3, gun_sniper_1..3, gun_shotgun_1..3
//                      shots, from the lightest report to the heaviest
//   gun_reload         a magazine out and in, and the slide
//   gun_pump           a shotgun's pump racked
//   gun_bolt           a rifle's bolt worked
//   gun_cock           a revolver's hammer drawn back
//   shell_tink         a spent casing bouncing on the floor
//   shell_shotgun      a spent shotgun hull bouncing, duller
//   blade_hit_1..3     a blade striking something hard and ringing
//   blade_cut_1..2     a blade drawn through flesh
//   blade_stab_1..2    a point driven into a body
//   whoosh_1..2        something swung or thrown through the air
//   grenade_click      a pin pulled, a spring let go
//   mine_click         a mine's pressure plate going down
//   detonator_plunge   a detonator's plunger pushed home
//   explosion_1..3     a big low boom with a long tail
//   hammer_hit         a steel hammer head striking a body
//   saw_grind          a spinning saw blade biting in
//   engine_loop        a car's idling motor, one second that loops without a seam
//   rope_snap          a taut rope snapping
//   plank_creak        wood creaking under load
//   plank_break        a weld tearing out of wood: a short creak and a splintering crack
//   bandage_tear       cloth tearing (long and even, so any half second of it is a tear)
//   ui_click           the interface click
// Music: music_1..3, stereo, 30 to 60 seconds each.
#include "platform/audio/audio_clip.h"
#include <string>
#include <string_view>
#include <vector>

namespace Korvane {

class GameSounds {
public:
    // Starts making the effects in the background, without waiting for them. Calling it again does nothing.
    static void Generate();
    // The clip of that name; an empty clip (and a log line) for a name that does not exist.
    static engine::AudioClip Get(std::string_view name);
    static bool Has(std::string_view name);
    // The numbered variants of a family ("impact_hard" → impact_hard_1, _2, _3), or the single clip of that name.
    static std::vector<engine::AudioClip> Family(std::string_view family);
    // Every effect name, in the order listed above.
    static const std::vector<std::string>& EffectNames();
    // The music tracks, in order: streamed clips, none of them opened yet at first.
    static std::vector<engine::AudioClip> MusicTracks();
};

}  // namespace Korvane
