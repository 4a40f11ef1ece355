// The game's global objects, made before main in this order and destroyed
// in reverse: the gameplay's noise image and state, the intro's video,
// sound, logo, its sound's start flag and state, the menu world's six containers and the main-menu
// state, the loading screen, the weather, the saved games and the version
// text.
#pragma once
#include "application/state.h"
#include "base/str.h"
#include "game/game_animatable.h"
#include "game/game_particles.h"
#include "game/game_static.h"
#include "game/obj_container.h"
#include "graphics/image.h"
#include "objects/game_saves.h"
#include "objects/weather.h"
#include "objects/world_classes.h"
#include "sound/sound.h"
#include "sound/theora.h"

struct LoadingScreen;

extern MV::Image GameplayNoise; // 128 x 128, filled by the gameplay's init
extern MV::State StateGameplay;
extern MV::Theora IntroVideo;
extern MV::Sound  IntroSound;
extern MV::Image  IntroLogo;
extern MV::Bool   IntroSoundStarted; // the intro's sound was started
extern MV::State  StateIntro;

// The menu world's containers, registered by the main menu's init.
extern MV::Game::ObjMemx<MV::Game::Static>        MenuStatics;   // type 0
extern MV::Game::ObjMemx<MV::Game::Static>        MenuStatics17; // type 17
extern MV::Game::ObjMemx<MV::Game::Animatable>    MenuAnimatables; // type 3
extern MV::Game::ObjMemx<PropObj>                 MenuProps;     // type 5
extern MV::Game::ObjMemx<MV::Game::ObjParticles>  MenuParticles; // type 14
extern MV::Game::ObjMemx<MV::Game::ObjLightPoint> MenuLights;    // type 12
extern MV::State StateMainMenu;

LoadingScreen& GetLoadingScreen(); // the global loading screen
extern Weather   TheWeather;
extern GameSaves Saves;
extern MV::Str   GameVersion; // "0.01" until the menu reads a version file
