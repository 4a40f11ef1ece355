// MainMenuWindow: the game menu's first window. It shows the profile page
// (pick, create or delete one of at most three profiles, quit) or the main
// page (continue, new game, options, delete and change profile, extras,
// quit); the same page is the pause menu during play. It also runs the two
// yes/no questions (delete profile, quit) and the new profile's name entry.
// A profile is a folder in the save folder, named by the profile.
#pragma once
#include "base/memc.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window.h"
#include "ui/menu_button.h"

struct MainMenuWindow : MV::Window {
  static constexpr MV::Int SLOTS = 3;

  MV::Window        frame; // the design's "menuwin": the panel behind a question
  MenuButton        newGameButton, optionsButton, quitButton, continueButton, extrasButton;
  MenuButton        deleteProfileButton, changeProfileButton;
  MenuButton        yesButton, noButton, okButton;
  MenuButton        slotButtons[SLOTS];
  MV::TextLine      nameLine;
  MV::Text          questionText, profileText;
  MV::Memc<MV::Str> profileNames;
  MV::Bool          profileSelected = false, profilePageBuilt = false, mainPageBuilt = false;
  MV::Bool          pauseMode = false, deletePending = false, questionShown = false;
  MV::Bool          nameEntryWanted = false, nameEntryActive = false, quitPending = false;
  MV::Int           profileSlot = 0;
  MV::Str           profileName;

  // The empty window on the desktop, with the question panel; every flag cleared.
  void create();
  // One frame while shown: the page, the questions, the name entry.
  using MV::Window::update;
  void update();
  // true: the pause menu of a running game; false: the main menu.
  void setMode(MV::Bool pause);
  // Every page widget deleted and the page flags cleared (the pending
  // name entry and quit, the slot and the profile name kept).
  void reset();
  // The main page again in the current language.
  void rebuild();

  // The pages and the overlays (update's steps).
  void buildProfilePage();
  void buildMainPage();
  // 1 yes, -1 no, 0 not answered yet; the question is built on the first call.
  MV::Int askQuestion(MV::Bool quit);
  void    cancelQuestion(); // a pending delete question taken down
  void    createNameEntry();
  void    runNameEntry();
};

// The profile's folder: the save folder followed by the name.
MV::Str ProfileFolder(const MV::Str& profile);
// Whether the profile folder holds a file named "autosave.sav" (any case).
MV::Bool HasAutosave(const MV::Str& profile);
