/*
 * Keeps the player's settings as an object that can be filled with defaults, read from or written
 * to two text files, and pushed into the display, music, camera and day progress.
 * LoadSettingsFiles() drives the start: it tries config.txt, applies it if complete, and then
 * reads the key bindings into the shared object. If config.txt is unusable, a newly built object
 * is saved and applied instead. Reading config.txt never touches live state until apply(), whereas
 * input.txt is read straight into the bindings.
 */
#include "frame/game_settings.h"

#include <cfloat>
#include <climits>

#include "base/app.h"
#include "cutscenes/camera_control.h"
#include "file/file_text.h"
#include "frame/game_music.h"
#include "frame/text_file_save.h"
#include "graphics/display.h"
#include "mesh/astro.h"
#include "objects/game_globals.h"
#include "player/day_progress.h"
#include "ui/game_menu.h"

using namespace MV;

// Sections: defaults and tables; applying; config.txt; input.txt; start-up.

// --- defaults and tables --------------------------------------------------------------------

VecI2 CurrentResolution{0, 0};

namespace {
// The default button of one action. The stem forms the middle of its three keys in input.txt.
struct BindingRow {
  CChar*     stem;
  INPUT_TYPE type;
  Byte       button;
};
// A row's position is its index in bindings, so moving a row changes which action it belongs to.
const BindingRow BINDING_ROWS[GameSettings::BINDINGS] = {
    {u"mL", INPUT_KEYBOARD, 30},  {u"mR", INPUT_KEYBOARD, 32}, {u"mF", INPUT_KEYBOARD, 17}, {u"mB", INPUT_KEYBOARD, 31},
    {u"run", INPUT_KEYBOARD, 42}, {u"use", INPUT_MOUSE, 0},    {u"drop", INPUT_MOUSE, 1},   {u"s1", INPUT_KEYBOARD, 2},
    {u"s2", INPUT_KEYBOARD, 3},   {u"s3", INPUT_KEYBOARD, 4},  {u"s4", INPUT_KEYBOARD, 5},  {u"s5", INPUT_KEYBOARD, 6},
    {u"inv", INPUT_KEYBOARD, 18}, {u"not", INPUT_KEYBOARD, 16}, {u"map", INPUT_KEYBOARD, 50}, {u"fla", INPUT_KEYBOARD, 33},
};

// The keys of "config.txt" in the order written. The sensitivity's key is
// spelt as the files have always spelt it.
enum CONFIG_KEY : Int { C_DETAIL, C_RESOLUTION, C_FULLSCREEN, C_SOUND, C_SOUND_VOLUME, C_MUSIC, C_MUSIC_VOLUME,
                        // Each value is both an index into CONFIG_KEYS and a case in readConfig(),
                        // so the two lists must keep the same order.
                        C_INVERT_MOUSE, C_SENSITIVITY, C_VSYNC };
constexpr CChar* CONFIG_KEYS[GameSettings::CONFIG_LINES] = {
    u"detail",      u"resolution", u"fullscreen",  u"sound",       u"soundVolume",
    u"music",       u"musicVolume", u"invertMouse", u"sensetivity", u"vsync",
};

// The key of line `i` of "input.txt": "b", the stem, then b, t or d.
Str InputKey(Int i) {
  static constexpr Char PART[3] = {u'b', u't', u'd'};
  return S + "b" + BINDING_ROWS[i / 3].stem + PART[i % 3];
}

// A value of any size as a size: NaN 0, beyond the Int range its end.
Int TruncInt(Flt f) {
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so both are caught
  // first. NaN is the one value not equal to itself. The upper test uses 2^31 because a float
  // cannot hold INT_MAX exactly.
  if (!(f == f)) return 0;
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return Int(f);
}

// Limits a double to the float range before narrowing. NaN fails both comparisons and passes
// through as NaN.
Flt ToFlt(Dbl d) {
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return Flt(d);
}
} // namespace

const VecI2* ScreenResolutions() {
  // Filled at the first call and then fixed: entry 0 keeps the screen size of that moment, so App
  // must know the size by then.
  static const VecI2 table[SCREEN_RESOLUTIONS] = {
      {App.screenW(), App.screenH()},
      {640, 480}, {800, 600}, {1024, 600}, {1024, 768}, {1280, 720}, {1280, 768}, {1280, 800}, {1280, 960},
      {1280, 1024}, {1600, 900}, {1600, 1024}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
  };
  return table;
}

void GameSettings::reset() {
  // Entry 0 is the desktop size, not one of the fixed sizes.
  resolution = ScreenResolutions()[0];
  detail = 2;
  fullscreen = true;
  sound = true;
  music = true;
  soundVolume = 0.5f;
  musicVolume = 0.2f;
  invertMouse = false;
  tutorialHints = true;
  sensitivity = 0.5f;
  vsync = true;
  for (InputButton& b : bindings) b = InputButton();
  for (Int i = 0; i < BINDINGS; i++) bindings[i] = InputButton(BINDING_ROWS[i].type, BINDING_ROWS[i].button, 0);
}

GameSettings& GetGameSettings() {
  static GameSettings s;
  return s;
}

// --- applying -------------------------------------------------------------------------------

void GameSettings::apply() const {
  // Pushes every value out in one go; the object itself stays unchanged and can be discarded
  // afterwards.
  D.mode(resolution.x, resolution.y, fullscreen);
  CurrentResolution = resolution;
  applyDetail(detail);
  // Only stored here. GameMusic::update() passes them to the sound engine, so a change is heard
  // from its next call.
  GameMusic& m = GetGameMusic();
  m.soundOn = sound;
  m.musicOn = music;
  m.soundVolume = soundVolume;
  m.musicVolume = musicVolume;
  CameraControl& c = GetCameraControl();
  c.invertMouse = invertMouse;
  // Horizontal turning is a little faster than vertical: a sensitivity of 0.5 gives 0.85 and 0.75.
  c.yawSpeed = sensitivity * 1.7f;
  c.pitchSpeed = sensitivity * 1.5f;
  c.sensitivity = sensitivity;
  D.sync(vsync);
  // Not among the keys of config.txt, so a loaded file leaves this at the value the object was
  // built with.
  GetDayProgress().tutorialHints = tutorialHints;
}

namespace {
// A preset sets only the options it names; the others keep their current values. The view range of
// 40 set here, for example, still holds after a switch to DetailMedium(), which does not name it.
void DetailLow() {
  D.ambientMode(AMBIENT_MODE(0)).ambientHalfRes(false).bendLeafs(false).bloomBlurs(0).bloomSamples(false);
  D.cloudsMapSize(64).dither(true).dofBlurs(0).dofMode(DOF_MODE(0)).edgeDetect(EDGE_DETECT_MODE(0));
  D.edgeSoftenMode(EDGE_SOFTEN_MODE(0)).grassDensity(0).grassRange(0).grassShadow(false).hdr(false).hpRt(false);
  D.lod(2, 2, 5).motionLeaks(0).motionMode(MOTION_MODE(0)).multiSample(0).particlesSmoothAnim(false);
  D.particlesSoft(false).scale(1);
  D.shadowMapNum(0).shadowMode(SHADOW_MODE(0)).superSample(0).tesselation(false).texDetail(TEXTURE_USAGE(0));
  D.texFilter(0).texMacro(false).texMipFilter(false).texReflection(TEXTURE_USAGE(0));
  D.textDepth(false, 0);
  D.viewRange(40).volLight(false);
}

void DetailMedium() {
  D.ambientMode(AMBIENT_MODE(0)).bumpMode(BUMP_MODE(2)).edgeSoftenMode(EDGE_SOFTEN_MODE(4)).hdr(false).hpRt(false);
  D.lodFactor(1).lodFactorShadow(2).motionMode(MOTION_MODE(0)).shadowFrac(1).shadowJitter(true).shadowMapNum(1);
  D.shadowMapSize(768).shadowMapSizeCone(1).shadowMapSizeLocal(1).shadowSoft(1).superSample(0);
  D.texDetail(TEXTURE_USAGE(2)).texFilter(16);
  Sun.draw = false;
}

// Turns on depth of field, motion mode 2 and volumetric light with half-resolution ambient and
// depth of field to limit their cost.
void DetailHigh() {
  D.ambientMode(AMBIENT_MODE(1)).ambientHalfRes(true).bloomBlurs(1).bloomHalf(true).bumpMode(BUMP_MODE(2));
  D.dofBlurs(1).dofHalf(true).dofMode(DOF_MODE(1)).edgeSoftenMode(EDGE_SOFTEN_MODE(3)).hpRt(false);
  D.lodFactor(0).lodFactorShadow(0).motionMode(MOTION_MODE(2)).particlesSoft(true).shadowFrac(1).shadowJitter(true);
  D.shadowMapNum(2).shadowMapSize(1024).shadowMapSizeCone(1).shadowMapSizeLocal(1).shadowMode(SHADOW_MODE(1));
  D.shadowReduceFlicker(false).shadowSoft(1).superSample(0).texFilter(16).texLod(0).texMipFilter(false);
  D.texReflection(TEXTURE_USAGE(1)).viewRange(45).volAdd(false).volLight(true).volMax(0.5f);
  Sun.rays_mode = 1;
}

// Compared with DetailHigh(), shadow maps go from 2 to 6 and their size from 1024 to 2048, and
// ambient runs at full resolution.
void DetailUltra() {
  D.ambientMode(AMBIENT_MODE(3)).ambientHalfRes(false).bumpMode(BUMP_MODE(2)).dofHalf(true).dofMode(DOF_MODE(1));
  D.edgeSoftenMode(EDGE_SOFTEN_MODE(4)).hpRt(true).lodFactorShadow(0).maxLights(20).motionMode(MOTION_MODE(2));
  D.particlesSoft(false).shadowJitter(true).shadowMapNum(6).shadowMapSize(2048).shadowMapSizeLocal(0.5f);
  D.shadowMode(SHADOW_MODE(1)).shadowReduceFlicker(true).shadowSoft(1).superSample(2).texFilter(16).texLod(0);
  D.texMipFilter(true).texReflection(TEXTURE_USAGE(1)).viewRange(50).volAdd(false).volLight(true).volMax(0.1f);
  Sun.rays_mode = 2;
}
} // namespace

void GameSettings::applyDetail(Int level) {
  // Keeps the options window in step with the level, whoever asked for the change.
  GetGameMenu().optionsWindow.detailLevel = level;
  switch (level) {
    case 0: DetailLow(); break;
    case 2: DetailHigh(); break;
    case 3: DetailUltra(); break;
    // Level 1 and any value outside 0 to 3 end here.
    default: DetailMedium(); break;
  }
}

// --- config.txt -----------------------------------------------------------------------------

Bool GameSettings::saveConfig(const Str& path) const {
  // All ten keys have to be written, since readConfig() refuses a file with fewer. Switches go out
  // as 0 or 1.
  return SaveTextFile(path, [&](FileText& f) {
    auto key = [](Int k) { return S + CONFIG_KEYS[k] + " = "; };
    f.put(key(C_DETAIL), detail);
    f.put(key(C_RESOLUTION), resolution);
    f.put(key(C_FULLSCREEN), Int(fullscreen));
    f.put(key(C_SOUND), Int(sound));
    f.put(key(C_SOUND_VOLUME), soundVolume);
    f.put(key(C_MUSIC), Int(music));
    f.put(key(C_MUSIC_VOLUME), musicVolume);
    f.put(key(C_INVERT_MOUSE), Int(invertMouse));
    f.put(key(C_SENSITIVITY), sensitivity);
    f.put(key(C_VSYNC), Int(vsync));
  });
}

std::unique_ptr<GameSettings> GameSettings::loadConfig(const Str& path) {
  FileText f;
  // An unreadable file and an incomplete one both give null, so callers need only one test.
  return f.read(path) ? readConfig(f) : nullptr;
}

std::unique_ptr<GameSettings> GameSettings::readConfig(FileText& f) {
  // Values go into a separate object, so a file refused at the end leaves the current settings as
  // they were.
  auto s = std::make_unique<GameSettings>();
  Int  taken = 0;
  while (f.level()) {
    // An unknown name runs the search to CONFIG_LINES, which lands in the default case and is not
    // counted.
    Int k = 0;
    while (k < CONFIG_LINES && !f.cur(CONFIG_KEYS[k])) k++;
    switch (k) {
      case C_DETAIL: {
        // Counts for itself because continue skips the shared count below. A level of 7 is not
        // counted, so an otherwise complete file reaches nine and is refused.
        const Int d = f.getInt();
        if (d >= 0 && d <= 3) {
          s->detail = d;
          taken++;
        }
      } continue;
      case C_RESOLUTION: {
        // Read as floats and cut toward zero, so 800.9 becomes 800 and huge values stay within
        // Int.
        const Vec2 r = f.getVec2();
        s->resolution.set(TruncInt(r.x), TruncInt(r.y));
      } break;
      case C_FULLSCREEN: s->fullscreen = f.getBool(); break;
      case C_SOUND: s->sound = f.getBool(); break;
      case C_SOUND_VOLUME: s->soundVolume = ToFlt(f.getReal()); break;
      case C_MUSIC: s->music = f.getBool(); break;
      case C_MUSIC_VOLUME: s->musicVolume = ToFlt(f.getReal()); break;
      case C_INVERT_MOUSE: s->invertMouse = f.getBool(); break;
      case C_SENSITIVITY: s->sensitivity = ToFlt(f.getReal()); break;
      case C_VSYNC: s->vsync = f.getBool(); break;
      default: continue; // not a key of the file
    }
    taken++;
  }
  // Lines are counted, not distinct keys: a complete file with one line doubled reaches eleven and
  // is refused as well.
  if (taken != CONFIG_LINES) return nullptr;
  return s;
}

// --- input.txt ------------------------------------------------------------------------------

Bool GameSettings::saveInput(const Str& path) const {
  return SaveTextFile(path, [&](FileText& f) {
    for (Int i = 0; i < INPUT_LINES; i++) {
      const InputButton& b = bindings[i / 3];
      f.put(InputKey(i) + " = ", i % 3 == 0 ? Int(b.button) : i % 3 == 1 ? Int(b.type) : Int(b.device));
    }
  });
}

Bool GameSettings::loadInput(const Str& path) {
  FileText f;
  // False means unreadable or incomplete; in the second case some bindings may already have
  // changed.
  return f.read(path) && readInput(f);
}

Bool GameSettings::readInput(FileText& f) {
  Str keys[INPUT_LINES];
  // Built once up front, so the search below does not join strings again for each entry.
  for (Int i = 0; i < INPUT_LINES; i++) keys[i] = InputKey(i);
  Int taken = 0;
  while (f.level()) {
    Int i = 0;
    while (i < INPUT_LINES && !f.cur(keys[i])) i++;
    // Unknown names are passed over and do not affect the count.
    if (i == INPUT_LINES) continue;
    const Int    v = f.getInt();
    InputButton& b = bindings[i / 3];
    // The remainder picks the field in the same order as InputKey() and saveInput(); all three
    // must agree.
    if (i % 3 == 0) b.button = Byte(v);
    else if (i % 3 == 1) b.type = INPUT_TYPE(v); // a type outside 1..3 is bound to nothing: on() is false
    else b.device = Byte(v);
    taken++;
  }
  return taken == INPUT_LINES;
}

// --- start-up -------------------------------------------------------------------------------

Str ConfigFilePath() { return GetGameGlobals().saveFolder + "/" + "config.txt"; }
Str InputFilePath() { return GetGameGlobals().saveFolder + "/" + "input.txt"; }

Bool ApplySettingsFiles() {
  std::unique_ptr<GameSettings> s = GameSettings::loadConfig(ConfigFilePath());
  // Without a usable config.txt, input.txt is neither read nor written.
  if (!s) return false;
  s->apply();
  // This is the pointer's reset, which frees the object, not GameSettings::reset(). What was
  // applied stays in the engine.
  s.reset();
  GameSettings& g = GetGameSettings();
  const Str     input = InputFilePath();
  // A missing or incomplete file is written anew from the bindings held now, including any values
  // just read from it.
  if (!g.loadInput(input)) g.saveInput(input);
  return true;
}

void LoadSettingsFiles() {
  if (ApplySettingsFiles()) return;
  // Reached when config.txt is missing, incomplete or has a bad detail level.
  GameSettings d;
  if (d.saveConfig(ConfigFilePath())) {
    const VecI2 desktop = ScreenResolutions()[0];
    D.mode(desktop.x, desktop.y, true);
  }
  // Runs even if saving failed, so a folder that cannot be written to still gives a configured
  // game.
  d.apply();
}
