// The main menu, the mode tabs, the menu bar and the global commands.
//
// Sections: commands · the editor menu · layout and drawing · title and
// system information · opening and dropping.
#include "edit/shell/main_menu.h"

#include "application/window_helpers.h"
#include "base/app.h"
#include "base/cpu.h"
#include "base/mem_stats.h"
#include "base/mlt.h"
#include "base/os.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/lang_select.h"
#include "edit/shell/settings.h"
#include "edit/shell/video_options.h"
#include "file/data_path.h"
#include "game/obj_params.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/window.h"

namespace MV::Edit {
ModeTabsClass  ModeTabs;
ComboBox       EditorMenu;
Node<CMenuElm> EditorMenuTree;
MainMenuClass  MainMenu;

namespace {
// Filled by the editors' createMenus hooks; MainMenu is created from it.
Node<CMenuElm> BarTree;

// --- commands ------------------------------------------------------------------------------------
void Mode0() { Mode(0); }
void Mode1() { Mode(1); }
void Mode2() { Mode(2); }
void Mode3() { Mode(3); }
void Mode4() { Mode(4); }
// The tab index is used directly as the mode, so the tabs must stand in the order of the mode
// numbers.
void ModeTabChanged(Ptr) { Mode(ModeTabs()); }

void MiniDataBrowserToggle() {
  Window* w = Of(Editors.miniDataBrowser.window);
  // The window may be missing, and the command then does nothing.
  if (!w) return;
  if (w->hidden()) w->show(); // shown without taking the focus
  else w->hide();
}
void MaterialEditorToggle() { ToggleWindow(Of(Editors.material.window)); }
void FontMakerToggle() { ToggleWindow(FontMakerWindow); }
void TextStyleEditorToggle() { ToggleWindow(TextStyleEditorWindow); }
void GuiStyleEditorToggle() { ToggleWindow(GuiStyleEditorWindow); }
void Help() { OSLaunch(u"..\\Documentation.chm"); }
void VideoOptionsToggle() { ToggleWindow(static_cast<Window*>(VideoOptionsWindow)); }
void Fullscreen() { D.toggle(false); }
// Only starts the countdown; no picture is taken at this point.
void ScreenShot() { ScreenShotCountdown = 5; }
void ChangeLanguage() { ActivateLangSelect(); }
void Exit() {
  // Through the close handler: quits at once when nothing is unsaved and
  // asks otherwise (quitting outright would lose every editor's work).
  CloseRequest();
}

// --- the editor menu -------------------------------------------------------------------------
void BuildEditorMenu(Node<CMenuElm>& n) {
  // Emptied first, so that building the menu again does not double its entries.
  n.children.del();
  // The modes are listed in the menu only while the tab bar, which offers the same choice, is
  // hidden. This is read once per build, so showing or hiding the tabs later takes effect only
  // after the menu is built again.
  const Byte tabs = ModeTabs.hidden() ? 0 : CMENU_HIDDEN;
  CChar* const modes[] = {u"Data Browser", u"Model Editor", u"World Editor", u"Gui Editor", u"Code Editor"};
  // Menu commands take no mode argument, so each mode has its own function. The order must match
  // `modes`, as entry i pairs name i with function i.
  void (*const mode_funcs[])() = {Mode0, Mode1, Mode2, Mode3, Mode4};
  // Relies on the digit keys having consecutive codes: i = 0 gives Ctrl+1 and i = 4 gives Ctrl+5,
  // the same keys that the tabs' descriptions name.
  for (Int i = 0; i < 5; i++) (n += modes[i]).create(modes[i], mode_funcs[i]).kbsc(KbSc(KB_BUTTON(KB_1 + i), KBSC_CTRL)).flag(tabs);
  (n += Str()).flag(tabs);
  (n += u"Mini Data Browser").create(u"Mini Data Browser", MiniDataBrowserToggle).kbsc(KbSc(Char8('d'), KBSC_ALT));
  (n += u"Material Editor")
      .create(u"Material Editor", MaterialEditorToggle)
      .kbsc(KbSc(Char8('m')))
      .display(MLT(Str(), LANG_POLISH, u"Edytor Materiałów", LANG_RUSSIAN, u"Редактор материалов", LANG_PORTUGUESE,
                   u"Editor de Materiais"));
  (n += u"Font Maker").create(u"Font Maker", FontMakerToggle);
  (n += u"Text Draw Settings Editor").create(u"Text Draw Settings Editor", TextStyleEditorToggle);
  (n += u"Gui Style Editor").create(u"Gui Style Editor", GuiStyleEditorToggle);
  // Entries with an empty name part the groups of the menu.
  n += Str();
  (n += u"Help")
      .create(u"Help", Help)
      .kbsc(KbSc(KB_F1))
      .display(MLT(Str(), LANG_GERMAN, u"Hilfe", LANG_POLISH, u"Pomoc", LANG_RUSSIAN, u"Помощь", LANG_PORTUGUESE,
                   u"Ajuda"))
      .desc(u"Show Malvoret Engine help documentation");
  (n += u"About").create(u"About", ShowSystemInfo);
  (n += u"Video Options")
      .create(u"Video Options", VideoOptionsToggle)
      .kbsc(KbSc(KB_F10))
      .flag(CMENU_HIDDEN)
      .display(MLT(Str(), LANG_GERMAN, u"Grafikoptionen", LANG_POLISH, u"Opcje grafiki", LANG_RUSSIAN,
                   u"Настройки видео", LANG_PORTUGUESE, u"Opções de vídeo"))
      .desc(u"Change video options");
  (n += u"Fullscreen")
      .create(u"Fullscreen", Fullscreen)
      .kbsc(KbSc(KB_F11))
      .flag(CMENU_HIDDEN)
      .display(MLT(Str(), LANG_GERMAN, u"Vollbild", LANG_POLISH, u"Pełny ekran", LANG_RUSSIAN, u"Полноэкранный режим",
                   LANG_PORTUGUESE, u"Ecrã inteiro"))
      .desc(u"Toggle fullscreen mode");
  (n += u"Screenshot")
      .create(u"Screenshot", ScreenShot)
      .kbsc(KbSc(KB_F12))
      .display(MLT(Str(), LANG_RUSSIAN, u"Снимок экрана"))
      .desc(u"Take a screenshot and save it to \"ScreenShot\" folder");
  n += Str();
  (n += u"Change Language")
      .create(u"Change Language", ChangeLanguage)
      .desc(MLT(u"Change language", LANG_GERMAN, u"Sprache ändern", LANG_POLISH, u"Zmień język", LANG_RUSSIAN,
                u"Изменить язык"));
  (n += u"Change Data Path").create(u"Change Data Path", ChangeDataPath);
  n += Str();
  (n += u"Exit")
      .create(u"Exit", Exit)
      .kbsc(KbSc(KB_F4, KBSC_ALT))
      .display(MLT(Str(), LANG_GERMAN, u"Beenden", LANG_POLISH, u"Wyjście", LANG_RUSSIAN, u"Выход", LANG_PORTUGUESE,
                   u"Sair"))
      .desc(u"Exit application");
}
} // namespace

// The order matters. The tabs come first because BuildEditorMenu asks whether they are hidden.
// MainMenu is added last because its parentRectChanged places the other two, which should exist by
// then.
void CreateMainMenu() {
  // 1.
  CChar* names[] = {u"Data Browser", u"Model Editor", u"World Editor", u"Gui Editor", u"Code Editor"};
  ModeTabs.create(names, 5, false);
  ModeTabs.valid(true);
  ModeTabs.func(ModeTabChanged);
  Gui += ModeTabs;
  // Tells the user the shortcut set in BuildEditorMenu: tab 0 names Ctrl+1, tab 4 names Ctrl+5.
  for (Int i = 0; i < 5; i++)
    ModeTabs.tab(i).desc(Str(names[i]) + u"\nKeyboard Shortcut: Ctrl+" + Str(Char('1' + i)));
  // 2.
  BuildEditorMenu(EditorMenuTree);
  EditorMenu.create(EditorMenuTree);
  Gui += EditorMenu;
  EditorMenu.keep = 0;
  EditorMenu.button.keep = 0;
  // 3.
  BarTree.children.del();
  // Each editor adds its own menus, in this order along the bar, and one without the hook is
  // skipped. The hooks must be set before this function runs, as they are asked only here.
  for (auto menus : {Editors.model.createMenus, Editors.world.createMenus, Editors.gui.createMenus,
                     Editors.code.createMenus})
    if (menus) menus(BarTree);
  MainMenu.create(BarTree);
  Gui += MainMenu;
}

// --- layout and drawing ------------------------------------------------------------------------
void MainMenuClass::parentRectChanged() {
  // One object lays out the whole top row, so the three controls stay joined when the screen size
  // changes. With w = 1.6 and h = 1, the menu button takes x from -1.6 to -1.55 and y from 0.95 to
  // 1, the tabs go on to x = -0.45, and the bar starts at (-1.6, 0.95), just under the button.
  Menu::parentRectChanged();
  const Flt w = D.w(), h = D.h();
  EditorMenu.setRect(Rect(-w, h - 0.05f, -w + 0.05f, h));
  // Read back from the button's rectangle, so that the tabs follow if its size is changed above.
  const Flt r = EditorMenu.rect.max.x, t = EditorMenu.rect.max.y;
  ModeTabs.setRect(Rect(r, t - 0.05f, r + 1.1f, t), 0, true);
  pos(Vec2(EditorMenu.rect.min.x, EditorMenu.rect.min.y));
}

void ModeTabsClass::draw(const GuiPC& gpc) {
  if (gpc.hidden || hidden()) return;
  DisplayState::clip(gpc.clip);
  // As high as the tabs but as wide as the clip area, so the band also fills the space beside
  // them. It is drawn before the tabs, which then lie on top.
  const Rect strip(gpc.clip.min.x, rect.min.y + gpc.offset.y, gpc.clip.max.x, rect.max.y + gpc.offset.y);
  D.rect(ColorBrightness(0.8f), strip);
  Tabs::draw(gpc);
}

// --- title and system information ---------------------------------------------------------------
void SetTitle() {
  // Begins with the program's name and adds what the current mode has open; a mode with no case,
  // such as the data browser, shows the name alone.
  Str title = App.name();
  // Shortens paths inside the data folder: with the data path "D:\Game\Data\", the file
  // "D:\Game\Data\Obj\a.mesh" shows as "Obj\a.mesh".
  auto rel = [](const Str& path) { return SkipStartPath(path, DataPath()); };
  // A hook that is not set counts as an empty name, so the title can be made before every editor
  // is in place.
  auto get = [](Str (*f)()) { return f ? f() : Str(); };
  switch (Mode()) {
    case MODE_MODEL:
      title += Str(u" - Mesh: ") + rel(get(Editors.model.meshName)) + u" (Linked Skeleton: " +
               rel(get(Editors.model.skelName)) + u"), Animation: " + rel(get(Editors.model.animName));
      break;
    case MODE_WORLD: {
      const Str name = get(Editors.world.worldName);
      // A world without a name yet is shown as "Temp".
      title += Str(u" - World: ") + (name.is() ? name : Str(u"Temp"));
    } break;
    case MODE_GUI: title += Str(u" - Gui Objects: ") + rel(get(Editors.gui.fileName)); break;
    case MODE_CODE: {
      // Only the project's own folder and base name are shown, not the full path; without a
      // project this part is left out.
      const Str project = get(Editors.code.projectFile);
      if (project.is())
        title += Str(u" - Project: \"") + GetBase(GetPath(project)) + u"/" + GetBase(project) + u"\"";
      const Str source = get(Editors.code.sourceName);
      if (source.is()) {
        title += Str(u" - File: \"") + source;
        // The star goes inside the quotes and the read-only note after them: a changed, read-only
        // main.mv gives File: "main.mv*" (Read Only).
        if (Editors.code.sourceModified && Editors.code.sourceModified()) title += u"*";
        title += u"\"";
        if (Editors.code.sourceReadOnly && Editors.code.sourceReadOnly()) title += u" (Read Only)";
      }
    } break;
    default: break;
  }
  WindowText(title, App.hwnd());
}

Str SystemInfoText() {
  const Str model = Str(D.shaderModelName());
  Str       sm;
  // With GL no shader model is mentioned. Otherwise only the listed names are passed on: "4.1" is
  // shown as it is, while "4.2" would read "Unknown".
  if (!Equal(model(), u"GL")) {
    Bool known = false;
    for (CChar* n : {u"2", u"3", u"4", u"4.1", u"5"})
      if (Equal(model(), n)) known = true;
    sm = Str(u" Shader Model ") + (known ? model : Str(u"Unknown"));
  }
  Str t = Str(u"Malvoret Engine Editor\n(build: 2, ") + Str(D.apiName()) + sm + u", 32-bit)\n\n";
  const Str cpu = Str(Cpu.name());
  // The comma is added only when the processor's name is known, so that the line doesn't start
  // with one. The cast makes sure the count is appended as a number and not as a character.
  t += Str(u"CPU: ") + cpu + (cpu.is() ? u", " : u"") + (S + Int(Cpu.cores())) + u" HW Threads\n";
  t += Str(u"GPU: ") + Str(D.deviceName()) + u"\n";
  MemStats mem;
  mem.get();
  // Cut to whole megabytes first and then divided as a real number, which keeps the fraction of a
  // GB: 17179869184 bytes are 16384 MB, so 16 GB, and 1536 MB are 1.5 GB. When the amount is
  // unknown and stays 0, the line is left out.
  const Long mb = mem.totalPhys / (1024 * 1024);
  if (mb > 0) t += Str(u"RAM: ") + TextReal(Dbl(mb) / 1024, -1) + u" GB\n";
  t += Str(u"Operating System: ") + Str(OSName()) + u"\n";
  t += Str(u"System User Name: ") + OSUserName(false) + u"\n";
  t += Str(u"Desktop Resolution: ") + (S + App.desktopW()) + u"x" + (S + App.desktopH()) + u"\n";
  t += Str(u"Editor Resolution: ") + (S + D.x()) + u"x" + (S + D.y()) + u"\n";
  Str data = Str(DataPath());
  t += Str(u"\nData Path: ") + data.tailSlash(true);
  return t;
}

void ShowSystemInfo() { Gui.msgBox(u"System Information", SystemInfoText()); }

// --- opening and dropping ------------------------------------------------------------------------
void OpenFile(const Str& name, Bool launch) {
  if (!name.is()) return;
  const Str  ext = GetExt(name);
  const auto is = [&](std::initializer_list<CChar*> exts) {
    for (CChar* e : exts)
      if (Equal(ext(), e)) return true;
    return false;
  };
  const ModelEditorHooks& me = Editors.model;
  if (is({u"pak", u"gfx", u"font"})) {
    if (Editors.dataBrowser.locate) Editors.dataBrowser.locate(name);
    // The mode changes even when no locate hook is set; worlds below are treated alike.
    Mode(MODE_DATA_BROWSER);
  } else if (is({u"mv", u"mvproj"})) {
    if (Editors.code.open) Editors.code.open(name);
  } else if (is({u"txds"})) {
    // The hook takes the window by reference, so the pointer is tested before it is used; the gui
    // style branch does the same.
    if (TextStyleEditorWindow && Editors.textStyle.load) Editors.textStyle.load(*TextStyleEditorWindow, name);
  } else if (is({u"gstl"})) {
    if (GuiStyleEditorWindow && Editors.guiStyle.load) Editors.guiStyle.load(*GuiStyleEditorWindow, name);
  } else if (is({u"gobj"})) {
    if (Editors.gui.load) Editors.gui.load(name, true);
  } else if (is({u"mtrl"})) {
    if (Editors.material.load) Editors.material.load(name, true);
  } else if (is({u"mesh", u"mshg"})) {
    if (me.loadMesh) me.loadMesh(name, true);
  } else if (is({u"skel"})) {
    if (me.loadSkel) me.loadSkel(name, true);
  } else if (is({u"anim"})) {
    if (me.loadAnim) me.loadAnim(name, true);
  } else if (is({u"phys"})) {
    if (me.loadPhys) me.loadPhys(name, true);
  } else if (is({u"particle"})) {
    if (me.loadParticles) me.loadParticles(name, true);
  } else if (is({u"obj"})) {
    Game::ObjParams params;
    // The parameters are read here and not by the editor, which is called only if the load
    // succeeded, so a bad file leaves its object alone. `params` is a local and ends with this
    // branch.
    if (params.load(name) && me.loadObj) me.loadObj(params);
  } else if (is({u"world"})) {
    if (Editors.world.load) Editors.world.load(name, true);
    Mode(MODE_WORLD);
  } else if (ExtType(ext) == EXT_MESH) {
    // Mesh formats other than the engine's own. This test comes after the engine's extensions, so
    // a "mesh" file is loaded and never imported.
    if (me.import) me.import(name, true);
  } else if (launch) {
    OSLaunch(name);
  }
}

// Offers the file to one receiver after another until one takes it by returning true: first the
// tool windows, then the editor of the current mode, and last a choice by extension. The order
// decides who gets a file that several could use.
void DropElement(const Str& name) {
  // 1.
  if (Editors.miniDataBrowser.drop && Editors.miniDataBrowser.drop(name)) return;
  if (Editors.material.drop && Editors.material.drop(name)) return;
  // The window is tested before the hook is called, as the hook receives it by reference.
  if (TextStyleEditorWindow && Editors.textStyle.drop && Editors.textStyle.drop(*TextStyleEditorWindow, name)) return;
  if (GuiStyleEditorWindow && Editors.guiStyle.drop && Editors.guiStyle.drop(*GuiStyleEditorWindow, name)) return;
  // 2.
  Bool (*current)(const Str&) = null;
  switch (Mode()) {
    case MODE_DATA_BROWSER: current = Editors.dataBrowser.drop; break;
    // The model editor has no separate drop hook here; its openFile has the same form and gives
    // the same kind of answer.
    case MODE_MODEL: current = Editors.model.openFile; break;
    case MODE_WORLD: current = Editors.world.drop; break;
    case MODE_GUI: current = Editors.gui.drop; break;
    case MODE_CODE: current = Editors.code.drop; break;
    default: break;
  }
  // Only the current mode's editor is asked, so a file meant for another mode goes on to the
  // extensions below.
  if (current && current(name)) return;
  // 3.
  const Str ext = GetExt(name);
  // A shorter list than in OpenFile, with no launch by the system: a "world" file dropped in the
  // gui mode and refused there is ignored. No mode is switched here directly.
  if (Equal(ext(), u"mtrl")) {
    if (Editors.material.load) Editors.material.load(name, true);
  } else if (Equal(ext(), u"txds")) {
    if (TextStyleEditorWindow && Editors.textStyle.load) Editors.textStyle.load(*TextStyleEditorWindow, name);
  } else if (Equal(ext(), u"gstl")) {
    if (GuiStyleEditorWindow && Editors.guiStyle.load) Editors.guiStyle.load(*GuiStyleEditorWindow, name);
  } else if (Equal(ext(), u"gobj")) {
    if (Editors.gui.load) Editors.gui.load(name, true);
  } else if (Equal(ext(), u"mv") || Equal(ext(), u"mvproj")) {
    if (Editors.code.open) Editors.code.open(name);
  }
}
} // namespace MV::Edit
