// Edit::LangSelect: the editor language and the optional languages of the
// project, and the start screen: the state that asks for the data folder,
// prepares it and then hands over to the editor proper.
#pragma once
#include "application/state.h"
#include "base/lang.h"
#include "base/memc.h"
#include "base/thread.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/combo_box.h"
#include "gui/text.h"

namespace MV {
struct WindowIO;
}

namespace MV::Edit {
struct LangSelect : ClosableWindow {
  static constexpr Int EDITOR_LANGS = 6, OPTIONAL_LANGS = 7;
  static const LANG_TYPE EditorLangs[EDITOR_LANGS];     // the combo box rows
  static const LANG_TYPE OptionalLangs[OPTIONAL_LANGS]; // the check-box rows

  Text       label;
  ComboBox   editorLang;
  Text       optionalLabel;
  CheckBox   check[OPTIONAL_LANGS];
  Text       checkName[OPTIONAL_LANGS];
  Button     ok;
  Thread     thread;
  Memc<Byte> present; // the optional languages the project has

  LangSelect& create();
  GuiObj&     show() override; // the current choices, then shown
  GuiObj&     del() override;  // stops the thread (waiting), then resets
  ~LangSelect() override { del(); }
};
extern LangSelect LangSelectWindow;
void HideLangSelect();
void ActivateLangSelect(); // made at its first use

// --- the start screen ------------------------------------------------------------------------
extern State StartScreen;
// Module settings the host supplies.
extern Str   StartScreenPathFile;              // where the chosen folder is written
extern State* StartScreenNext;                 // the state it continues with
extern void (*StartScreenDone)();              // called when a folder is accepted
extern Bool  StartScreenQuit;                  // ends the program at the next update
extern WindowIO* StartScreenDialog;            // the folder dialog while the screen runs
void StartScreenLayout();                      // the editor's screen-changed callback calls it
// The folder check of the dialog: refuses an empty or relative folder
// (the dialog shows again), else prepares the folder and continues.
void StartScreenFolder(const Str& folder);
} // namespace MV::Edit
