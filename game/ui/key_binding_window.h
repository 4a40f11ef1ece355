// KeyBindingWindow: the sixteen actions of the game settings, each with its
// label and a button showing the bound key's name. A click on a button waits
// for the next key or mouse button, which replaces that binding and leaves
// every other action that had it unbound; a left click anywhere cancels the
// wait. "Save" writes "input.txt"; "Back" reads it again (dropping what was
// not saved) and returns to the options window.
#pragma once
#include "gui/button.h"
#include "gui/text.h"
#include "gui/window.h"
#include "ui/menu_button.h"

// A binding's button: its text is the bound key's name; while it stays
// pushed its action waits for a key.
struct ControlButton : MV::Button {};

struct KeyBindingWindow : MV::Window {
  static constexpr MV::Int ROWS = 16; // the actions of GameSettings, in their order

  MV::Text      titleText;
  MV::Text      labelTexts[ROWS];
  MenuButton    backButton, saveButton;
  ControlButton controlButtons[ROWS];
  MV::Bool      waiting = false; // a key is awaited for `selected`
  MV::Int       selected = 0;    // the action being rebound

  // Built (or rebuilt) hidden; the options window fades it in.
  void create();
  // Each frame while it shows, before the GUI's update: the wait for a key.
  using MV::Window::update;
  void update();
  // Every binding button released and showing its binding's localised name.
  void refreshLabels();
};

// The window's buttons.
void OnBindingButton(MV::Ptr);
void OnSaveBindings(MV::Ptr);
void OnBackFromBindings(MV::Ptr);
