// The code editor's small windows: the options window with its Visual
// Studio versions window, the one-line rename window and the properties
// window of an application.
#pragma once
#include "base/memx.h"
#include "base/uid.h"
#include "edit/code/editor/code_panes.h"
#include "edit/code/editor/code_suggest_popup.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/text_line.h"
#include "gui/window_io.h"

namespace MV::Edit {
struct CodeEditor;

// "Visual Studio Versions Detected": one button per installation found.
struct VSVersionsWindow : ClosableWindow {
  struct Version : Button {
    Str         path;
    CodeEditor* owner = null;
  };
  Memx<Version> versions{32};
  CodeEditor*   owner = null;

  VSVersionsWindow& create(CodeEditor& owner);
  GuiObj&           show() override; // detects, unless shown already
};

// "Options": the Visual Studio folder, the font size, the theme and the
// four editing switches. The widgets mirror CodeEditor::options.
struct CodeOptionsWindow : ClosableWindow {
  static constexpr Int SWITCHES = 4;

  Text             vs_label, font_label;
  TextLine         vs_path;
  Button           browse, detect;
  ComboBox         font_size;
  Button           theme;
  Button           switches[SWITCHES]; // autocomplete on Enter, simple edit, immediate scroll, end-of-line clip
  WindowIO         folder_dialog;
  VSVersionsWindow vs_versions;
  CodeEditor*      owner = null;

  CodeOptionsWindow& create(CodeEditor& owner);
  GuiObj&            hide() override; // the folder dialog and the versions window too
  // The widgets set from the editor's options, quietly.
  void               toGui();
};

// "Rename" and "Go To Line"-like one-line windows: Enter confirms.
struct CodeRenameWindow : ClosableWindow {
  TextLine    text;
  CodeEditor* owner = null;

  CodeRenameWindow& create(CodeEditor& owner);
  // Fills the line with `name`, everything but the extension selected, and activates.
  void          start(const Str& name);
  void          update(const GuiPC& gpc) override;
};

// "Go To Line": Enter takes the cursor of the current source to the line typed.
struct GotoLineWindow : ClosableWindow {
  TextLine    text;
  CodeEditor* owner = null;

  GotoLineWindow& create(CodeEditor& owner);
  // With a current source: the title shows its line range, the line its
  // cursor's line, all selected.
  GuiObj&         activate() override;
  void            update(const GuiPC& gpc) override;
};

// "\"name\" Properties": the application's include headers and libraries.
struct PropWindow : ClosableWindow {
  UID         app;
  Text        headers_label, libraries_label;
  TextLine    headers, libraries;
  Button      ok, cancel;
  CodeEditor* owner = null;

  PropWindow& create(CodeEditor& owner, const struct Item& item);
  void        apply();
};

// The windows and widgets of one code editor on the GUI.
struct CodeWindows {
  WindowIO          source_dialog, project_dialog, add_file_dialog;
  Button            view_mode, function_bodies, private_members; // toggle buttons
  CodeOptionsWindow options;
  CodeRenameWindow  rename;
  GotoLineWindow    goto_line;
  Memx<PropWindow>  props{8};
  CodePanes         panes;
  CodeSuggestPopup  suggest;
  WindowIO          save_dialog; // a source without a path saved: the file chosen
  TextDS            code_style, small_style; // of source text, and of tool tips and lists
  UID               save_source; // that source

  void create(CodeEditor& owner);
  ~CodeWindows();
  void layout(); // the view buttons right of the mode tabs
  // "Function Bodies" and "Private Members" shown exactly when "View Mode"
  // is shown and on.
  void viewButtons();
  // The command of the three view buttons.
  void viewChanged();
};
} // namespace MV::Edit
