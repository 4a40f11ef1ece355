// A character posed for a cutscene (state 23): placed and facing, its body
// and face animations, and the cutscene's sound tracks when the data has
// them.
#include "characters/enemy_manager.h"

#include "animation/animation.h"
#include "base/path.h"
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"

using namespace MV;

namespace {
// The path without ".anim".
Str AnimStem(const Str& animation) {
  Str s = animation;
  return s.clip(s.length() - 5);
}
} // namespace

Str EnemyManager::CutsceneFaceAnim(const Str& animation) { return AnimStem(animation) + "_face.anim"; }

// The file's own name: scenes also pose actors with animations outside
// "Anim/cutscenes/" (a character's own death), whose tracks are named after
// the file alone.
Str EnemyManager::CutsceneSoundName(const Str& animation) { return GetBase(AnimStem(animation)); }

void EnemyManager::playCutsceneAnim(const Vec& position, const Vec& lookAt, const Str& animation) {
  // 1.
  actionBreak();
  if (inactive) setInactive(false);
  // 2.
  ctrl.actor.kinematic(true);
  teleport(position);
  faceTowards(lookAt);
  // 3.
  const Str face = CutsceneFaceAnim(animation);
  if (Animations.get(face)) bindMotion(faceMotion, face);
  else faceMotion.clear();
  // 4.
  bindMotion(mainMotion, animation);
  // 5.
  const Str sound = CutsceneSoundName(animation), base = Str("Sound/cutscenes/") + sound;
  if (FExist(base + "_music.wav") || FExist(base + "_sfx.wav")) GetCutsceneDirector().playSounds(sound);
  // 6.
  // Posed again within a scene, it keeps the state it had before the first
  // pose: remembering the cutscene state would hold it posed once the scene
  // is over.
  cutscenePos = position;
  if (state != STATE_CUTSCENE) prevState = state;
  state = STATE_CUTSCENE;
  cutsceneActor = true;
}
