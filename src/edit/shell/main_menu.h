// The editor's top-left controls: the drop-down editor menu with the
// commands no single editor owns, the mode tab bar, and the menu bar that
// carries the editors' own menus; the window title, the system information
// box, and the two ways a file reaches the right editor: opening by
// extension and dropping.
#pragma once
#include "base/str.h"
#include "gui/cmenu.h"
#include "gui/combo_box.h"
#include "gui/menu_bar.h"
#include "gui/tabs.h"

namespace MV::Edit {
struct ModeTabsClass : Tabs {
  void draw(const GuiPC& gpc) override; // over a grey strip across the clip rectangle
};
struct MainMenuClass : Menu {
  void parentRectChanged() override; // lays the three controls out
};

extern ModeTabsClass  ModeTabs;
extern ComboBox       EditorMenu;
extern Node<CMenuElm> EditorMenuTree; // the drop-down's commands
extern MainMenuClass  MainMenu;

// Whether the menu bar's entry at the path is ticked.
inline Bool MainMenuTicked(CChar* path) { return MainMenu(Str(path)); }

void CreateMainMenu();
void SetTitle();
Str  SystemInfoText(); // the "About" box's text
void ShowSystemInfo();
// Opens the file in the editor that handles its extension (case ignored);
// with `launch` other files go to the system's handler; an empty name does
// nothing.
void OpenFile(const Str& name, Bool launch);
// Offers a dropped file to the widgets that take drops, then to the
// current editor, then by extension; the first taker wins.
void DropElement(const Str& name);
} // namespace MV::Edit
