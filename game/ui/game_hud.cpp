// Section index: construction · energy, weight marks, detection, notices ·
// the draw · the draw's parts · the cursor · the accessor.
#include "ui/game_hud.h"

#include <cmath>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "frame/device_data.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/font.h"
#include "graphics/screen_effects.h"
#include "gui/gui.h"
#include "math/vec4.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
// cursorKind is the index into this list, so the order is fixed: drawCursor takes its common size
// from entry 5 and treats entry 3 as the watched use.
const char* const CURSOR_FILES[GameHud::CURSORS] = {
    "hud/cursorNormal.gfx", "hud/cursorHand.gfx",    "hud/cursorHandUse.gfx", "hud/cursorHandSI.gfx",
    "hud/cursorEye.gfx",    "hud/cursorTele.gfx",    "hud/cursorTeleDes.gfx", "hud/cursorTeleUse.gfx",
    "hud/cursorMc.gfx",     "hud/cursorMcUse.gfx",   "hud/cursorMe.gfx"};
// In the order of the player's power number, 0 for the hand to 4 for fire; drawPowerStrip and the
// erase hint index it directly.
const char* const POWER_FILES[GameHud::POWERS] = {"hud/mainhud/hud_hand.gfx", "hud/mainhud/hud_tele.gfx",
                                                  "hud/mainhud/hud_mc.gfx", "hud/mainhud/hud_me.gfx",
                                                  "hud/mainhud/hud_fire.gfx"};
constexpr Int CURSOR_TELE = 5, ICON_MEMORY_ERASE = 3;

Flt  Now() { return Time.curTime(); }
Bool UseHeld() { return GetGameSettings().bindings[GameSettings::USE].on(); }
// Colour parts are given as fractions, 1 being full, so the fading timers and sine waves below can
// be passed in as alpha.
Color Tint(Flt r, Flt g, Flt b, Flt a) { return Color(Vec4(r, g, b, a)); }

// A picture's pixel size in screen units.
Vec2 ScreenSize(const Image& image) { return D.pixelToScreenSize(VecI2(image.x(), image.y())); }

// The localised text and the bound key's localised name in brackets.
Str TextWithKey(Int number, Int binding) {
  Localization& loc = GetLocalization();
  Str           text;
  loc.text(text, Localization::GAMETEXT, number);
  return text + " [ " + loc.keyName(GetGameSettings().bindings[binding].name()) + " ]";
}

// The level flash's centre for each level (fractions of W and H).
const Vec2 FLASH_AT[SkillLevels::MAX_LEVEL + 1] = {{0, 0}, {0.3f, 0.25f}, {0.15f, 0.2f}, {0.2f, 0.125f},
                                                   {0.375f, 0.12f}, {0.4f, 0.2f}};
} // namespace

// --- construction ---
GameHud::GameHud() {
  headbarImage.load(u"hud/mainhud/hud_headbar.gfx");
  cursorFireImage.load(u"hud/cursorFire.gfx");
  for (Int i = 0; i < CURSORS; i++) cursorImages[i].load(Str(CURSOR_FILES[i]));
  frameImage.load(u"hud/mainhud/mainhud.d.gfx");
  for (Int i = 0; i < POWERS; i++) powerIcons[i].load(Str(POWER_FILES[i]));
  energyBarImage.load(u"hud/mainhud/hud_energybar.gfx");
  newLevelImage.load(u"hud/mainhud/new_level.gfx");
  newSkillImage.load(u"hud/mainhud/new_skill.gfx");
  detectionImage.load(u"hud/mainhud/detection.gfx");
  teleballImage.load(u"hud/mainhud/hud_teleball.gfx");
  lightImage.load(u"hud/mainhud/hud_light.gfx");
  powerLevelImage.load(u"hud/mainhud/hud_power0.d.gfx");

  // The meter windows from their design; a design without an object leaves
  // that element plain.
  progressObjects.load(u"gui/progress/progressbar.gobj");
  if (const Window* w = progressObjects.findWindow(u"NoteWindow")) noteWindow.create(*w);
  else noteWindow.create(Rect(0, -0.2f, 0.3f, 0));
  if (const GuiImage* n = progressObjects.findImage(u"notebook")) notebookImage.create(*n);
  else notebookImage.create(Rect(0.02f, -0.18f, 0.18f, -0.02f));
  noteWindow += notebookImage;
  // Starts hidden; showJournalNotice brings it up and drawMeters hides it again.
  noteWindow.barVisible(false).hide();
  if (const Window* w = progressObjects.findWindow(u"Window")) progressWindow.create(*w);
  else progressWindow.create(Rect(-0.3f, 0.7f, 0.3f, 0.8f));
  if (const Progress* p = progressObjects.findProgress(u"ProgressInGame")) detectionBar.create(*p);
  else detectionBar.create(Rect(0.02f, -0.04f, 0.58f, -0.02f));
  if (const Progress* p = progressObjects.findProgress(u"Chores")) choresBar.create(*p);
  else choresBar.create(Rect(0.02f, -0.08f, 0.58f, -0.06f));
  detectionBar.set(1);
  choresBar.set(0.5f);
  progressWindow += detectionBar;
  progressWindow += choresBar;
  progressWindow.barVisible(false).fadeOut();
  if (Gui.desktop()) {
    Gui += noteWindow;
    Gui += progressWindow;
  }
}

// Frees the pictures on request, before the HUD object itself is destroyed. GetGameHud registers
// it. An image added to the class has to be added to one of these loops as well.
void GameHud::releaseDeviceData() {
  for (Image* i : {&headbarImage, &cursorFireImage, &frameImage, &energyBarImage, &newLevelImage, &newSkillImage,
                   &detectionImage, &teleballImage, &lightImage, &powerLevelImage})
    i->del();
  for (Image& i : cursorImages) i.del();
  for (Image& i : powerIcons) i.del();
}

// The frame picture's size is the HUD's unit of measure: the bar, the icons and the glows are
// placed at fractions of it, counted from the screen's bottom left corner.
Vec2 GameHud::frameSize() const { return ScreenSize(frameImage); }

Int GameHud::UnlockedPowers() {
  // The highest learned power decides, and those before it count as unlocked too: with mind
  // control learned and nothing above it the result is 3, whatever the telekinesis level. The hand
  // is always there, hence at least 1.
  const SkillManager& s = GetSkillManager();
  return s.combustionLevel > 0    ? 5
         : s.memoryEraseLevel > 0 ? 4
         : s.mindControlLevel > 0 ? 3
         : s.telekinesisLevel > 0 ? 2
                                  : 1;
}

// --- energy, weight marks, detection, notices ---
void GameHud::drainEnergy(Flt rate) {
  // A rate of 1 takes 30 energy a second, so a full 100 lasts about 3.3 s. The last step can go
  // below zero; drawEnergyBar brings it back to 0.
  if (energy > 0) energy -= rate * 30 * Time.d();
  // Turns on the glow in drawMeters, and is set even when no energy is left.
  energyUsed = true;
}

void GameHud::showWeightMarks(Int n) {
  // Holds for one draw only, so the caller has to ask again in each frame in which the marks
  // should stay.
  weightMarksVisible = true;
  weightMarks = n;
}

Bool GameHud::detect(Flt rate) {
  // The countdown runs from 3 to 0 while the caller keeps calling, and the call after it has run
  // out returns true and refills it. At a rate of 2 it takes about 6 s.
  if (detectionLeft <= 0) {
    detectionLeft = 3;
    return true;
  }
  StoryScreen& story = GetStoryScreen();
  // A subtitle still on the screen is not replaced. This also keeps the warning from being
  // restarted by each call while it shows.
  if (!(story.subtitleText().is() && story.subtitleEnd > Flt(Time.curTimeMs()))) {
    Str line;
    GetLocalization().text(line, Localization::GAMETEXT, 29);
    story.showTextAt(line, 0, -0.1f, 4);
  }
  detectionLeft -= Time.d() / rate;
  detectionBar.show();
  progressWindow.show();
  detectionVisible = true;
  // Each call moves the end on, so the meter goes away only after 3 s without one.
  detectionHideTime = Now() + 3;
  return false;
}

void GameHud::resetDetection() {
  // A value above 1 makes drawMeters take the bar from detectionLeft instead of from the state.
  detectionState = 8;
  detectionLeft = 3;
  detectionBar.set(1).hide();
  progressWindow.hide();
}

void GameHud::hideDetection() {
  // Leaves a third of the countdown, not a full one: if detection resumes before a reset, it runs
  // out sooner.
  detectionLeft = 1;
  detectionBar.hide();
  progressWindow.hide();
}

void GameHud::showJournalNotice(Bool newEntry) {
  // Without items, or in the peek view, the notice is dropped and not kept for later.
  if (!GetInventory().count() || GetCameraControl().peekView) return;
  // Fully transparent at first; drawMeters sets the pulsing alpha, so the picture does not flash
  // up at full strength.
  notebookImage.color = Color(255, 255, 255, 0);
  journalNoticeNew = newEntry;
  journalNoticeVisible = true;
  // Placed anew each time from the screen's current size, so a changed resolution is followed.
  noteWindow.pos(Vec2(-0.9f * D.w(), 0.8f * D.h()));
  noteWindow.show();
}

// --- the draw ---
void GameHud::draw() {
  const Vec2     wh = frameSize();
  const Flt      dt = Time.d();
  Player*        player = GetPlayer();
  // Without a player the HUD draws as for power 0, the hand.
  const Int      p = player ? player->power : 0;
  CameraControl& cc = GetCameraControl();
  if (!cc.cinematic) {
    // 2 to 4.
    drawPowerStrip(p, UnlockedPowers(), wh);
    drawEnergyBar(wh);
    // Drawn after the power strip and the energy bar, so the frame lies over both. The order of
    // these calls is the order of the layers.
    frameImage.draw(Rect(-D.w(), -D.h(), -D.w() + wh.x, -D.h() + wh.y));
    // 5, 6. The level; the selected item's icon.
    drawPowerLevel(p, wh);
    Inventory& inv = GetInventory();
    // The selected item shows only with the hand chosen; the other powers use that corner for
    // their own display.
    if (p == 0 && inv.count())
      if (const ItemObject* sel = inv.selectedItem(); sel && sel->icon) {
        const Vec2 size = D.pixelToScreenSize(VecI2(64, 64));
        sel->icon->drawCenter(0.275f * wh.x - D.w(), 0.175f * wh.y - D.h(), size.x, size.y);
      }
    // 7. The new-power notice lasts 8 s.
    if (player && player->newPowerNotice) {
      // The time counts only while the HUD is drawn, so a cinematic pauses the notice instead of
      // using it up.
      levelNoticeTime += dt;
      if (levelNoticeTime > 8) {
        levelNoticeTime = 0;
        player->newPowerNotice = false;
      }
    }
    // 8, 9.
    drawSpotted(wh);
    if (eraseHintVisible) {
      const Vec2 at = notebookImage.screenPos(), size(notebookImage.rect.w(), notebookImage.rect.h());
      // One wave takes about 2.1 s. The text shows during the positive half, and the icon needs a
      // wave above 0.25 for a positive alpha, so the hint blinks.
      const Flt  wave = std::sin(3 * Now()), scale = p == 0 ? 1 : 0.75f;
      powerIcons[ICON_MEMORY_ERASE].drawCenter(Tint(1, 1, 1, wave - 0.25f), TRANSPARENT, at.x + size.x / 2,
                                               at.y - size.y / 2, wh.x * scale, wh.y * scale);
      if (wave > 0) {
        const Vec2 c(at.x + 2 * size.x, at.y - size.y / 2);
        DisplayDraw::text(GetTextStyle(5), Rect(c.x - 0.25f, c.y - 0.25f, c.x + 0.25f, c.y + 0.25f),
                          TextWithKey(68, GameSettings::SKILL_4)(), AUTO_LINE_WORDS);
      }
    }
    // 10, 11.
    Gui.draw();
    drawMeters(p, wh);
  }
  // 12. The weight marks, requested again every frame.
  if (weightMarksVisible) {
    // The marks are 0.05 wide and 0.025 apart, so neighbours overlap by half: mark 2 spans 0.175
    // to 0.225.
    for (Int i = 0; i < weightMarks; i++)
      teleballImage.draw(Rect(0.125f + 0.025f * i, -0.08f, 0.175f + 0.025f * i, -0.03f));
    weightMarksVisible = false;
  }
  // 13. The detection meter goes 3 s after the last sighting.
  if (detectionVisible && Now() > detectionHideTime) {
    // Also refills the countdown, so the next sighting starts from the full 3. This runs in
    // cinematics too, where the meter would otherwise outlast its time.
    resetDetection();
    detectionVisible = false;
  }
}

// --- the draw's parts ---
void GameHud::drawPowerStrip(Int p, Int n, const Vec2& wh) {
  const Flt dt = Time.d();
  if (p != shownPower) {
    // A change of power starts the new icon nearly transparent; at one unit a second it is full
    // after about 0.9 s.
    selectFade = 0.1f;
    shownPower = p;
  }
  if (selectFade < 1) selectFade += dt;
  // From last to first, so an icon further left lies over its right neighbour where they overlap.
  for (Int i = POWERS - 1; i >= 0; i--) {
    // Slots are 0.2 apart and stripOffset moves towards 0.2 * p, which brings the chosen slot to
    // the screen's left edge: for p = 2 the offset of 0.4 cancels the slot's own 0.4.
    const Flt  x1 = Flt(i) * 0.2f - D.w() - stripOffset;
    const Rect slot(x1, -D.h(), x1 + wh.x, wh.y - D.h());
    if (i == p) {
      // The chosen icon goes to a separate layer first, so the ripple bends only that icon and not
      // the scene behind it. The ripple weakens from 0.0225 to about 0 as the icon fades in.
      DisplayDraw::fxBegin(true);
      if (i < n) powerIcons[i].draw(Tint(1, 1, 1, selectFade), TRANSPARENT, slot);
      const Image& layer = DisplayDraw::fxEnd();
      RippleFx     ripple;
      ripple.value[5] = 0.025f * (1 - selectFade);
      ripple.draw(layer);
    } else if (i < n) {
      powerIcons[i].drawCenter(Tint(1, 1, 1, 0.1f), TRANSPARENT, slot.centerX(), slot.centerY(), 0.75f * wh.x,
                               0.75f * wh.y);
    }
    AdjustValTime(stripOffset, 0.2f * Flt(p), 0.1f, dt);
  }
}

void GameHud::drawEnergyBar(const Vec2& wh) {
  energy = Max(energy, 0.0f);
  const Vec2 bar = ScreenSize(energyBarImage);
  const Flt  x1 = 0.06f * wh.x - D.w(), y1 = 0.305f * wh.y - D.h();
  // Green and blue follow the energy, so the bar goes from white when full to red when empty; at
  // 50 both are 127. Min keeps an overshoot above 100 from overflowing the Byte.
  const Byte e = Byte(255 * Min(energy, 100.0f) / 100);
  energyBarImage.draw(Color(255, e, e, 255), TRANSPARENT, Rect(x1, y1, x1 + bar.x, y1 + bar.y * energy / 100));
  // The refill, while the journal is hidden and the use key is up.
  if (!GetJournal().visible() && !UseHeld()) {
    // A regeneration of 1 gives 5 energy a second, 20 s from empty to full. A step may pass 100;
    // the next frame sets it to exactly 100, which the glow's test in drawMeters depends on.
    if (energy < 100) energy += Flt(GetSkillManager().energyRegen) * Time.d() * 5;
    else energy = 100;
  }
}

void GameHud::drawPowerLevel(Int p, const Vec2& wh) {
  const SkillManager& s = GetSkillManager();
  const Int a = p == 1   ? s.telekinesisLevel
                : p == 2 ? s.mindControlLevel
                : p == 3 ? s.memoryEraseLevel
                : p == 4 ? s.combustionLevel
                         : 0;
  // The picture is loaded only when the level number changes, not in each frame. Two powers of the
  // same level share one picture, so switching between them loads nothing.
  if (a != shownLevel) {
    powerLevelImage.load(S + "hud/mainhud/hud_power" + Mid(a, 0, SkillLevels::MAX_LEVEL) + ".d.gfx");
    powerLevelLoads++;
    // The flash belongs to a level-up; merely switching to a power with another level loads the
    // picture without it.
    if (Player* player = GetPlayer(); player && player->levelUpRunning) levelFlash = 1.5f;
    shownLevel = a;
  }
  if (p >= 1) powerLevelImage.draw(Rect(-D.w(), -D.h(), -D.w() + wh.x, -D.h() + wh.y));
}

void GameHud::drawSpotted(const Vec2& wh) {
  DayProgress& dp = GetDayProgress();
  if (!spotted) {
    // Cleared in each frame without a sighting, so the day's notice lasts only as long as the
    // light.
    dp.spottedNotice = false;
    return;
  }
  if (GetWorldTime().day == 2) dp.spottedNotice = true;
  // The light's side swings between 0.25 and 0.35.
  const Flt side = 0.05f * std::sin(5 * Now()) + 0.3f;
  lightImage.drawCenter(Tint(1, 1, 1, spottedTime), Tint(1, 0, 0, 0), 0.7f * wh.x - D.w(), 0.31f * wh.y - D.h(), side,
                        side);
  // The time left is also the light's alpha, so it fades as it runs out. It is refilled to 1.5 at
  // the end, ready for the next sighting.
  spottedTime -= Time.d();
  if (spottedTime <= 0) {
    spottedTime = 1.5f;
    spotted = false;
  }
}

void GameHud::drawMeters(Int p, const Vec2& wh) {
  const Flt dt = Time.d(), t = Now();
  // The detection bar.
  if (detectionState < 1) detectionBar.set(detectionState);
  else if (detectionLeft < 3) detectionBar.set(detectionLeft / 3);
  if (detectionState == 1) {
    choresBar.hide();
    progressWindow.hide();
    detectionBar.hide();
  }
  // The journal notice, switched off with an empty inventory or the journal open.
  if (journalNoticeVisible && (!GetInventory().count() || GetJournal().visible())) journalNoticeVisible = false;
  if (!journalNoticeVisible) {
    noteWindow.hide();
  } else {
    const CameraControl& cc = GetCameraControl();
    // In these views the notice is made transparent and its text left out, but it is not ended, so
    // it comes back when the view does.
    const Bool           viewFlag = cc.cinematic || cc.fixedView || cc.peekView;
    if (!viewFlag) {
      const Vec2 at = notebookImage.screenPos(), size(notebookImage.rect.w(), notebookImage.rect.h());
      const Vec2 c(at.x + 2 * size.x, at.y - size.y / 2);
      DisplayDraw::text(GetTextStyle(5), Rect(c.x - 0.25f, c.y - 0.25f, c.x + 0.25f, c.y + 0.25f),
                        TextWithKey(journalNoticeNew ? 64 : 69, GameSettings::NOTES)(), AUTO_LINE_WORDS);
    }
    // The sine plus 0.5 is positive for two thirds of each wave, so the picture shows longer than
    // it is gone.
    notebookImage.color = viewFlag ? Color(255, 255, 255, 0) : Tint(1, 1, 1, std::sin(3 * t) + 0.5f);
  }
  // The energy glow fades only at full energy with the use key up.
  if (p >= 0 && energyUsed) {
    const Flt side = 0.05f * std::sin(10 * t) + 0.15f;
    // The glow follows the top of the energy bar: its height is 0.3 of the frame when empty and
    // 0.925 when full, and its colour turns a little from red towards orange as the energy rises.
    lightImage.drawCenter(Tint(1, 1, 1, energyGlowAlpha), Tint(1, 0.2f * energy / 100, 0, 0), 0.175f * wh.x - D.w(),
                          (0.625f * energy / 100 + 0.3f) * wh.y - D.h(), side, side);
    // The exact comparison works because drawEnergyBar, earlier in the same frame, sets the energy
    // to exactly 100 once it is full.
    if (!UseHeld() && energy == 100) {
      energyGlowAlpha -= dt;
      if (energyGlowAlpha <= 0) {
        energyGlowAlpha = 1.5f;
        energyUsed = false;
      }
    }
  }
  // The level flash; none for a level without a place (level 0).
  if (levelFlash > 0 && p > 0) {
    // From 1.5 the light shrinks to 0.2 in 1.3 s, then at a fortieth of that speed, so the last
    // small spot stays for about 8 s. The alpha rises as the size falls.
    levelFlash -= levelFlash > 0.2f ? dt : 0.025f * dt;
    if (shownLevel >= 1 && shownLevel <= SkillLevels::MAX_LEVEL) {
      const Vec2 at(FLASH_AT[shownLevel].x * wh.x - D.w(), FLASH_AT[shownLevel].y * wh.y - D.h());
      lightImage.drawCenter(Tint(1, 1, 1, 1.5f - levelFlash), Tint(1, 0.2f, 0, 0), at.x, at.y, levelFlash, levelFlash);
    }
    Player* player = GetPlayer();
    if (player && player->newPowerNotice) {
      static const Vec4 ADD[POWERS] = {{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 0}, {1, 0.2f, 0, 0}};
      // A new power adds a second light, three times as large and in that power's colour. The
      // clamp keeps the index inside the table.
      const Vec4& add = ADD[Mid(p, 0, POWERS - 1)];
      lightImage.drawCenter(Tint(1, 1, 1, 1.5f - levelFlash), Color(add), 0.6f * wh.x - D.w(), 0.45f * wh.y - D.h(),
                            3 * levelFlash, 3 * levelFlash);
    }
  }
}

// --- the cursor ---
void GameHud::drawCursor() {
  Player* player = GetPlayer();
  if (GetCameraControl().cinematic || GetJournal().visible()) {
    // No cursor is drawn here, so the flag from an earlier frame must not stay set.
    if (player) player->watchedUse = false;
    return;
  }
  if (cursorKind >= 0 && cursorKind <= CURSORS) {
    // The kind one past the list, CURSORS itself, stands for the fire cursor, which has its own
    // image. Kinds outside the range draw nothing.
    const Image& picture = cursorKind == CURSORS ? cursorFireImage : cursorImages[cursorKind];
    // Whatever the picture, the size is taken from one cursor, so the cursor does not jump in size
    // when its kind changes.
    const Vec2   size = ScreenSize(cursorImages[CURSOR_TELE]);
    picture.drawCenter(WHITE, TRANSPARENT, 0.2f, 0, size.x, size.y);
  }
  if (player) player->watchedUse = cursorKind == 3;
}

// --- the accessor ---
GameHud& GetGameHud() {
  static GameHud h;
  // The static's initialiser registers the release once, on the first call; the comma expression
  // only gives it a value. The function needs no capture because h is static.
  static const bool kept = (KeepsDeviceData([] { h.releaseDeviceData(); }), true);
  (void)kept;
  return h;
}
