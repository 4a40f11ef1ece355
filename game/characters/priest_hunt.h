// PriestHunt: what the two priests' scripts (Priest01, PriestExtra) share -
// their set-up, the wait before the hunt, the reaction to the combustion
// power, the chase with a line when close, the fire ball's contact, the
// heartbeat that drains the player's power energy, the catch, and the
// ragdoll of a death or a blow. The priests hunt only in the final scene
// and the extra levels (game modes 3 and 4).
#pragma once
#include "base/types.h"

struct EnemyManager;
namespace MV {
struct Vec;
}

namespace PriestHunt {
constexpr MV::Flt WALK_SPEED = 3.5f, RUSH_SPEED = 4; // his usual pace, and while a fire ball flies
constexpr MV::Flt START_WAIT = 90;                   // seconds before the hunt begins by itself
constexpr MV::Flt STEP = 0.1f;                       // one script step's share of a second
constexpr MV::Flt TALK_RANGE = 2, HEART_RANGE = 3, CATCH_RANGE = 2;
constexpr MV::Flt FIRE_DAMAGE = 20;
constexpr MV::Int FIRE_POINTS = 25;                  // an extra priest's score each frame in the fire
constexpr MV::Int STATE_DYING = 21, STATE_CUTSCENE = 23, STATE_BURNING = 24;
constexpr MV::CChar8* HEARTBEAT = "Sound/heartbeat.wav";

// The final scene or an extra level.
MV::Bool HuntingMode();
// The set-up both scripts begin with: not walking by its own move flag, his
// pace, stopped (state 2) and idle, awake at night, in play, never spotting.
void Setup(EnemyManager& e);
// One step of the wait: true once the hunt has begun in an earlier step.
// The step that begins it (a movement input, the use input pushed, or the
// wait's end) answers false.
MV::Bool WaitOver(MV::Bool& started, MV::Flt& waitTime);
// A fire ball in flight sends him after the player at a faster pace (or a
// step aside when no path leads there); its explosion ends that rush.
void CombustionReaction(EnemyManager& e);
// While no movement action runs: after the player when farther than 2,
// else (not burning or dying) a line of `category` from 1 to `lastLine`,
// facing him. Nothing while he talks.
void Chase(EnemyManager& e, MV::Int category, MV::Int lastLine);
// The fire ball touches his body: burnt by 20 pushed back along his facing;
// true on such a frame.
MV::Bool FireContact(EnemyManager& e);
// Within 3 and standing, stopped or acting: the power energy drains, and a
// heartbeat with a radial blur sounds after the whole second `heartbeatTime`
// (the next one the distance later, so it quickens as he nears).
void Heartbeat(EnemyManager& e, MV::Int& heartbeatTime);
// The power energy spent and the player within 2: he takes the player down
// (unless the take-down's view shows already) with his action 1 held; true
// when he did.
MV::Bool Catch(EnemyManager& e);
// His body falls as a ragdoll from the pose he is in.
void Ragdoll(EnemyManager& e);
} // namespace PriestHunt
