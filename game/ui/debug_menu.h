// DebugMenu: the developer's window inside the game. It changes weather,
// environment and rendering settings while the game runs, adds chores
// progress and power levels, plays any cutscene, chooses the chapter a new
// game starts in, and resets or stores the achievement statistics. The main
// menu's start builds the window hidden; nothing in the game shows it. The
// program started with "--debug-menu" opens and closes it with F11 during
// play. Some of its values matter to the normal game: the intro flag and
// the chapter the player's game start reads, and the render values the
// world objects and the gameplay draw read.
#pragma once
#include "gui/check_box.h"
#include "gui/combo_box.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/window.h"

struct DebugMenu {
  static constexpr MV::Int   CUTSCENES = 41, CHAPTERS = 19;
  static constexpr MV::Int   KEY_PLUS = 78, KEY_MINUS = 74; // the keypad's + and -
  static constexpr MV::Int   KEY_TOGGLE = 87;               // F11, with the developer switch
  static constexpr MV::Flt   ADD_POWER_PAUSE = 0.2f;        // seconds between two "Add 1"
  static constexpr MV::Flt   TEXT_SIZE = 0.035f, ROW_TOP = -0.1f, ROW_STEP = 0.05f;

  MV::Bool volumetricLights = false; // the game's lights draw volumetric light (nothing here changes it)
  MV::Flt  lightsRange = 1;          // scale of the game's lights' ranges
  MV::Bool volumetricDefault = true; // the "Volumetric lights" box's first state
  MV::Bool earlyZ = false;           // static objects and walls draw in the early-Z pass
  MV::Bool renderMirrors = true;     // mirrors are rendered
  // A new game starts with the intro (cutscene 1) until a chapter is chosen
  // in "Skip to chapter:"; once cleared it stays so until the program ends.
  MV::Bool introPending = true;

  // --- the window's controls, top to bottom ---
  MV::ComboBox environmentList, weatherList, cutsceneList, chapterList;
  MV::ComboBox shadowMapList, shadowMapNumList, shadowSoftList;
  MV::Window   window;
  MV::Button   applyButton, addChoreButton, addPowerButton, removeMaterialsButton, loadButton;
  MV::Button   changeButton, resetSteamButton, storeStatsButton, maxLightsButton, nextSongButton;
  MV::Text     headingTexts[2]; // "Weather options", "Optimizing options"
  MV::Text     labelTexts[13];  // the labels whose text never changes
  MV::Text     multiSampleText, dofRangeText, dofZText, shadowMapText, shadowMapNumText, shadowSoftText;
  MV::Text     shadowLocalText, shadowConeText, shadowFracText, jitterText, flickerText, hpRtText;
  MV::Text     lodShadowText, lodText;
  MV::CheckBox volumetricBox, earlyZBox, mirrorsBox, jitterBox, flickerBox, hpRtBox;
  MV::Slider   lightsRangeSlider, grassSlider, timeSlider, dofRangeSlider, dofZSlider;
  MV::Slider   shadowLocalSlider, shadowConeSlider, shadowFracSlider, lodShadowSlider, lodSlider;
  MV::TextDS   textStyle; // the window's texts, TEXT_SIZE high

  MV::Int  chapter = 0;      // "Skip to chapter:": 0 the intro, n chapter n
  MV::Flt  nextAddPower = 0; // application time before which "Add 1" is ignored

  // Not the window's: F11 toggles the window only when the program was
  // started with "--debug-menu".
  MV::Bool developerKey = false;
  // Where LOAD starts its cutscene (the director; tests watch the call).
  void (*startCutscene)(MV::Int number) = nullptr;

  DebugMenu() = default;
  ~DebugMenu(); // the controls freed
  DebugMenu(const DebugMenu&) = delete;
  DebugMenu& operator=(const DebugMenu&) = delete;

  // The window and its controls, built anew, on the desktop and hidden; the
  // labels with a value read the display's current settings.
  void build();
  // Every frame of play: F11 with the developer switch; while the window
  // shows, its keys, buttons, boxes, lists and sliders act.
  void update();
  // The window and the environment presets' two windows shown if it is
  // hidden, else hidden; the cursor follows while the game menu is closed.
  void toggleWindow();
  MV::Bool visible() const { return window.is(MV::GO_WINDOW) && window.visible(); }
  // "Skip to chapter:" set to n (as if chosen), with its effect on the intro.
  void chooseChapter(MV::Int n);
  // Clears the environment presets' weather kind, ground flags and sun colour.
  void reset();

  // --- update's steps ---
  void applyRenderControls(); // the boxes, sliders and value labels followed
  void applyShadowChanges();  // "Change"
  void refreshRenderLabels(); // "MultiSample", "Dof range", "Dof Z"
  void refreshShadowLabels(MV::Bool changed);
  void removeMaterials();     // "Remove materials"
  void addPower();            // "Add 1"
  void freeControls();
};

DebugMenu& GetDebugMenu();
// The cutscene list's entries, "NONE" first; the index is the cutscene's number.
extern const char* const DEBUG_CUTSCENES[DebugMenu::CUTSCENES];
