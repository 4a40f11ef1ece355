// The definitions of the game's global objects: their order here is their
// order of construction.
#include "frame/game_states.h"

#include "frame/game_settings.h"
#include "frame/gameplay_state.h"
#include "frame/loading_screen.h"
#include "frame/menu_states.h"

using namespace MV;

Image  GameplayNoise;
State  StateGameplay(&GameplayUpdate, &GameplayDraw, &GameplayInit, &GameplayShut);
Theora IntroVideo;
Sound  IntroSound;
Image  IntroLogo;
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
[[maybe_unused]] static const VecI2* ResolutionsAtStart = ScreenResolutions(); // the desktop read now
Str                 GameVersion = "0.01";

LoadingScreen& GetLoadingScreen() { return TheLoadingScreen; }
