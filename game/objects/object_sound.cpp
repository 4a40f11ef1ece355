// ObjectSound: its place, the frame (the silent states, the removal day,
// the first play, the volume by distance) and the record.
#include "objects/object_sound.h"

#include <cmath>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "frame/story_screen.h"
#include "game/param.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/player.h"

using namespace MV;

namespace {
constexpr Flt OS_RESUME_DELAY = 1, OS_FIRST_PLAY = 2, OS_VOLUME_STEP = 0.25f;
} // namespace

void ObjectSound::create(Game::ObjParams& p) {
  _matrix.pos = p.matrixFinal().pos;
  if (const Param* v = p.findParam("sound")) soundFile = v->asText();
  if (const Param* v = p.findParam("name")) name = v->asText();
  if (const Param* v = p.findParam("delDay")) removalDay = v->asInt();
  range = p.scale();
}

// Without a player the camera stands in as well, so the distance can be had before one exists.
Flt ObjectSound::viewerDistance() {
  CameraControl& cam = GetCameraControl();
  Player*        p = GetPlayer();
  if (cam.cinematic || GetCutsceneDirector().running() || !p) return Dist(pos(), cam.viewCam.matrix.pos);
  return Dist(pos(), p->pos());
}

Bool ObjectSound::play(Flt volume) {
  return sound.play(soundFile, pos(), range, true, volume, VOLUME_GROUP(0));
}

Bool ObjectSound::update() {
  const StoryScreen& story = GetStoryScreen();
  if (GetGameGlobals().loading || story.titleShown || story.narrationRunning) {
    // Set again on every such frame, so the one second counts from the last of them.
    startDelay = OS_RESUME_DELAY;
    return true;
  }
  startDelay -= Time.d();
  if (startDelay > 0) return true;
  // The test for -1 is needed: day 0 and each later day would pass the comparison with -1 and
  // remove the sound at once.
  if (removalDay != -1 && GetWorldTime().day >= removalDay) return false;
  if (!started && Time.time() > OS_FIRST_PLAY) {
    // A failed first play still sets started, so the notice comes once. Full volume holds only
    // until the next distance check, which can follow in this same update because checkTimer also
    // runs before the start.
    if (!play(1)) GetStoryScreen().showNotice(u"Unable to play sound.");
    started = true;
  }
  // Only once started: the first play waits for the game's first 2 s.
  checkTimer += Time.d();
  if (started && checkTimer > OS_VOLUME_STEP) {
    checkTimer = 0;
    const Flt d = viewerDistance();
    if (d > range) {
      // Out of range the sound is stopped, not just muted; the playing() test below starts it
      // again once the viewer is back.
      sound.volume(0).stop();
    } else {
      // With a range of 20 and a distance of 5 the volume is 15 / 20 = 0.75, reaching 0 at the
      // edge. The guard covers a range of 0 with the viewer exactly on the spot, which would
      // divide 0 by 0.
      const Flt v = range > 0 ? (range - d) / range : 0;
      if (!sound.playing()) play(v);
      sound.volume(v);
    }
  }
  sound.pos(pos());
  return true;
}

Bool ObjectSound::save(File& f) {
  if (!Game::Static::save(f)) return false;
  f.putStr(soundFile());
  f.putStr(name());
  f.putFlt(range);
  f.putInt(removalDay);
  return f.writeOK();
}

Bool ObjectSound::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Str file, n;
  Flt r;
  Int day;
  // The order must match save: file, name, range, day. The locals keep the object's own fields
  // unchanged when the record ends early.
  if (!GetWholeStr(f, file) || !GetWholeStr(f, n) || !f.get(&r, 4) || !f.get(&day, 4)) return false;
  // The volume divides by the range: a damaged one would make it NaN.
  if (!std::isfinite(r)) return false;
  soundFile = file;
  name = n;
  range = r;
  removalDay = day;
  _matrix.pos = matrix().pos;
  return true;
}
