// GameMusic: chooses the music of the game's situations (exploring by day,
// night, death, menu, title, cutscenes, credits and others) from twenty song
// lists and hands a theme and a song to the engine's music player; keeps the
// master and music volumes of the player's settings; plays random ambient
// sounds while the player is indoors.
//
// Situations: 0 exploring, 1 night, 2 death, 3 menu, 4 title, 5 action,
// 6 cutscene, 7 hell, 8 narration, 9 credits, 10 silence, 11 cellar.
#pragma once
#include "base/types.h"
#include "sound/music.h"
#include "sound/sound.h"

// What the game asks of the music player; the engine's Music unless a test
// records the requests instead.
struct GameMusicPlayer {
  virtual ~GameMusicPlayer() = default;
  virtual void play(MV::MusicTheme* theme, MV::Int song) = 0; // null: no theme (silence)
  virtual void fade(MV::Flt seconds) = 0;                     // the cross-fade of the following switches
  virtual void shuffle(MV::Bool on) = 0;                      // further songs drawn at random
};
// The engine's music player.
GameMusicPlayer& EngineMusicPlayer();

struct GameMusic {
  static constexpr MV::Int THEMES = 20;

  MV::MusicTheme themes[THEMES];
  MV::Sound      ambient;
  MV::Flt        nextAmbientTime = 15; // application time of the next ambient sound
  MV::Int        situation = 0, previousSituation = 0;
  MV::Bool       soundOn = true, musicOn = true; // written by the settings
  MV::Flt        musicVolume = 0.2f;
  MV::Flt        soundVolume = 0.5f; // the master volume
  MV::Int        lastAmbient = 1;    // number of the last ambient sound
  MV::Bool       fadeInPending = false; // loading silenced the effects and the ambience

  GameMusicPlayer* player = &EngineMusicPlayer();

  // Sets the engine volumes: global 1, music 0.5, effects 0.5, voice 1.
  GameMusic();
  GameMusic(const GameMusic&) = delete;
  GameMusic& operator=(const GameMusic&) = delete;

  // Fills the themes still empty.
  void load();
  // Switches to a situation; a value without music is still recorded.
  void play(MV::Int situation);
  // The second table; the seconds have no effect.
  void playFor(MV::Int situation, MV::Flt seconds);
  // Volumes, the automatic situations by floor and light, the ambience.
  void update();
  void playAmbient();

 private:
  void record(MV::Int situation);
  void start(MV::Int theme, MV::Int song, MV::Bool stop_first = true);
  void stop();
  MV::Int song(MV::Int max) const; // a random song 0..max
};

// Built on first use.
GameMusic& GetGameMusic();

// While the application is in the background the game's time and sound
// stand still (true: the frame goes no further); at its return time runs
// again and the sound comes back at the music controller's volume.
MV::Bool PausedWhileInactive(MV::Bool& wasInactive);
