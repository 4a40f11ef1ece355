// The definitions of the game's global objects: their order here is their
// order of construction.
#include "frame/game_states.h"

#include "frame/gameplay_state.h"
#include "frame/loading_screen.h"
#include "frame/menu_states.h"

using namespace MV;

Image  GameplayNoise;
State  StateGameplay(&GameplayUpdate, &GameplayDraw, &GameplayInit, &GameplayShut);
Theora IntroVideo;
Sound  IntroSound;
Image  IntroLogo;
Bool   IntroSoundStarted = false;
State  StateIntro(&IntroUpdate, &IntroDraw, &IntroInit);

Game::ObjMemx<Game::Static>        MenuStatics(32);
Game::ObjMemx<Game::Static>        MenuStatics17(32);
Game::ObjMemx<Game::Animatable>    MenuAnimatables(32);
Game::ObjMemx<PropObj>             MenuProps(32);
Game::ObjMemx<Game::ObjParticles>  MenuParticles(32);
Game::ObjMemx<Game::ObjLightPoint> MenuLights(32);
State StateMainMenu(&MainMenuUpdate, &MainMenuDraw, &MainMenuInit);

static LoadingScreen TheLoadingScreen;
Weather              TheWeather;
GameSaves Saves;
// ScreenResolutions (frame/game_settings.h) reads the desktop at its first
// use: before main the application has not measured the desktop yet.
Str                 GameVersion = "0.01";

LoadingScreen& GetLoadingScreen() { return TheLoadingScreen; }
