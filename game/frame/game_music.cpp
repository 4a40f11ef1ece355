/*
 * Turns a situation number into a theme, a song and a cross-fade, and sends them through the
 * player pointer to the engine's music player. play() and playFor() record the situation first and
 * then pick the music; play() also weighs the world day. update() refreshes the volumes, moves
 * between situations 0, 1 and 11 through play(), and ends with the ambient sounds. load() has to
 * fill the themes before a switch can find songs in them.
 */
#include "frame/game_music.h"

#include "base/app.h"
#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "math/random.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "ui/game_menu.h"

using namespace MV;

namespace {
struct EngineMusic : GameMusicPlayer {
  void play(MusicTheme* theme, Int song) override { Music.play(theme, song); }
  // Both times get the same length, so the old song fades out while the new one fades in.
  void fade(Flt seconds) override { Music.fadeInTime = Music.fadeOutTime = seconds; }
  void shuffle(Bool on) override { Music.shuffle = on; }
};

// The song lists, in theme order; a null ends a theme. Two names carry no
// extension: they are handed over as written.
const CChar* const SONGS[GameMusic::THEMES][7] = {
    {u"Music/music_morvane_mainmenu.ogg", u"Music/vedrin_xmas_musicbox_2_vyx.ogg", u"Music/vedrin_xmas_musicbox_vyx.ogg",
     u"Music/vedrin_xmas_musicbox_slow_vyx.ogg", nullptr},
    {u"Music/music_morvane_title.ogg", nullptr},
    {u"Music/vedrin_piano_atmos_vyx.ogg", u"Music/vedrin_theme1_strings_atmos_vyx.ogg",
     u"Music/vedrin_theme1_spooky_atmos_vyx.ogg", u"Music/vedrin_theme_atomosphere_fade_vyx.ogg",
     u"Music/vedrin_piano_atmos3_vyx.ogg", u"Music/vedrin_theme1_strings_vyx", nullptr},
    {u"Music/vedrin_piano_atmos3_vyx.ogg", u"Music/vedrin_piano_atmos2_vyx.ogg", u"Music/vedrin_theme1_soft_orc_vyx.ogg",
     nullptr},
    {u"Music/music_morvane_ingame.ogg", nullptr},
    {u"Music/vedrin_theme1_strings_piano_vyx.ogg", u"Music/vedrin_theme1_solopiano_vyx.ogg",
     u"Music/vedrin_monks_vyx.ogg", nullptr},
    {u"Music/vedrin_xmas_devilsfairground_vyx.ogg", u"Music/music_morvane_ingame.ogg", u"Music/vedrinn1_vyx.ogg",
     nullptr},
    {u"Music/vedrin_theme1_spooky_atmos_vyx.ogg", u"Music/vedrinn2_vyx.ogg", u"Music/vedrin_monks_vyx.ogg", nullptr},
    {u"Music/vedrin_theme1_strings_piano_vyx.ogg", u"Music/vedrinn1_vyx.ogg", u"Music/vedrin_monks_suspense_vyx.ogg",
     nullptr},
    {u"Music/vedrin_xmas_musicbox_2_vyx.ogg", u"Music/vedrin_xmas_musicbox_vyx.ogg",
     u"Music/vedrin_xmas_musicbox_slow_vyx.ogg", u"Music/vedrin_xmas_musicbox_vyx.ogg", nullptr},
    {u"Music/vedrin_theme1_strings_vyx.ogg", u"Music/vedrin_theme1_spooky_strings_vyx.ogg", nullptr},
    {u"Music/music_morvane_death.ogg", nullptr},
    {u"Music/vedrin_theme1_fire_vyx.ogg", u"Music/vedrin_theme1_seccatto_suspense_vyx", nullptr},
    {u"Music/music_morvane_action.wav", nullptr},
    {u"Music/music_morvane_cutscene01.wav", nullptr},
    {u"Music/ambient_hell.ogg", nullptr},
    {u"Music/music_morvane_suspense.wav", nullptr},
    {u"Music/music_qor_credits.wav", nullptr},
    {u"Music/ambient_morvane_cellar.wav", nullptr},
    {nullptr},
};

// Exploring by day: the theme and the highest song drawn (-1: song 0, no draw).
struct DayMusic {
  Int day, theme, max_song;
};
// Day 5 gives theme 8 and a song from 0 to 3. A day without a row, such as 12, falls back to theme
// 4, song 0 in play().
const DayMusic EXPLORING[] = {{3, 6, 2},  {4, 7, 2},  {5, 8, 3},  {6, 9, 3},  {7, 10, 3}, {8, 5, 3},  {9, 6, 3},
                              {11, 12, -1}, {13, 4, 3}, {14, 5, 3}, {15, 6, 3}, {16, 7, 3}, {17, 8, 3}};
} // namespace

GameMusicPlayer& EngineMusicPlayer() {
  static EngineMusic player;
  return player;
}

GameMusic::GameMusic() {
  // Starting values only: update() overwrites the global and music volumes from the fields on
  // every call.
  SoundVolume.global(1);
  SoundVolume.music(0.5f);
  SoundVolume.fx(0.5f);
  SoundVolume.voice(1);
}

GameMusic& GetGameMusic() {
  static GameMusic music;
  return music;
}

void GameMusic::load() {
  // A theme that already has songs is skipped, so a second load adds no duplicates. The inner loop
  // stops at the null, which every row of SONGS must therefore keep; the longest row has six names
  // and the null in its seven places.
  for (Int t = 0; t < THEMES; t++)
    if (!themes[t].songs())
      for (Int s = 0; SONGS[t][s]; s++) themes[t] += SONGS[t][s];
}

// --- switching ------------------------------------------------------------

void GameMusic::record(Int s) {
  // Leaving situation 3 does not overwrite the previous one. Going 1, 3, 4 leaves
  // previousSituation at 1, so what ran before the menu is still known.
  if (situation != 3) previousSituation = situation;
  situation = s;
}

void GameMusic::stop() { player->play(null, -1); }

// The stop fades out the song playing; the new theme then starts with the
// cross-fade set before.
void GameMusic::start(Int theme, Int s, Bool stop_first) {
  // The fade must already be set when this runs, because the stop uses it too.
  if (stop_first) stop();
  player->play(&themes[theme], s);
}

// Drawn inclusively: a song past the theme's end is the music player's to
// resolve (it keeps the theme's current song, or picks one).
Int GameMusic::song(Int max) const { return Random(0, max); }

void GameMusic::play(Int s) {
  record(s);
  Int day = GetWorldTime().day;
  switch (s) {
    case 0: {
      player->fade(4);
      player->shuffle(true);
      // The first row for the day wins and returns at once; the start after the loop is reached
      // only by days the table lacks.
      for (const DayMusic& d : EXPLORING)
        if (d.day == day) {
          Int k = d.max_song < 0 ? 0 : song(d.max_song);
          start(d.theme, k);
          return;
        }
      start(4, 0);
    } break;
    case 1:
      player->fade(4);
      if (day == 18) start(13, 0);
      else {
        // Day 18 skips both the draw and the shuffle; the shuffle setting then stays as an earlier
        // switch left it.
        Int k = song(3);
        player->shuffle(true);
        start(2, k);
      }
      break;
    case 2: player->fade(0.5f), start(11, 0); break;
    // No stop first: the theme is handed over directly.
    case 3: player->fade(0.5f), start(0, 0, false); break;
    case 4: player->fade(0.5f), start(1, 0); break;
    case 5: player->fade(0.5f), start(day == 11 ? 12 : 13, 0); break;
    case 6: player->fade(0.5f), start(14, 0); break;
    case 7: player->fade(0.5f), start(15, 0); break;
    case 8: player->fade(0.5f), start(16, 0); break;
    case 9: player->fade(4), start(17, 0); break;
    case 10:
      player->fade(0.5f);
      stop();
      player->play(null, -1);
      break;
    case 11:
      // Day 11 has its own theme, 12, with a fade of 4 seconds; other days take theme 18 with 3.
      player->fade(day == 11 ? 4 : 3);
      start(day == 11 ? 12 : 18, 0);
      break;
    default: break; // recorded only
  }
}

void GameMusic::playFor(Int s, Flt) {
  // Neither fade nor shuffle is set here, so the values of the last play() still hold. Situation 0
  // ignores the day table, and 11 is recorded without any change of music.
  record(s);
  switch (s) {
    case 0: start(4, 0, false); break;
    case 1: start(2, 0); break;
    case 2: start(11, 0); break;
    case 3: start(0, 0, false); break;
    case 4: start(1, 0, false); break;
    case 5: start(12, 0, false); break;
    case 6: start(14, GetWorldTime().day, false); break;
    case 7: start(15, 0, false); break;
    case 8: start(16, 0, false); break;
    case 9: start(17, 0, false); break;
    case 10: player->play(null, -1); break;
    default: break;
  }
}

// --- per frame ------------------------------------------------------------

void GameMusic::update() {
  // Loading holds effects and ambience at zero on each update; the flag carries that fact past the
  // last loading frame.
  if (GetGameGlobals().loading) {
    SoundVolume.fx(0);
    SoundVolume.ambient(0);
    fadeInPending = true;
  } else if (fadeInPending && SoundVolume.fx() < 0.5f) {
    fadeInPending = false;
    SoundVolume.fx(SoundVolume.fx() + Time.d());
    SoundVolume.ambient(SoundVolume.ambient() + Time.d());
  }
  // Settings files hold what the player wrote: the volume control clamps.
  SoundVolume.global(soundOn ? soundVolume : 0);
  // Switching music off only mutes it. Situations go on changing, so the right theme is already
  // chosen when it is switched on again.
  SoundVolume.music(musicOn ? musicVolume : 0);

  Player* p = GetPlayer();
  // Without a player there is no floor to judge by, so the situation changes only through direct
  // calls.
  if (!p) return;
  const WorldTime& wt = GetWorldTime();
  Int              floor = p->floor;
  // play() records the new situation, so the next frame tests another case and the song is not
  // restarted each time. Coming up from floor 0 at night takes two updates: 11 goes to 0, then 0
  // goes to 1. Situations not listed stay until someone calls play().
  switch (situation) {
    case 0:
      if (floor != 0) {
        if (wt.dayNight == WorldTime::NIGHT) play(1);
      } else play(11);
      break;
    case 1:
      if (floor != 0) {
        if (wt.dayNight == WorldTime::DAY) play(0);
      } else play(11);
      break;
    case 11:
      if (!(floor == 0 && wt.day != 11)) play(0);
      break;
    default: break;
  }
  playAmbient();
}

void GameMusic::playAmbient() {
  // The timer is not moved while the menu is open, so a sound that fell due meanwhile can start
  // soon after it closes.
  if (GetGameMenu().open) {
    if (ambient.playing()) ambient.pause();
    return;
  }
  if (!ambient.playing() && ambient.time() > 0) ambient.pause(); // resumes the paused sound
  if (Time.appTime() <= nextAmbientTime) return;
  Player* p = GetPlayer();
  if (p && p->roofAbove && !GetCutsceneDirector().running()) {
    Int n = Random(1, 10);
    // Leaving before the timer is set is what allows the new draw. lastAmbient starts at 1, so the
    // first sound is one of 2 to 10.
    if (n == lastAmbient) return; // drawn again next frame
    lastAmbient = n;
    ambient.play(S + u"Sound/sfx/amb_generic_sounds_" + n + u".wav", false, 0.5f, VOLUME_FX);
  }
  // Set even when nothing was played, outdoors or in a cutscene. The 5 to 15 seconds count from
  // the start of a sound, not its end.
  nextAmbientTime = Time.appTime() + RandomF(5, 15);
}

// The caller owns the flag and must pass the same one each frame, as it tells a return from
// ordinary running. The muting lasts only while the caller skips GameMusic::update(), which would
// write the global volume again.
Bool PausedWhileInactive(Bool& wasInactive) {
  if (!App.active()) {
    wasInactive = true;
    Time.speed(0);
    SoundVolume.global(0);
    return true;
  }
  if (wasInactive) {
    Time.speed(1);
    SoundVolume.global(GetGameMusic().soundVolume);
    wasInactive = false;
  }
  return false;
}
