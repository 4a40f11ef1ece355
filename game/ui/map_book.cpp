// Section index: loading and floors; opening and closing; the frame's
// drawing.
#include "ui/map_book.h"

#include <cmath>

#include "base/time.h"
#include "application/mouse.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "frame/device_data.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "game/world_manager.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/obj_matrix.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/gui_image.h"
#include "gui/window.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "sound/sound.h"
#include "ui/game_menu.h"

using namespace MV;

// One shared object, made on the first call. The initialiser of kept runs once and registers a
// callback that drops the image, the design and the pointers into it together; afterwards isOpen
// answers false until load has succeeded again.
MapBook& GetMapBook() {
  static MapBook v;
  static const bool kept = (KeepsDeviceData([] {
                              v.playerImage.del();
                              v.objects.del();
                              v.window = nullptr;
                              v.upButton = v.downButton = nullptr;
                              for (GuiImage*& img : v.floorImages) img = nullptr;
                            }),
                            true);
  (void)kept;
  return v;
}

// A view from above: the height is left out and z runs the other way. The point (10, 3, 7) gives x
// = 0.25 - 0.15 = 0.1 and y = -0.2 - 0.45 = -0.65.
Vec2 MapPoint(const Vec& world) { return Vec2(0.025f * world.x - 0.15f, -world.z / 35 - 0.45f); }

// --- loading and floors ---
namespace {
void FloorDown(Ptr) { GetMapBook().setFloor(GetMapBook().floor - 1); }
void FloorUp(Ptr) { GetMapBook().setFloor(GetMapBook().floor + 1); }
} // namespace

void MapBook::load() {
  // A second load (the menu rebuilt) replaces the objects the pointers named.
  objects.del();
  // The pointers are nulled before the load, so without the design they stay null, which the other
  // methods test for.
  window = nullptr;
  upButton = downButton = nullptr;
  for (GuiImage*& img : floorImages) img = nullptr;
  if (objects.load(u"hud/map/map.gobj")) {
    if (Gui.desktop()) Gui += objects;
    window = objects.findWindow(u"Window");
    if (window) window->barVisible(false).hide();
    for (Int i = 0; i < 3; i++) floorImages[i] = objects.findImage(S + "floor" + (i + 1));
    upButton = objects.findButton(u"buttonUp");
    downButton = objects.findButton(u"buttonDown");
    if (downButton) downButton->func(FloorDown);
    if (upButton) upButton->func(FloorUp);
    playerImage.load(u"hud/map/playa.gfx");
  }
  routeEnabled = true;
  openedOnce = false;
}

// For f = 2 both arrows show and only floorImages[1] is visible; on floors 1 and 3 the arrow that
// would lead out of the range is hidden, since FloorDown and FloorUp do not check it themselves.
void MapBook::setFloor(Int f) {
  floor = f;
  if (f < 1 || f > 3) return;
  if (upButton) upButton->hidden(f == 3);
  if (downButton) downButton->hidden(f == 1);
  for (Int i = 0; i < 3; i++)
    if (floorImages[i]) floorImages[i]->hidden(i != f - 1);
}

// --- opening and closing ---
Bool MapBook::isOpen() const { return window && !window->hidden(); }

void MapBook::close() {
  GetCameraControl().setInspectMode(false);
  Ms.visible(false);
  if (window) window->hide();
}

void MapBook::hideWindow() {
  if (window) window->hide();
}

namespace {
// Today's character: entry 1 of the characters' table on day 0, the entry
// of the day's number after that.
EnemyManager* TodaysCharacter() {
  const Int day = GetWorldTime().day;
  return GetGameGlobals().character(day <= 0 ? 1 : day);
}

void OpenMap(MapBook& map, Player& p) {
  SoundPlay(u"sound/sfx/ui_book_open.ogg", 1);
  map.openedOnce = true;
  GetCameraControl().setInspectMode(true);
  Ms.visible(true);
  if (map.window) map.window->show();
  if (p.floor >= 1 && p.floor <= 3) map.setFloor(p.floor);
  // The route is worked out only at the opening and cleared first: with no character for today it
  // stays empty, and update then draws neither the route nor the player's marker.
  p.mapRoute.clear();
  if (EnemyManager* target = TodaysCharacter())
    Game::World.path().find(p.pos(), target->pos(), p.mapRoute, -1, 1);
}

// The pulse of the markers: red and alpha both (sin(k t) + 1) x 50.
Color Pulse(Flt k, Flt t) {
  // A sine of -1, 0 or 1 gives 0, 50 or 100, so the value fits a byte.
  const Byte v = Byte(Int((std::sin(k * t) + 1) * 50));
  return Color(v, 0, 0, v);
}

void DrawRoute(const Memc<Vec>& route, Flt t) {
  const GameGlobals& g = GetGameGlobals();
  // The last point starts no segment, and a segment is drawn only if it starts on the player's
  // floor. With three points, i = 2 is skipped, i = 1 draws the last segment and the end mark, and
  // i = 0 draws the first segment.
  for (Int i = route.elms() - 1; i >= 0; i--) {
    if (!g.isPlayerOnFloor(FloorOfHeight(route[i].y)) || i + 1 >= route.elms()) continue;
    const Vec2 a = MapPoint(route[i]), b = MapPoint(route[i + 1]);
    const Vec2 seg[2] = {a, b};
    DisplayDraw::lines(Color(0, 150, 0, 255), seg, 1);
    // The fraction runs from 0 towards 1 once per unit of t, so each drawn segment has its own
    // dot: at t = 12.25 it stands a quarter of the way along.
    const Vec2 dot = a + (b - a) * Frac(t);
    DisplayDraw::circle(Color(0, 100, 0, 150), 0.005f, dot);
    DisplayDraw::circle(Color(0, 100, 0, 50), 0.0075f, dot);
    DisplayDraw::circle(Color(0, 100, 0, 50), 0.01f, dot);
    if (i == route.elms() - 2) {
      const Vec2 end = MapPoint(route.last());
      DisplayDraw::circle(Pulse(4, t), 0.01f, end);
      DisplayDraw::circle(Pulse(6, t), 0.015f, end);
      DisplayDraw::circle(Pulse(8, t), 0.02f, end);
    }
  }
}

void DrawPlayerMarker(Player& p, Flt t) {
  const Matrix m = p.matrix();
  // The axes are flattened to the ground plane. While they are level and of unit length, the
  // triangle is 1 wide and reaches from 0.5 behind the position to 1.5 ahead of it.
  const Vec    P = p.pos(), X(m.x.x, 0, m.x.z), Z(m.z.x, 0, m.z.z);
  DisplayDraw::tri(Color(0, 0, 0, 255), MapPoint(P - 0.5f * Z + 0.5f * X), MapPoint(P - 0.5f * Z - 0.5f * X),
                   MapPoint(P + 1.5f * Z));
  const Vec2 at = MapPoint(P);
  DisplayDraw::circle(Pulse(4, t), 0.01f, at);
  DisplayDraw::circle(Pulse(6, t), 0.02f, at);
  DisplayDraw::circle(Pulse(8, t), 0.03f, at);
}
} // namespace

// --- the frame's drawing ---
void MapBook::update() {
  Player*              p = GetPlayer();
  const CameraControl& cc = GetCameraControl();
  const Bool           mainWorld = Saves.mode == GameSaves::MAIN;
  // The same key opens and closes the map, and a push does neither while one of these conditions
  // fails.
  if (p && p->keyMap && p->keyMap->pd() && !p->gameOverPending && !p->levelUpRunning && !cc.cinematic &&
      mainWorld) {
    if (!isOpen()) OpenMap(*this, *p);
    else close();
  }
  if (p && GetWorldTime().day == 0 && !openedOnce && !cc.cinematic && p->dayStartDone && mainWorld) {
    Str hint;
    GetLocalization().text(hint, Localization::GAMETEXT, 70);
    const Str key = p->keyMap ? GetLocalization().keyName(p->keyMap->name()) : Str();
    DisplayDraw::text(GetTextStyle(5), Rect(0.25f - D.w(), D.h() - 0.5f, 0.75f - D.w(), D.h()),
                      (hint + " [ " + key + " ] ")(), AUTO_LINE_WORDS);
  }
  if (p && p->keyDrop && p->keyDrop->on() && isOpen()) close();
  if (!isOpen()) return;
  // The window is drawn first, because the route and the marker are painted over its floor
  // picture.
  Gui.draw();
  GetGameMenu().update();
  const WorldTime& clock = GetWorldTime();
  // The night part of days 5 and 10 keeps the way to itself.
  if ((clock.day == 5 || clock.day == 10) && clock.dayNight == WorldTime::NIGHT) return;
  // Paging to a floor the player is not on leaves its picture bare, without route or marker.
  if (!p || !p->mapRoute.elms() || !GetGameGlobals().isPlayerOnFloor(floor)) return;
  SetMatrix(MatrixIdentity);
  const Flt t = Time.appTime();
  if (routeEnabled) DrawRoute(p->mapRoute, t);
  DrawPlayerMarker(*p, t);
}
