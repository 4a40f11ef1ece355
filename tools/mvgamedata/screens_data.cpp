// What the screens before play and the map window show: the intro's video
// (Ogg Theora made with libtheoraenc), its sound track and the logo; the
// menu world "World/menu.world" (one area: a room's furniture, two camera
// markers, the camera's target, props with their "id", smoke and a point
// light); the map design "hud/map/map.gobj" with its floor pictures (the
// map's opening sound is among the player's).
#include <cmath>

#include "edit/gui/gui_objs2.h"
#include "file/file.h"
#include "game/game_area.h"
#include "game/path_settings.h"
#include "game_data_parts.h"
#include "graphics/image.h"
#include "gui/button.h"
#include "gui/gui_image.h"
#include "gui/window.h"
#include "math/box.h"
#include "placed_objects.h"
#include "sound_files.h"
#include "theora_clips.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char MENU_WORLD[] = "World/menu.world";

// --- the intro ---------------------------------------------------------------------------------

// 2.2 s: the logo fades over its first two seconds, then the video shows.
constexpr int INTRO_MS = 2200, INTRO_FPS = 10, INTRO_FRAMES = INTRO_MS * INTRO_FPS / 1000;

bool WriteIntro(Out& out) {
  SndTest::TheoraClipSpec spec;
  spec.picW = 64, spec.picH = 48, spec.frames = INTRO_FRAMES, spec.fpsNum = INTRO_FPS;
  // A bright band sweeping down over a dark blue field.
  const SndTest::TheoraClip clip = SndTest::MakeTheoraClip(spec, [](int f, int plane, int, int y) -> uint8_t {
    if (plane == 1) return 150;
    if (plane == 2) return 110;
    return std::abs(y - f * 48 / INTRO_FRAMES) < 4 ? 220 : 40;
  });
  const std::string video = "video/vedrin_introvideo.ogv";
  if (!out.done(video, SndTest::WriteSoundFile(std::string(Str8(out.path(video))()), clip.bytes))) return false;
  return WriteToneSound(out, "video/Vedrin_intro.wav", INTRO_MS) &&
         WritePictureFile(out, "logo.gfx", 64, 32, Color(200, 40, 30, 255), 301, true);
}

// --- the menu world ----------------------------------------------------------------------------

std::vector<Game::AreaObj> MenuObjects() {
  const Vec c(8, 0, 8);
  std::vector<Game::AreaObj> v;
  Int n = 200;
  v.push_back(Placed(++n, "OBJ_STATIC", "House/floor", c));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/wall_long", c + Vec(0, 0, 4)));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/bed", c + Vec(-2.5f, 0.05f, 2.8f)));
  // Two camera markers: the first decides the view, the second is passed
  // through too (and hidden like it). Their model is theirs alone: the menu
  // hides its mesh.
  v.push_back(Placed(++n, "OBJ_CAMERA", "Menu/marker", c + Vec(0.5f, 1.6f, -3)));
  v.push_back(Placed(++n, "OBJ_CAMERA", "Menu/marker", c + Vec(-2, 1.8f, -2.5f)));
  // What the camera looks at: the table.
  v.push_back(Placed(++n, "OBJ_ANIMATABLE", "House/table", c + Vec(0, 0.05f, 1)));
  // The props a profile earns with its saves: "id" 1, 3, 5, 6 and 7.
  const struct {
    Int id;
    Vec at;
  } PROPS[] = {{1, Vec(-0.4f, 0.8f, 1)}, {3, Vec(0, 0.8f, 1.1f)}, {5, Vec(0.4f, 0.8f, 0.9f)},
               {6, Vec(-2.5f, 0.6f, 2.6f)}, {7, Vec(-2, 0.6f, 2.9f)}};
  for (const auto& p : PROPS) {
    Game::AreaObj prop = Placed(++n, "OBJ_PROP", "Items/cup", c + p.at);
    NewParam(prop, u"id", PARAM_INT).value.i = p.id;
    prop.sortParams();
    v.push_back(prop);
  }
  Game::AreaObj smoke = Placed(++n, "OBJ_PARTICLES", nullptr, c + Vec(1.5f, 0.1f, 2.5f));
  NewParam(smoke, u"particles", PARAM_STR).text = u"particle/fire_smoke.particle";
  smoke.sortParams();
  v.push_back(smoke);
  Game::AreaObj light = Placed(++n, "OBJ_LIGHT_POINT", nullptr, c + Vec(0, 2.4f, 0.5f));
  light.scale(true, Vec(6, 6, 6)); // the light's range
  NewParam(light, u"color", PARAM_VEC).value.v = Vec(1, 0.85f, 0.6f);
  light.sortParams();
  v.push_back(light);
  return v;
}

bool WriteMenuWorld(Out& out) {
  PathSettings ps;
  ps.areaSize(WORLD_AREA_SIZE);
  return WriteBoxModel(out, "Menu/marker", "Mtrl/House/wall.mtrl", Box(Vec(-0.1f, -0.1f, -0.1f), Vec(0.1f, 0.1f, 0.1f))) &&
         WriteWorldSettings(out, MENU_WORLD) && WriteWorldArea(out, MENU_WORLD, VecI2(0, 0), ps, MenuObjects(), true);
}

// --- the map -----------------------------------------------------------------------------------

// A floor plan: a light sheet with the house's walls of that floor drawn
// darker, a different tint per floor.
bool WriteFloorPicture(Out& out, Int floor) {
  Image img;
  if (!img.createSoftTry(64, 64, 1, IMAGE_R8G8B8A8)) return out.done("hud/map/floor", false);
  const Color paper(Byte(235 - 15 * floor), 225, Byte(200 + 15 * floor), 230);
  for (Int y = 0; y < 64; y++)
    for (Int x = 0; x < 64; x++) {
      const bool wall = (x >= 8 && x <= 56 && (y == 8 || y == 56)) || (y >= 8 && y <= 56 && (x == 8 || x == 56));
      img.color(x, y, wall ? Color(60, 50, 40, 255) : paper);
    }
  return out.saveTexture("hud/map/floor" + std::to_string(floor) + ".gfx", img);
}

bool WriteMapDesign(Out& out) {
  for (Int f = 1; f <= 3; f++)
    if (!WriteFloorPicture(out, f)) return false;
  if (!WritePictureFile(out, "hud/map/playa.gfx", 16, 16, Color(200, 30, 30, 255), 302, true)) return false;
  const std::string name = "hud/map/map.gobj";
  Edit::GuiObjs2    objs;
  Window&           w = static_cast<Window&>(*objs.New(GO_WINDOW));
  // Over the part of the screen the map's coordinates reach for the house.
  w.create(Rect(-0.5f, -0.9f, 0.5f, 0.1f), u"");
  objs.named(&w)->setName(u"Window");
  for (Int f = 1; f <= 3; f++) {
    GuiImage& img = static_cast<GuiImage&>(*objs.New(GO_IMAGE));
    ImagePtr  pic;
    pic.require(Str(("hud/map/floor" + std::to_string(f) + ".gfx").c_str()));
    img.create(Rect(0.1f, -0.9f, 0.9f, -0.1f), pic);
    w += img;
    objs.named(&img)->setName(Str(("floor" + std::to_string(f)).c_str()));
  }
  const struct {
    const char16_t* name;
    const char16_t* text;
    Flt             y;
  } BUTTONS[] = {{u"buttonUp", u"Up", -0.1f}, {u"buttonDown", u"Down", -0.22f}};
  for (const auto& b : BUTTONS) {
    Button& button = static_cast<Button&>(*objs.New(GO_BUTTON));
    button.create(Rect(0.9f, b.y - 0.1f, 0.98f, b.y), b.text);
    w += button;
    objs.named(&button)->setName(b.name);
  }
  File f;
  if (!f.writeTry(out.path(name))) return out.done(name, false);
  objs.save(f);
  return out.done(name, f.close());
}
} // namespace

bool WriteScreensData(Out& out) {
  return WriteIntro(out) && WriteMenuWorld(out) && WriteMapDesign(out);
}
} // namespace MVGameData
