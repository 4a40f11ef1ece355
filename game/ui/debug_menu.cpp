// The debug menu: the lists, building the window, the frame's update and
// its actions, and the window's toggle.
//
// Index: lists · life · build · update · actions · toggle
#include "ui/debug_menu.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/video_options.h"
#include "frame/steam_achievements.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "mesh/material.h"
#include "objects/chores.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "sound/music.h"
#include "ui/game_menu.h"

using namespace MV;

// --- lists --------------------------------------------------------------------------------------

const char* const DEBUG_CUTSCENES[DebugMenu::CUTSCENES] = {
    "NONE",         "INTRO01",          "INTRO02",           "MARYDEATH",   "MAID01",        "GUEST01START",
    "GUEST01DEATH", "GUEST01",          "JANITORDEATH",      "JANITOR",     "BUTCHERDEATH",  "BUTCHER",
    "LEADMAIDDEATH", "LEADMAID",        "BUTLERSTART",       "BUTLERDEATH", "BUTLER",        "MAID02DEATH",
    "MAID02",       "TOMDEATH",         "TOM",               "GARDENERDEATH", "GARDENER",    "GRANDFATHERDEATH",
    "GRANDFATHERSTART", "GRANDFATHERSTARTB", "GRANDFATHER",  "WAYNE1",      "TEACHERDEATH",  "TEACHER",
    "MAID03",       "DRIVER",           "MECHANIC",          "MOTHER",      "SHERIFFDEATH",  "SHERIFF",
    "FATHER",       "GUEST01b",         "WAYNE2",            "ENDSTART",    "ENDMID"};

namespace {
// The weather kind of a preset is the index in this list.
const char* const ENVIRONMENT_TYPES[] = {"WATER", "SNOW", "SUMMER", "SPRING", "FALL", "NONE"};
// The chosen index picks the file name here, and the update puts "Data/LocalData/" in front of it,
// so entries are bare file names.
const char* const WEATHER_FILES[] = {"summerday.environment.txt", "night.environment.txt",
                                     "winter.environment.txt",    "rain.environment.txt",
                                     "cloudy.environment.txt",    "hell.environment.txt",
                                     "spring.environment.txt",    "fall.environment.txt",
                                     "test.environment.txt",      "winterevening.environment.txt"};
// The index is the chapter number: "Intro" at 0 makes "Chapter 7" index 7. chooseChapter stores
// the index unchanged, so an entry put in the middle would shift the chapters behind it.
const char* const CHAPTER_NAMES[DebugMenu::CHAPTERS] = {
    "Intro",      "Chapter 1",  "Chapter 2",  "Chapter 3",  "Chapter 4",  "Chapter 5",  "Chapter 6",
    "Chapter 7",  "Chapter 8",  "Chapter 9",  "Chapter 10", "Chapter 11", "Chapter 12", "Chapter 13",
    "Chapter 14", "Chapter 15", "Chapter 16", "Chapter 17", "Chapter 18"};
// Shadow map sizes are the index times 256.
const char* const SHADOW_MAP_SIZES[] = {"0", "256", "512", "768", "1024", "1280", "1536", "1792", "2048"};
// In this list and the next the text equals the index, so build calls Entry with a step of 1 and
// "Change" writes the index straight to the display.
const char* const SHADOW_MAP_NUMS[] = {"0", "1", "2", "3", "4", "5", "6"};
const char* const SHADOW_SOFTS[] = {"0", "1", "2", "3", "4"};
// Used in both directions: build divides the display's size by it to find the entry,
// applyShadowChanges multiplies the entry by it. Entry 4 is 1024 either way, as long as the texts
// above keep the same step.
constexpr Int SHADOW_MAP_STEP = 256;

// The length comes from the array's type at compile time, so a list can grow without a count to
// keep in step. A plain pointer does not compile here.
template <Int N> constexpr Int Count(const char* const (&)[N]) { return N; }

// Gives the director's start the one-argument shape of startCutscene, so that LOAD can choose
// between the two with one expression.
void StartDirectorCutscene(Int n) { GetCutsceneDirector().start(n, 0, 0, 0); }

// A pushed button of the window: its toggle read and cleared.
Bool Pushed(Button& b) {
  // A toggle button stays down after the click. Clearing it here makes one click act once instead
  // of in every frame. Callers test Pushed first in their conditions, so a click is used up even
  // when the rest of the condition refuses it.
  if (!b()) return false;
  b.set(false, true);
  return true;
}
} // namespace

// --- life ---------------------------------------------------------------------------------------

DebugMenu& GetDebugMenu() {
  // Built on the first call and destroyed at program exit, when the destructor frees the controls.
  static DebugMenu d;
  return d;
}

DebugMenu::~DebugMenu() { freeControls(); }

// Every control is the window's child: the window's del takes them with it.
void DebugMenu::freeControls() { window.del(); }

// --- build --------------------------------------------------------------------------------------

namespace {
// HALF_ROW is half of ROW_STEP, so neighbouring rows touch without overlapping. Change the two
// together.
constexpr Flt LABEL_X = 0.02f, CONTROL_X = 0.5f, CONTROL_END = 0.95f, HALF_ROW = 0.025f;

// Places the controls from top to bottom while build runs. It holds references to the window and
// the style and counts the rows, so the order of the calls in build is the order on the screen.
struct Rows {
  Window& window;
  TextDS& style;
  Int     row = 0;

  // Row 0 is centred at -0.1 and row 5 at -0.1 - 0.05 * 5 = -0.35; further rows go down, towards
  // negative y.
  Flt  y() const { return DebugMenu::ROW_TOP - DebugMenu::ROW_STEP * Flt(row); }
  Rect label() const { return Rect(LABEL_X, y() - HALF_ROW, CONTROL_X - 0.02f, y() + HALF_ROW); }
  Rect control() const { return Rect(CONTROL_X, y() - HALF_ROW, CONTROL_END, y() + HALF_ROW); }
  // A check box gets a square of 0.04 at the left end of the control column instead of the
  // column's whole width.
  Rect box() const { return Rect(CONTROL_X, y() - 0.02f, CONTROL_X + 0.04f, y() + 0.02f); }

  void text(Text& t, const Str& s) {
    // The style goes in by address. It refers to the menu's member textStyle and not to a local of
    // build, so the address is still good after build returns.
    t.create(label(), s, &style);
    window += t;
  }
  // A label with its control on the same row, then the next row.
  template <typename Control> Control& add(Text* t, const Str& s, Control& c) {
    // A null label leaves the left column empty, as for APPLY or LOAD, whose captions say enough.
    if (t) text(*t, s);
    window += c;
    // The row moves on last: the helpers below create their control from the current row before
    // they call add, and the label has to land on that same row.
    row++;
    return c;
  }
  ComboBox& list(Text* t, const Str& s, ComboBox& c, const char* const* entries, Int n, Int chosen) {
    c.create(control(), entries, n);
    // An index of -1 from Entry leaves the list without a choice, and the update's tests for >= 0
    // then skip it.
    c.set(chosen, true);
    return add(t, s, c);
  }
  Slider& slider(Text* t, const Str& s, Slider& c, Flt value) {
    c.create(control(), value);
    return add(t, s, c);
  }
  CheckBox& check(Text* t, const Str& s, CheckBox& c, Bool on) {
    c.create(box(), on);
    return add(t, s, c);
  }
  Button& button(Text* t, const Str& s, Button& b, const Str& caption) {
    b.create(control(), caption);
    b.mode = BUTTON_TOGGLE; // read and cleared by the update
    return add(t, s, b);
  }
  void heading(Text& t, const Str& s) {
    text(t, s);
    row++;
  }
};

// The list entry of a display value (none when it is no entry).
Int Entry(Int value, Int step, Int n) { return value % step == 0 && value / step < n ? value / step : -1; }
} // namespace

void DebugMenu::build() {
  // A later start of the main menu builds the window anew; the values stay.
  freeControls();
  const Flt w = D.w(), h = D.h();
  // The window is one unit wide, from the screen's left edge at -w to 1 - w, and as high as the
  // screen.
  window.create(Rect(-w, -h, 1 - w, h), u"Debug Menu");
  // The menu works on its own copy, so the size and alignment set below do not reach the shared
  // style 7.
  textStyle = Gui.textStyles[7];
  textStyle.scale.set(TEXT_SIZE, TEXT_SIZE);
  textStyle.align.set(1, 0); // from the left edge of the label
  Rows r{window, textStyle};
  r.heading(headingTexts[0], u"Weather options");
  r.list(&labelTexts[0], u"Environment type", environmentList, ENVIRONMENT_TYPES, Count(ENVIRONMENT_TYPES), 0);
  r.list(&labelTexts[1], u"Weather type", weatherList, WEATHER_FILES, Count(WEATHER_FILES), 0);
  r.button(nullptr, Str(), applyButton, u"APPLY");
  // The multisample count shows beside the heading (the keypad's keys change it).
  multiSampleText.create(r.control(), Str(), &textStyle);
  // Placed before the heading is added, because heading moves to the next row and the count would
  // land one row too low.
  window += multiSampleText;
  r.heading(headingTexts[1], u"Optimizing options");
  r.check(&labelTexts[2], u"Volumetric lights", volumetricBox, volumetricDefault);
  r.button(&labelTexts[3], u"Add chore %", addChoreButton, u"Add 15%");
  r.button(&labelTexts[4], u"Add Power", addPowerButton, u"Add 1");
  r.slider(&labelTexts[5], u"Lights global range", lightsRangeSlider, lightsRange);
  r.check(&labelTexts[6], u"EarlyZ", earlyZBox, earlyZ);
  r.button(&labelTexts[7], u"Remove Materials", removeMaterialsButton, u"Remove materials");
  r.slider(&labelTexts[8], u"GrassDensity", grassSlider, D.grassDensity());
  r.list(&labelTexts[9], u"Run Cutscene", cutsceneList, DEBUG_CUTSCENES, CUTSCENES, 0);
  r.button(nullptr, Str(), loadButton, u"LOAD");
  r.check(&labelTexts[10], u"Render Mirrors", mirrorsBox, renderMirrors);
  // The list starts at the stored chapter, not at 0. The update copies the list back into chapter
  // while the window shows, so a rebuild that started at 0 would lose the earlier choice.
  r.list(&labelTexts[11], u"Skip to chapter:", chapterList, CHAPTER_NAMES, CHAPTERS, chapter);
  // The clock runs at the slider times 1000: its normal speed to begin with.
  r.slider(&labelTexts[12], u"Time slider", timeSlider, 1.0f / 1000);
  // The sliders hold scaled values: hundredths for the depth of field, halves for the local and
  // cone shadow sizes, tenths for the detail factors. A range of 30 becomes 0.3 here and 30 again
  // in applyRenderControls. Each divisor must match the multiplier used there or in
  // applyShadowChanges, or reading a slider back would alter the setting.
  r.slider(&dofRangeText, Str(), dofRangeSlider, D.dofRange() / 100);
  r.slider(&dofZText, Str(), dofZSlider, D.dofZ() / 100);
  // A size outside the list, such as 600, gives -1 because 600 % 256 is not 0. "Change" then keeps
  // the display's size instead of replacing it with a near one.
  r.list(&shadowMapText, Str(), shadowMapList, SHADOW_MAP_SIZES, Count(SHADOW_MAP_SIZES),
         Entry(D.shadowMapSize(), SHADOW_MAP_STEP, Count(SHADOW_MAP_SIZES)));
  r.list(&shadowMapNumText, Str(), shadowMapNumList, SHADOW_MAP_NUMS, Count(SHADOW_MAP_NUMS),
         Entry(D.shadowMapNum(), 1, Count(SHADOW_MAP_NUMS)));
  r.list(&shadowSoftText, Str(), shadowSoftList, SHADOW_SOFTS, Count(SHADOW_SOFTS),
         Entry(D.shadowSoft(), 1, Count(SHADOW_SOFTS)));
  r.slider(&shadowLocalText, Str(), shadowLocalSlider, D.shadowMapSizeLocal() / 2);
  r.slider(&shadowConeText, Str(), shadowConeSlider, D.shadowMapSizeCone() / 2);
  r.slider(&shadowFracText, Str(), shadowFracSlider, D.shadowFrac());
  r.check(&jitterText, Str(), jitterBox, D.shadowJitter());
  r.check(&flickerText, Str(), flickerBox, D.shadowReduceFlicker());
  r.check(&hpRtText, Str(), hpRtBox, D.hpRt());
  r.slider(&lodShadowText, Str(), lodShadowSlider, D.lodFactorShadow() / 10);
  r.slider(&lodText, Str(), lodSlider, D.lodFactor() / 10);
  r.button(nullptr, Str(), changeButton, u"Change");
  r.button(nullptr, Str(), resetSteamButton, u"Reset Steam");
  r.button(nullptr, Str(), storeStatsButton, u"Store Stats");
  r.button(nullptr, Str(), maxLightsButton, u"4 max lights");
  r.button(nullptr, Str(), nextSongButton, u"Next Song"); // the row at -1.825 .. -1.775
  // The value labels were created with empty text; these two calls fill them from the display's
  // settings.
  refreshShadowLabels(false);
  refreshRenderLabels();
  window.hide();
  if (Gui.desktop()) Gui += window;
}

// --- update -------------------------------------------------------------------------------------

void DebugMenu::update() {
  // Tested before the visibility check, since the key must also work while the window is hidden.
  // The type test keeps the key without effect until build has created the window.
  if (developerKey && Kb.bp(KEY_TOGGLE) && window.is(GO_WINDOW)) toggleWindow();
  // While the window is hidden its controls are not read, so the clock speed and the render
  // settings keep what was last set.
  if (!visible()) return;
  const Bool plus = Kb.bp(KEY_PLUS), minus = Kb.bp(KEY_MINUS);
  // If both keys go down in the same frame, plus wins.
  if (plus || minus) {
    D.edgeSoftenMode(EDGE_SOFTEN_NONE);
    const Int samples = D.multiSample() + (plus ? 1 : -1);
    // The clamp comes before the cast to Byte: minus at 0 gives -1, which becomes 0 here and would
    // otherwise wrap to 255.
    D.multiSample(Byte(Mid(samples, 0, 255)));
  }
  if (Pushed(applyButton) && weatherList() >= 0 && environmentList() >= 0)
    GetEnvironmentPresets().apply(Str("Data/LocalData/") + WEATHER_FILES[weatherList()], 0, environmentList());
  if (Pushed(addChoreButton)) GetChores().add(0.15f, 9);
  applyRenderControls();
  // Written in each frame that the window shows, so a speed set elsewhere lasts only until the
  // next update. The slider's 0.001 gives speed 1, and 0.5 gives 500.
  GetWorldTime().setSpeed(timeSlider() * 1000);
  renderMirrors = mirrorsBox();
  earlyZ = earlyZBox();
  // Runs each frame with the list's current entry. "Intro" at 0 changes nothing about the intro
  // flag, so opening the window alone does not cancel the intro.
  if (chapterList() >= 0) chooseChapter(chapterList());
  // A click during a running cutscene is read and dropped; it does not wait for that cutscene to
  // end.
  if (Pushed(loadButton) && !GetCutsceneDirector().running() && cutsceneList() >= 0) {
    const Int n = cutsceneList();
    // The window closes before the cutscene starts, which also hides the presets' windows and,
    // with the game menu closed, the cursor.
    toggleWindow();
    (startCutscene ? startCutscene : StartDirectorCutscene)(n);
  }
  if (Pushed(changeButton)) applyShadowChanges();
  // Switches between 4 and 10; a limit other than 4 goes to 4 first.
  if (Pushed(maxLightsButton)) D.maxLights(D.maxLights() == 4 ? 10 : 4);
  if (Pushed(resetSteamButton)) {
    // SteamUserStats gives null when Steam is not running. The argument true clears the
    // achievements along with the statistics; the game's own counters are separate and are reset
    // on the next line.
    if (Platform::Steam::ISteamUserStats* stats = Platform::Steam::SteamUserStats()) stats->ResetAllStats(true);
    if (CSteamAchievements* a = GetGameGlobals().achievements) a->resetCounters();
  }
  if (Pushed(storeStatsButton))
    if (CSteamAchievements* a = GetGameGlobals().achievements) a->StoreStats();
  if (Pushed(nextSongButton)) Music.next();
  if (Pushed(removeMaterialsButton)) removeMaterials();
  if (Pushed(addPowerButton)) addPower();
}

void DebugMenu::chooseChapter(Int n) {
  // Numbers outside the list are ignored and leave both the chapter and the intro flag as they
  // were.
  if (n < 0 || n >= CHAPTERS) return;
  chapter = n;
  // The type test lets this be called before build has created the list. The comparison skips the
  // write when the update passes in the list's own entry.
  if (chapterList.is(GO_COMBOBOX) && chapterList() != n) chapterList.set(n, true);
  if (n != 0) introPending = false;
}

// --- actions ------------------------------------------------------------------------------------

void DebugMenu::applyRenderControls() {
  if (D.volLight() != volumetricBox()) D.volLight(volumetricBox());
  lightsRange = lightsRangeSlider();
  D.grassDensity(grassSlider());
  // Mode and blur count are forced along with the two values, so merely showing the window
  // switches the depth of field to DOF_HIGH with one blur.
  D.dofRange(dofRangeSlider() * 100).dofZ(dofZSlider() * 100).dofMode(DOF_HIGH).dofBlurs(1);
  refreshRenderLabels();
}

void DebugMenu::refreshRenderLabels() {
  multiSampleText.set(S + "MultiSample: " + Int(D.multiSample()));
  dofRangeText.set(S + "Dof range" + D.dofRange());
  dofZText.set(S + "Dof Z" + D.dofZ());
}

void DebugMenu::applyShadowChanges() {
  // A list without a choice leaves its setting as it is.
  if (shadowMapList() >= 0) D.shadowMapSize(shadowMapList() * SHADOW_MAP_STEP);
  if (shadowMapNumList() >= 0) D.shadowMapNum(Byte(shadowMapNumList()));
  if (shadowSoftList() >= 0) D.shadowSoft(Byte(shadowSoftList()));
  // Unlike the lists, the sliders and boxes always have a value, so they are written without a
  // test. The factors undo the scaling done in build.
  D.shadowMapSizeLocal(shadowLocalSlider() * 2).shadowMapSizeCone(shadowConeSlider() * 2);
  D.shadowFrac(shadowFracSlider());
  D.shadowJitter(jitterBox()).shadowReduceFlicker(flickerBox()).hpRt(hpRtBox());
  D.lodFactorShadow(lodShadowSlider() * 10).lodFactor(lodSlider() * 10);
  // The labels are read back from the display after the writes, so they show the values it holds
  // rather than the sliders' positions.
  refreshShadowLabels(true);
}

// After a change the local and cone labels, and the last three, read in
// the change's own words.
void DebugMenu::refreshShadowLabels(Bool changed) {
  shadowMapText.set(S + "ShadowMaps: " + D.shadowMapSize());
  shadowMapNumText.set(S + "ShadowMapNum: " + Int(D.shadowMapNum()));
  shadowSoftText.set(S + "ShadowSoft: " + Int(D.shadowSoft()));
  shadowLocalText.set(S + (changed ? "MapSizeLocal: " : "ShadowMapLocal: ") + D.shadowMapSizeLocal());
  shadowConeText.set(S + (changed ? "MapSizeCone: " : "ShadowMapCone: ") + D.shadowMapSizeCone());
  shadowFracText.set(S + "ShadowFrac: " + D.shadowFrac());
  jitterText.set(S + "ShadowJitter: " + D.shadowJitter());
  flickerText.set(S + "ShadowReduceFlicker: " + D.shadowReduceFlicker());
  hpRtText.set(S + (changed ? "hprt: " : "hpRt: ") + D.hpRt());
  lodShadowText.set(S + (changed ? "LodFactorShadow: " : "lodFactorShadow: ") + D.lodFactorShadow());
  lodText.set(S + (changed ? "LodFactor: " : "lodFactor: ") + D.lodFactor());
}

// Every cached material plain white without its first two textures; the
// cache's lock keeps loads on other threads out meanwhile.
void DebugMenu::removeMaterials() {
  _Materials.lock();
  // lockedData relies on the lock taken above, so the whole loop stays between lock and unlock.
  for (Int i = 0; i < _Materials.elms(); i++) {
    Material& m = _Materials.lockedData(i);
    m.base_0.clear();
    m.base_1.clear();
    m.color.set(1, 1, 1, 1);
    // Comes after the textures and the colour are changed, so that the material is brought up to
    // date with its new contents.
    m.validate();
  }
  _Materials.unlock();
}

void DebugMenu::addPower() {
  Player* p = GetPlayer();
  // Without a player, or within the pause, the request is dropped; Pushed has already used up the
  // click. After one at 10.0 s the next counts from 10.2 s.
  if (!p || Time.appTime() < nextAddPower) return;
  nextAddPower = Time.appTime() + ADD_POWER_PAUSE;
  // Only raises the request; the level itself is not changed here. levelUpRunning is also what
  // lets the HUD start its level flash.
  p->levelUpRequest = p->levelUpRunning = true;
  p->levelUpInCutscene = false;
}

// --- toggle -------------------------------------------------------------------------------------

void DebugMenu::toggleWindow() {
  // Read once before anything changes, so the debug window and the presets' two windows end in the
  // same state even if one of them was shown or hidden separately.
  const Bool show = window.hidden();
  // With the game menu open the cursor is left alone, since hiding it would take it from the menu.
  if (!GetGameMenu().open) Ms.visible(show);
  window.visible(show);
  EnvironmentPresets& presets = GetEnvironmentPresets();
  presets.options->visible(show);
  presets.videoOptions->visible(show);
}

// The menu's own values, such as chapter and introPending, are not touched.
void DebugMenu::reset() { GetEnvironmentPresets().clearFlags(); }
