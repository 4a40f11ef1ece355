// StateGameplay's callbacks: init builds the game world (display and
// physics settings, the object-type registrations, a new game or a saved
// one, the loading screen); update is the game's frame in a fixed order
// with its early returns (journal, background pause, menu, narration,
// focus, loading); draw shows the loading screen or the world; shut
// releases the per-game state.
//
// Index: module state · callbacks · helpers the tests reach
#pragma once
#include "base/str.h"
#include "graphics/color_matrix.h"
#include "graphics/image.h"
#include "math/vec2.h"

// --- module state ---
struct GameplayFrame {
  MV::ImagePtr logo, black, rain;
  MV::Bool     hudVisible = false;
  MV::Flt      musicTimer = 0;
  MV::Bool     musicDue = false;
  MV::Bool     wasInactive = false;
  MV::Vec2     tvOffset{0, 0};
  MV::Int      tvStep = 0;
  MV::Flt      tvNext = 0; // application seconds
  MV::Int      screenshots = 0;
  MV::Bool     rainBump = false;
  MV::Flt      mirrorTimer = 0, powerBlurTimer = 0, redScreenTimer = 0, endTitlesTimer = 0;
};
GameplayFrame& GetGameplayFrame();

// --- callbacks ---
MV::Bool GameplayInit();
MV::Bool GameplayUpdate();
void     GameplayDraw();
void     GameplayShut();

// --- helpers the tests reach ---
// One step of the TV frames at application time `now`: the offset walks a
// 4 x 4 grid, a quarter a step, every 0.15 s.
void GameplayTvFrames(GameplayFrame& f, MV::Flt now);
// The name of screenshot `number` in the save folder.
MV::Str GameplayScreenshotName(MV::Int number);
// The cutscene tracks and the narration around the game menu: paused while
// the menu is open or the application is in the background, resumed after.
void GameplayCutsceneSounds();
// The display settings of play.
void GameplayDisplaySettings();
// Fills the 128 x 128 noise image with random greys, blurred.
void GameplayMakeNoise(MV::Image& image);
// A colour transform given by what each input channel adds to the three
// outputs (its column), and the offset.
MV::ColorMatrix GameplayColumnsMatrix(const MV::Vec& red, const MV::Vec& green, const MV::Vec& blue,
                                      const MV::Vec& offset);
// The blue-grey tint over a cutscene.
MV::ColorMatrix GameplayCutsceneTint();
