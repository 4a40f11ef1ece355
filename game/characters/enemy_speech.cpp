// Characters speak localised lines: the voice-over from the character, the
// subtitle with the speaker's name, and the talking time that keeps it
// turned to its listener and out of other remarks. Also the voice's pause
// under the game menu and a volume that follows the player's distance.
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "ui/game_menu.h"

using namespace MV;

namespace {
constexpr Flt SPEECH_SECONDS_PER_CHARACTER = 0.75f; // the talking time of a line without its own
constexpr Flt SPEECH_VOLUME_STEP = 0.1f;            // the distance volume's update period
} // namespace

void EnemyManager::say(Int category, Int number, Flt seconds, Int to) {
  if (state == STATE_CONTROLLED || state == STATE_ORDERED || talking) return;
  GameGlobals& g = GetGameGlobals();
  if (!g.isPlayerOnFloor(FloorOfHeight(ctrl.actor.pos().y))) return;
  if (firstLine) {
    firstLine = false;
    firstLinePoint = pos() + !matrix().z;
  }
  if (to) {
    const EnemyManager* other = g.character(to);
    if (other && other->talking) return;
    if (!other) to = 0;
  }
  listener = to;
  lookAt = true;
  talking = true;
  Str text;
  GetLocalization().text(text, category, number, this);
  const Str subtitle = displayName + ": " + text;
  if (seconds > 0) {
    GetStoryScreen().showSubtitleFor(subtitle, seconds);
    talkEnd = Time.time() + seconds;
  } else {
    GetStoryScreen().showSubtitle(subtitle);
    talkEnd = Time.time() + SPEECH_SECONDS_PER_CHARACTER * Flt(text.length());
  }
}

void EnemyManager::pauseVoiceInMenu() {
  if (GetGameMenu().open) {
    if (voice.playing()) voice.pause();
  } else if (voice.time() > 0 && !voice.playing()) {
    voice.play();
  }
}

void EnemyManager::fadeSoundByDistance(Flt range, const Vec& /*pos*/, Sound& sound) {
  volumeTimer += Time.d();
  if (volumeTimer <= SPEECH_VOLUME_STEP) return;
  if (distToPlayer < range) sound.volume((range - distToPlayer) / range);
  volumeTimer = 0;
}
