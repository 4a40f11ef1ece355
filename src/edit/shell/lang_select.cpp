// The language selection window and the start screen.
#include "edit/shell/lang_select.h"

#include "base/app.h"
#include "base/enum.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/time.h"
#include "edit/shell/file_replace.h"
#include "file/data_path.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "gui/text_ds.h"
#include "gui/window_io.h"

namespace MV::Edit {
// Runs parallel to EditorLangNames: a combo box row indexes both, so an entry must be added at the
// same place in each and EDITOR_LANGS raised.
const LANG_TYPE LangSelect::EditorLangs[EDITOR_LANGS] = {LANG_ENGLISH, LANG_CHINESE, LANG_GERMAN,
                                                          LANG_POLISH,  LANG_RUSSIAN, LANG_PORTUGUESE};
// Runs parallel to OptionalLangNames in the same way. Row 0, English, is the one shown as
// "Default".
const LANG_TYPE LangSelect::OptionalLangs[OPTIONAL_LANGS] = {LANG_ENGLISH, LANG_CHINESE, LANG_GERMAN,    LANG_FRENCH,
                                                              LANG_POLISH,  LANG_RUSSIAN, LANG_PORTUGUESE};
LangSelect LangSelectWindow;

namespace {
CChar* const EditorLangNames[] = {u"English", u"Chinese", u"German", u"Polish", u"Russian", u"Portuguese"};
CChar* const OptionalLangNames[] = {u"Default", u"Chinese", u"German", u"French", u"Polish", u"Russian", u"Portuguese"};

void EditorLangChosen(Ptr user) {
  LangSelect& w = *static_cast<LangSelect*>(user);
  const Int   row = w.editorLang();
  // A row outside the table, negative ones included, leaves the language as it was.
  if (UInt(row) < UInt(LangSelect::EDITOR_LANGS)) App.lang = LangSelect::EditorLangs[row];
}

// `user` carries the row number itself, not a pointer to the window, so the window is reached
// through the global LangSelectWindow.
void OptionalLangChecked(Ptr user) {
  LangSelect& w = LangSelectWindow;
  const Int   row = Int(reinterpret_cast<IntPtr>(user));
  const Byte  lang = Byte(LangSelect::OptionalLangs[row]);
  // The language is first removed wherever it occurs and then added again if checked, so it can't
  // be listed twice. Going backwards keeps a removal from shifting entries not yet visited.
  for (Int i = w.present.elms() - 1; i >= 0; i--)
    if (w.present[i] == lang) w.present.remove(i, true);
  if (w.check[row]()) w.present.New() = lang;
}

void Hide(Ptr user) { static_cast<LangSelect*>(user)->hide(); }
} // namespace

LangSelect& LangSelect::create() {
  Window::create(Rect(-0.4f, -0.3f, 0.4f, 0.35f), u"Language");
  // Starts hidden, so that the first show() finds it hidden and fills in the current choices.
  GuiObj::hide();
  Gui += *this;
  button[2].show();
  label.create(Vec2(0.2f, -0.05f), u"Editor Language");
  *this += label;
  editorLang.create(Rect(0.4f, -0.075f, 0.75f, -0.025f), EditorLangNames, EDITOR_LANGS);
  editorLang.func(EditorLangChosen, this);
  *this += editorLang;
  optionalLabel.create(Vec2(0.2f, -0.13f), u"Project Languages");
  *this += optionalLabel;
  for (Int i = 0; i < OPTIONAL_LANGS; i++) {
    // Rows are 0.045 apart going down: row 0 has its top at -0.17 and row 6 at -0.44, so the last
    // box ends at -0.48, above the OK button at -0.55.
    const Flt y = -0.17f - 0.045f * Flt(i);
    check[i].create(Rect(0.05f, y - 0.04f, 0.09f, y));
    check[i].func(OptionalLangChecked, reinterpret_cast<Ptr>(IntPtr(i)));
    check[i].disabled(i == 0); // the default language is always there
    *this += check[i];
    checkName[i].create(Vec2(0.25f, y - 0.02f), OptionalLangNames[i]);
    *this += checkName[i];
  }
  ok.create(Rect(0.3f, -0.6f, 0.5f, -0.55f), u"OK").func(Hide, this);
  *this += ok;
  return *this;
}

GuiObj& LangSelect::show() {
  // The controls are refreshed only when the window goes from hidden to shown; a call while it is
  // open leaves them alone.
  if (hidden()) {
    // Row 0, English, stands in for a language the editor does not list: with App.lang at French,
    // no entry matches and English is selected.
    Int row = 0;
    for (Int i = EDITOR_LANGS - 1; i >= 0; i--)
      if (EditorLangs[i] == App.lang) {
        row = i;
        break;
      }
    editorLang.set(row, true);
    for (Int i = 0; i < OPTIONAL_LANGS; i++) {
      // The default language counts as present even when `present` is empty, which fits its
      // disabled check box.
      Bool on = i == 0;
      for (Int j = 0; j < present.elms(); j++)
        if (present[j] == Byte(OptionalLangs[i])) on = true;
      check[i].set(on, true);
    }
  }
  return ClosableWindow::show();
}

GuiObj& LangSelect::del() {
  // The thread is ended before the window's own reset; the destructor comes through here as well.
  thread.del(-1);
  return ClosableWindow::del();
}

void HideLangSelect() { LangSelectWindow.hide(); }
void ActivateLangSelect() {
  // GO_NONE marks a window that has not been created, so later calls only activate it.
  if (LangSelectWindow.type() == GO_NONE) LangSelectWindow.create();
  LangSelectWindow.activate();
}

// --- the start screen ------------------------------------------------------------------------
Str       StartScreenPathFile;
// This and StartScreenDone may both stay null: the chosen folder is then still prepared, but
// nothing leaves the screen.
State*    StartScreenNext = null;
void      (*StartScreenDone)() = null;
Bool      StartScreenQuit = false;
// Set only between StartInit and StartShut, so code that can run outside the screen checks it for
// null.
WindowIO* StartScreenDialog = null;

namespace {
Button* LanguageButton = null;

void LanguageButtonPushed(Ptr) { ActivateLangSelect(); }

void FolderChosen(Str folder, Ptr) { StartScreenFolder(folder); }

Bool StartInit() {
  StartScreenDialog = new WindowIO;
  // The same function serves both callbacks, so either way of confirming the dialog ends in
  // StartScreenFolder.
  StartScreenDialog->create(Str(), Str(), Str(), FolderChosen, FolderChosen);
  StartScreenDialog->modeDirSelect();
  StartScreenDialog->button_make_dir.hide();
  StartScreenDialog->button_explore.hide();
  Gui += *StartScreenDialog;
  StartScreenDialog->activate();
  StartScreenDialog->move(Vec2(0, -0.1f));
  LanguageButton = new Button;
  LanguageButton->create(MLT(u"Change Language", LANG_GERMAN, u"Sprache ändern", LANG_POLISH, u"Zmień język",
                             LANG_RUSSIAN, u"Изменить язык", LANG_PORTUGUESE, u"Mudar idioma"));
  LanguageButton->func(LanguageButtonPushed);
  Gui += *LanguageButton;
  // Must follow the button's creation, since the layout does nothing while LanguageButton is null.
  StartScreenLayout();
  return true;
}

Bool StartUpdate() {
  if (StartScreenQuit) return false;
  // Gives up processor time while the program is in the background.
  if (!App.active()) Time.wait(30);
  Gui.update();
  return true;
}

// Put together again at each draw, so a language chosen on this screen shows in the next frame.
// The engine's own data folder is worked out from where the program lies.
Str Instructions() {
  const Str engine = Str(u"\"") + GetPath(ExeDir()) + u"\\Data\"";
  const Str tail = Str(u"\n\nIf you want to create your own game, please select your game's data folder, for example "
                       u"\"D:\\My Game\\Data\"\nIn this folder should be placed all resources used by the game.");
  return MLT(Str(u"Please select the path to your game data.\n\nIf you're starting your adventure with Malvoret "
                 u"Engine,\nplease select engine's data folder "),
             LANG_GERMAN,
             Str(u"Bitte wählen Sie den Pfad zu Ihren Spieldaten.\n\nWenn Sie Ihr Abenteuer mit der Malvoret Engine "
                 u"beginnen,\nwählen Sie bitte den Datenordner der Engine "),
             LANG_POLISH,
             Str(u"Proszę wybrać ścieżkę do danych gry.\n\nJeśli zaczynasz przygodę z Malvoret Engine,\nwybierz folder "
                 u"danych silnika "),
             LANG_RUSSIAN,
             Str(u"Пожалуйста, выберите путь к данным игры.\n\nЕсли вы начинаете знакомство с Malvoret Engine,\n"
                 u"выберите папку данных движка "),
             LANG_PORTUGUESE,
             Str(u"Por favor seleccione o caminho para os dados do jogo.\n\nSe está a começar a sua aventura com o "
                 u"Malvoret Engine,\nseleccione a pasta de dados do motor ")) +
         engine + tail;
}

void StartDraw() {
  D.clear(Color(0, 0, 0, 0));
  TextDS ds;
  ds.scale.set(0.05f, 0.05f);
  D.text(ds, Rect(-D.w(), 0.6f, D.w(), D.h()), Instructions()(), AUTO_LINE_WORDS);
  Gui.draw();
}

void StartShut() {
  // Both pointers are set to null after the delete, so that a later layout call or folder choice
  // does not touch freed objects. The language window is a global that outlives this screen, so it
  // is only hidden.
  delete StartScreenDialog;
  StartScreenDialog = null;
  delete LanguageButton;
  LanguageButton = null;
  HideLangSelect();
}
} // namespace

State StartScreen(StartUpdate, StartDraw, StartInit, StartShut);

void StartScreenLayout() {
  if (!LanguageButton) return;
  const Flt w = D.w(), h = D.h();
  // Sits in the lower left corner at a fixed size, measured from the screen edges: with w = 1.6
  // and h = 1 it spans x from -1.5 to -1.1 and y from -0.96 to -0.9.
  LanguageButton->setRect(Rect(0.1f - w, 0.04f - h, 0.5f - w, 0.1f - h));
}

void StartScreenFolder(const Str& folder) {
  // Brings the dialog back for another choice; the null check lets the function be called when the
  // screen is not running.
  auto refuse = [] {
    if (StartScreenDialog) StartScreenDialog->activate();
  };
  if (!folder.is()) return refuse();
  // The folder is set first and then read back, so the checks below judge the path in the form
  // DataPath() keeps it.
  DataPath(folder);
  const Str data = Str(DataPath());
  // Emptiness is tested before the first character is read. A leading '/' also counts as a full
  // path.
  if (!data.is() || !(FullPath(data) || data[0] == '/')) return refuse();
  // The names are appended without a separator, which relies on DataPath() ending in a slash.
  for (CChar* sub : {u"Anim", u"Enum", u"Mtrl", u"Obj", u"Particle", u"World"}) FCreateDirs(data + sub);
  if (StartScreenPathFile.is()) {
    FileText f;
    const Str temp = TemporaryName(StartScreenPathFile);
    // True only when both the opening and the closing succeed. The file must be closed before the
    // rename, and closing can also reveal a write that failed late.
    Bool      written = f.write(temp, UTF_16);
    if (written) {
      f.putLine(folder);
      written = f.close();
    }
    // The result is not used: failing to remember the folder is logged but does not keep the user
    // from going on.
    ReplaceWithTemporary(StartScreenPathFile, written);
  }
  // Needs the "Enum" folder made above, and runs before the handover so that the header is written
  // by the time the next state starts.
  SaveEnumsHeader(data + u"Enum");
  if (StartScreenNext) StartScreenNext->set(0.5f, true);
  if (StartScreenDone) StartScreenDone();
}
} // namespace MV::Edit
