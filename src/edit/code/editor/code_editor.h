// Edit::CodeEditor: the editor's code mode. It owns the loaded source
// documents and knows the current one, holds the project tree with its
// file, the project list's rows, the build configuration, the options and
// the stored settings node "Code".
//
// Index:
//   code_editor.cpp           construction, sources, the source host, shut-down, hooks
//   code_editor_project.cpp   project files, opening and saving sources, the
//                             project-source update, re-parsing, application files
//   code_editor_settings.cpp  the settings node "Code"
//   code_editor_data.cpp      reading "Code Editor.dat" into the editor
//   project_list.cpp          the project list's rows and colours
//   project_commands.cpp      the project list's commands
//   code_options.cpp          font sizes, the theme, Visual Studio detection
//   code_history.cpp          the navigation history and the jumps
//   code_editor_files.cpp     opening and dropped files, rows moved by a drag
//   visual_studio.cpp         Visual Studio detection, gathering, export, build, clean
//   build_files.cpp           the generated files of a Visual Studio build
//   build_results.cpp         the build-result pane: messages, searches, clicks
//   build_log.cpp             the Visual Studio log followed while it builds
//   code_menus.cpp            the five menus and their shortcuts
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "base/str.h"
#include "base/uid.h"
#include "edit/code/editor/code_history.h"
#include "edit/code/editor/code_options.h"
#include "edit/code/editor/code_panes.h"
#include "edit/code/editor/find_window.h"
#include "edit/code/editor/item.h"
#include "edit/code/editor/path_key.h"
#include "edit/code/editor/visual_studio.h"
#include "edit/code/header_parser.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol_ptr.h"
#include "file/xml_data.h"
#include "math/color.h"
#include "math/rect.h"

namespace MV {
struct CMenuElm;
template <typename T> struct Node;
} // namespace MV

namespace MV::Edit {
// The source extensions (case ignored): what the editor opens as text.
Bool SourceExt(const Str& ext);
// The extensions the project pane takes: the source ones, "lib", "ico", "pak".
Bool ProjectFileExt(const Str& ext);

struct CodeWindows;
struct SaveChangesElm;

struct CodeEditor {
  // One file of an application's build: kind 0 source or other, 1 "lib",
  // 2 "pak", 3 "ico".
  struct AppFile {
    Int kind = 0;
    Str project_path, full_path;
    // Filled by the export: the unique name (sources and libraries), the
    // output path ("Source\\" + unique name + ".cpp" for a source, else the
    // full path) and the build path (build folder + output path).
    Str build_name, output_path, build_path;
  };

  // Row colours of the project list.
  static constexpr Byte LIST_CURRENT = 220, LIST_HIGHLIGHT = 220;

  Source*      cur = null; // shown in the code area
  Memx<Source> sources;    // every loaded source, opened or not
  Bool         config_debug = true, config_32bit = true, config_dx9 = true, config_exe = true;
  Bool         settings_loaded = false; // "Code Editor.dat" read and the stored node applied
  Bool         created = false;
  XmlNode      settings;                // the stored node "Code"
  Memc<AppFile> app_files;
  Memc<BuildResult> build_results; // the lines of the build-result pane
  Bool          shown = false;     // the mode is visible
  // The starting check states of "CE View/Project" and "CE View/Build
  // Result", used while the main menu has no such entries.
  Bool          project_pane = true, result_pane = false;
  Str          vs_path, highlighted_file;

  // The project list: the flattened tree with a shown flag per row, the
  // cursor row and the selected rows (-1: none), and what is remembered
  // across a rebuild by `id`.
  Memc<Item*> rows;
  Memc<Bool>  row_shown;
  Int         list_cursor = -1;
  Memc<Int>   list_selected;
  UID         remembered_cursor;
  Memc<UID>   remembered_selection;
  Memc<UID>   menu_ids;       // the items a context-menu command acts on
  Memc<Item*> active_boxes;   // applications shown with an active check box
  Memc<UID>   prop_windows;   // applications with an open properties window
  Str         rename_text;    // the rename window's text line
  UID         rename_target;
  Bool        rename_shown = false;
  Str         add_file_folder; // where the add-file dialog opens
  Bool        add_file_shown = false;

  Memx<Item> items;         // the project tree's top level
  Str        project_path;  // empty: no project file open

  // The symbols and macros of "Code Editor.dat", the lists formed after the
  // project's headers were read, and the list parsing uses.
  Memc<SymbolPtr> builtin_symbols, working_symbols, used_symbols;
  HeaderParser    headers; // the active application's include headers
  CodeOptions     options;
  NavigationHistory history;
  CodeWindows*    windows = null; // on the GUI: made by createGui
  Find            find;           // the find bar, created with the windows

  CodeEditor() = default;
  CodeEditor(const CodeEditor&) = delete;
  CodeEditor& operator=(const CodeEditor&) = delete;
  ~CodeEditor() { del(); }

  // --- life ---
  void create();
  void createGui(); // create, then the windows on the desktop
  void visible(Bool on);
  void update(Bool active);
  // The file that declares what the mouse points at in view mode (empty
  // otherwise); the project list recoloured when it changes.
  void updateHighlightedFile();
  void drawBackground() const;
  void resize();          // the panes, buttons and the current source laid out
  void styleText();       // the two text styles for the chosen font size
  Rect codeRect() const;  // the code area, in whole pixels
  Vec2 cellSize() const;  // one character of the code style, in screen units
  SourceLayout sourceLayout() const; // what a shown source is laid out by
  // The source made a widget (once), so that it can be shown and laid out.
  void showable(Source& source);
  // The check state of a "CE View" entry, and setting it as a click does.
  Bool paneOn(Bool result) const;
  void paneOn(Bool result, Bool on);
  // The first call reads "Code Editor.dat" and applies the stored node.
  void initSettings(const Str& data_file = u"Code Editor.dat");
  void del(); // saves the project, frees the sources
  // The five "CE ..." menus added to the editor's menu bar (code_menus.cpp).
  void createMenus(Node<CMenuElm>& root);

  // --- build results (build_results.cpp, build_log.cpp) ---
  void         clearBuildResults();
  BuildResult& newBuildResult();
  // The list given the results; with `show` the pane shown as its menu
  // entry's click does.
  void         showBuildResults(Bool show);
  // A line per compile message (and child), a header line per new file.
  void         showMessages(const Memc<CompileMessage>& msgs);
  // The lines of the project's sources holding the word (case and whole
  // word), and the uses of a symbol; each replaces the results and shows them.
  void         findAll(const Str& text);
  void         findReferences(Symbol* symbol);
  // The result row clicked: its place, or the place its log line names.
  void         openBuildResult(Int index);
  Bool         resultsAtEnd() const; // the list is scrolled to its end
  void         pollBuildLog();       // every frame: the log re-read each quarter second

  // --- sources ---
  void    setCurrent(Source* source);
  Source& newSource();
  void    nextFile();
  void    prevFile();
  Source* findSource(const Str& path) const;
  Source* findSource(const UID& id) const;
  Source* getSource(const Str& path); // found, or loaded unopened; null when it cannot be
  void    removeSource(Source& source);
  void    detachSource(Source& source);
  void    openSaveDialog(Source& source); // saving a source that has no path
  Bool    loadSource(const Str& path, Bool quiet, Bool read_only);
  Bool    saveSourceAs(Source& source, const Str& path);
  void    close();        // the current source, asking to save when it is modified
  void    closeCurrent(); // the current source, without asking
  void    getChanges(Memc<SaveChangesElm>& changes);
  // --- files from outside (code_editor_files.cpp) ---
  void    open(const Str& path); // the code mode shown; a project or a source opened
  Bool    drop(const Str& path); // true when taken
  void    moveItems();           // the drop of a drag of project rows
  Item*   rowUnderMouse() const; // the project row the mouse is over; null when none
  void    startRowDrag();        // a drag of the selected rows, dropped by moveItems
  Item*   activeApp();

  // --- project ---
  Bool loadProject(const Str& path);
  Bool saveProject(const Str& path);
  void saveProject();
  void newProject(const Str& path);
  void normalizeActive();
  void updateProjectSources(Bool force);
  void reparse(Bool headers);
  void collectAppFiles(Item& item, Memc<AppFile>& list, Str prefix);
  // The active application's and every non-constant top-level library's files.
  void collectAppFiles(Memc<AppFile>& list);

  // --- settings node "Code" ---
  void saveSettings(XmlNode& node);
  void loadSettings(XmlNode& node);
  void saveSettings(XmlData& xml);
  void loadSettings(XmlData& xml);
  // Each sets its choice and checks one "CE Configuration" element of its
  // pair, unchecking the other, quietly (when the menus exist).
  void setDebug(Bool on);
  void set32Bit(Bool on);
  void setDX9(Bool on);
  void setEXE(Bool on);
  void setVisualStudioPath(const Str& path); // stores it and runs detectVisualStudio

  // --- Visual Studio build (visual_studio.cpp) ---
  VisualStudioBuild vs;
  // The program under vs_path and its major version.
  void detectVisualStudio();
  // True with a usable installation for the configuration; otherwise a
  // message (and the options window for a missing installation).
  Bool checkVisualStudio();
  // The active application's file records into app_files and its header
  // and library lists into vs; modified sources saved. False, with a
  // message box or messages in msgs, when there is nothing to build.
  Bool getAppFiles(Memc<CompileMessage>& msgs);
  // Gathering, declaration check, generated files and the project; false
  // at the first failing step (its messages shown in the build results).
  Bool exportProject();
  void build(Bool run);    // "Play" (run) and "Build"
  void rebuild();          // "Rebuild": re-parse, clean, build
  void clean();            // the active application's build folder deleted
  void debugRun();         // "Debug": exported, then run by Visual Studio
  void openInVisualStudio(); // "Open in Visual Studio"
  // Steps after gathering: declaration check, paths and unique names, the
  // generated files, the installation check, resources and the project
  // (build_files.cpp). False at the first failing step.
  Bool exportBuild(Memc<CompileMessage>& msgs);


  // --- options ---
  void setFont();                // applies the selected font size
  void fontSizeStep(Int delta);  // the size row moved, clamped to the list
  void toggleTheme(Bool dark);
  void showVersions();           // "Auto-Detect"
  void chooseVersion(Int i);     // a version button

  // --- navigation history and jumps (code_history.cpp) ---
  HistoryPlace currentPlace() const; // the empty place without a current source
  void historyPush();
  // The place's source current, the cursor on its line (found by id) or at
  // the start; scrolled, or in view mode gone to (and highlighting) the line.
  void historyGo(const HistoryPlace& place);
  void navigateBackward();
  void navigateForward();
  void jumpToLine(Source* source, Int line); // nothing for null
  void jumpToMacro(const Macro* macro);      // nothing for null
  void jumpToSymbol(Symbol* symbol);         // nothing without a declaring source
  Bool viewMode() const;                     // "View Mode" is on

  // --- "Code Editor.dat" ---
  Bool loadData(const Str& name);

  // --- project list ---
  Flt   lineHeight() const; // of the code style, in font pixels
  void  rememberListState();
  void  rebuildList();
  void  colorList();
  Item* rowItem(Int row) const; // null outside
  Int   itemRow(const Item* item) const;
  // The list's selection set as a user makes it; the first one is the cursor.
  void  select(const Memc<Item*>& selection);
  void  clickRow(Int row);
  void  setActiveApp(Item& app);

  // --- project commands ---
  void newApplication();
  void newLibrary();
  void newFolder();
  void newFile();
  void addFile(const Str& path);
  void rename();                 // starts the rename window on the selected item
  void renameTo(const Str& name); // the rename window's Enter
  void remove();
  void properties();
  void applyProperties(const UID& app, const Str& headers, const Str& libraries);
  void explore();
  void exploreBuild();
  // The build folder of an application ("_C++ Build_" beside the project
  // file, then the application's name), made on disk, ending in a backslash.
  // A name that cleans to "", "." or ".." builds in "Project".
  Str  buildFolder(Item* app, Str& name);
  void addPath(Item& root, Item& target, const Str& path);

 private:
  Memc<Item*> selectedItems() const;
  void        msg(const Str& title, const Str& text) const;
  void        dropRows(); // after items were removed: the rows may point at them
  void        addPath(Item& root, Item& target, const Str& path, Int depth, PathSet& known);
  Bool        initializing = false;
};

extern CodeEditor CE;

// Fills the shell's code-editor record with this editor's operations.
void RegisterCodeEditor();
} // namespace MV::Edit
