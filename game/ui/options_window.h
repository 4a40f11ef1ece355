// OptionsWindow: the game menu's page of player settings - resolution,
// detail, full screen, vertical sync, sound and music with their volumes,
// mouse inversion and sensitivity, language. It shows the values in force
// when it is built and changes nothing while edited; its apply button makes
// a fresh settings record from the widgets, writes "config.txt", applies it,
// switches the language and rebuilds the menu's texts. Building it also sets
// the GUI look (button, check box and slider images) that every window made
// after it uses.
#pragma once
#include "gui/check_box.h"
#include "gui/combo_box.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "gui/window.h"
#include "math/vec_int.h"
#include "ui/menu_button.h"

struct GameSettings;

struct OptionsWindow : MV::Window {
  MV::Text     titleText;
  MV::Text     resolutionLabel, detailLabel, fullscreenLabel, soundLabel, soundVolumeLabel, musicLabel,
               musicVolumeLabel, invertLabel, sensitivityLabel, vsyncLabel, languageLabel;
  MenuButton   backButton, applyButton, controlsButton;
  MV::ComboBox resolutionBox, languageBox, detailBox;
  MV::CheckBox fullscreenBox, soundBox, invertBox, vsyncBox;
  MV::Slider   sensitivitySlider, soundVolumeSlider;
  MV::CheckBox musicBox;
  MV::Slider   musicVolumeSlider;
  MV::Int      detailLevel = 2; // the detail level last applied (GameSettings::applyDetail records it)

  // Built (or rebuilt) hidden, its widgets showing the values in force; the
  // menu fades it in.
  void create();
  // The record apply makes: the defaults, then every widget's value, with
  // tutorial hints on.
  void read(GameSettings& out) const;
};

// The resolution list's text of a {width, height} entry: "1280 x 720".
MV::Str ResolutionText(const MV::VecI2& entry);

// The window's buttons.
void OnApplyOptions(MV::Ptr);
void OnOpenBindings(MV::Ptr);
void OnBackFromOptions(MV::Ptr);
