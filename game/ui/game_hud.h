// GameHud: the overlay of play - the strip of power icons with the selected
// power, the power energy bar and its glow, the main frame with the level
// of the selected power, the selected item's icon, the aiming cursor, the
// spotted indicator, the detection meter and two hint notices. It owns the
// power energy (0..100) that the powers drain and that refills while no
// power is used. One object, built on first use (GetGameHud); the gameplay
// draw calls drawCursor and draw once a frame.
//
// Positions are the engine's screen units; W and H are the on-screen size
// of the main frame image at its pixel size, most positions fractions of
// them from the bottom-left corner (-D.w(), -D.h()). t is the application
// time (Time.curTime()), dt the frame time.
//
// Index: members · operations · the draw's parts
#pragma once
#include "graphics/image.h"
#include "gui/gui_image.h"
#include "gui/gui_objs.h"
#include "gui/progress.h"
#include "gui/window.h"

struct GameHud {
  static constexpr MV::Int CURSORS = 11, POWERS = 5, NO_CURSOR = 12;

  // --- members ---
  MV::Image    headbarImage;         // "hud/mainhud/hud_headbar.gfx"
  MV::Image    cursorFireImage;      // "hud/cursorFire.gfx", cursor kind 11
  MV::Bool     journalNoticeVisible = false;
  MV::Window   noteWindow;           // a copy of "NoteWindow", title bar off, hidden
  MV::Bool     journalNoticeNew = true; // which text the notice shows
  MV::Bool     eraseHintVisible = false;
  MV::Bool     detectionVisible = false;
  MV::Flt      detectionHideTime = 0; // when the meter is reset and hidden
  MV::Flt      detectionLeft = 3;     // seconds of sight left before the player is caught
  MV::Flt      energy = 99;           // power energy, 0..100
  MV::GuiObjs  progressObjects;       // "gui/progress/progressbar.gobj"
  MV::Window   progressWindow;        // a copy of "Window", title bar off, faded out
  MV::GuiImage notebookImage;         // a copy of "notebook", inside noteWindow
  MV::Progress detectionBar;          // a copy of "ProgressInGame", value 1, inside progressWindow
  MV::Progress choresBar;             // a copy of "Chores", value 0.5, inside progressWindow
  MV::Int      cursorKind = 0;        // 0..11 a picture, 12 none
  MV::Image    cursorImages[CURSORS]; // kinds 0..10
  MV::Image    frameImage;            // "hud/mainhud/mainhud.d.gfx": W and H
  MV::Image    powerIcons[POWERS];    // hand, telekinesis, mind control, memory erase, combustion
  MV::Image    energyBarImage;
  MV::Image    newLevelImage, newSkillImage, detectionImage; // loaded with the HUD, not drawn by it
  MV::Image    teleballImage;         // the weight marks
  MV::Image    lightImage;            // the glows and the spotted indicator
  MV::Flt      levelNoticeTime = 0;   // seconds since the new-power notice began
  MV::Int      shownPower = 0;        // the power selected at the last draw
  MV::Image    powerLevelImage;       // "hud/mainhud/hud_power" + level + ".d.gfx"
  MV::Int      shownLevel = 0;        // the level whose image is loaded
  MV::Flt      detectionState = 1;    // 1 until the first resetDetection, then 8
  MV::Bool     spotted = false;       // a character saw the player recently
  MV::Flt      spottedTime = 1.5f;    // seconds the spotted indicator still shows
  MV::Flt      energyGlowAlpha = 1.5f;
  MV::Flt      levelFlash = 0;        // the level-up flash's size, counting down
  MV::Flt      selectFade = 1;        // fade-in of the selected power's icon, 0.1..1
  MV::Bool     energyUsed = false;    // a power drained energy
  MV::Flt      stripOffset = 0;       // horizontal scroll of the power strip
  MV::Bool     weightMarksVisible = false; // drawn this frame only
  MV::Int      weightMarks = 0;
  MV::Int      powerLevelLoads = 0;   // level images loaded (a change loads one)

  // Every image and the meter design loaded, the windows made (and put on
  // the desktop when there is one).
  GameHud();
  GameHud(const GameHud&) = delete;
  GameHud& operator=(const GameHud&) = delete;

  // --- operations ---
  void     draw();
  // The aiming cursor, right of the screen's centre.
  void     drawCursor();
  void     drainEnergy(MV::Flt rate);
  void     showWeightMarks(MV::Int n);
  // One frame of sight by a character; true when the player is caught
  // (after 3 x rate seconds of it).
  MV::Bool detect(MV::Flt rate);
  void     resetDetection();
  void     hideDetection();
  void     showJournalNotice(MV::Bool newEntry);
  // The main frame's on-screen size, W and H.
  MV::Vec2 frameSize() const;
  // The device data (the images), before the display goes.
  void     releaseDeviceData();

  // --- the draw's parts ---
  void drawPowerStrip(MV::Int power, MV::Int unlocked, const MV::Vec2& wh);
  void drawEnergyBar(const MV::Vec2& wh);
  void drawPowerLevel(MV::Int power, const MV::Vec2& wh);
  void drawSpotted(const MV::Vec2& wh);
  void drawMeters(MV::Int power, const MV::Vec2& wh);
  // The powers unlocked: the strip shows that many from the hand on.
  static MV::Int UnlockedPowers();
};

GameHud& GetGameHud();
