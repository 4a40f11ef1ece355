// The main menu window: creation and the frame's update, the two pages, the
// questions, the new profile's name entry and the buttons' calls.
//
// Index: profiles · creation and update · pages · mode and reset ·
// questions · name entry · button calls
#include "ui/main_menu_window.h"

#include "application/state.h"
#include "base/char.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file_find.h"
#include "file/fs.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "gui/gui.h"
#include "gui/gui_objs.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "sound/sound.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

// --- profiles -----------------------------------------------------------------------------------

Str ProfileFolder(const Str& profile) { return GetGameGlobals().saveFolder + profile; }

// A folder name that stays one component of a path: profile names end up
// in every save path and in the deletion of a profile.
static Bool IsProfileName(const Str& name) {
  // An empty name is refused because ProfileFolder would then return the save folder itself, and
  // "." and ".." would lead to it or to its parent.
  if (!name.is() || Equal(name(), u".", true) || Equal(name(), u"..", true)) return false;
  for (Int i = 0; i < name.length(); i++)
    if (IsSlash(name[i]) || name[i] == u':') return false;
  return true;
}

Bool HasAutosave(const Str& profile) {
  for (FileFind f(ProfileFolder(profile)); f();)
    if (f.type == FSTD_FILE && Equal(f.name(), u"autosave.sav")) return true;
  return false;
}

// The number of files (not folders) in the profile's folder.
static Int ProfileFileCount(const Str& profile) {
  Int n = 0;
  for (FileFind f(ProfileFolder(profile)); f();)
    if (f.type == FSTD_FILE) n++;
  return n;
}

// The folder above "saves": the game's own folder in the documents.
static Str GameDocumentsFolder() {
  // Trailing slashes go first, so that GetPath cuts off the last folder's name and not just an
  // empty part after the slash; the length test keeps a lone "/" from being emptied.
  Str saves = GetGameGlobals().saveFolder;
  while (saves.length() > 1 && IsSlash(saves.last())) saves.removeLast();
  return GetPath(saves);
}

static void OnContinue(Ptr);
static void OnNewGame(Ptr);
static void OnOptions(Ptr);
static void OnDeleteProfile(Ptr);
static void OnChangeProfile(Ptr);
static void OnExtras(Ptr);
static void OnQuit(Ptr);
static void OnProfileSlot(Ptr);
static void OnNewProfileSlot(Ptr);

// --- creation and update ------------------------------------------------------------------------

void MainMenuWindow::create() {
  profileSelected = profilePageBuilt = mainPageBuilt = pauseMode = deletePending = questionShown = false;
  nameEntryWanted = nameEntryActive = quitPending = false;
  Window::create(Rect(-D.w(), -0.4f, D.w(), 0.5f));
  barVisible(false);
  flag &= ~WIN_MOVABLE;
  if (Gui.desktop()) Gui += *this;
  GuiObjs design;
  if (design.load(u"hud/menu/menuwindow.gobj"))
    if (Window* w = design.findWindow(u"menuwin")) {
      frame.create(*w);
      // On the window's own level: above it, the decoration would take the
      // clicks meant for the question's buttons whenever it shows.
      frame.level(-1);
      frame.hide();
      if (Gui.desktop()) Gui += frame;
      frame.moveToBottom();
    }
  level(-1);
}

void MainMenuWindow::update() {
  // Both builders return at once when their page stands, so one can be called each frame; a page
  // changes when a button call resets the flags and the next update builds the other.
  if (profileSelected) buildMainPage();
  else buildProfilePage();
  if (deletePending && askQuestion(false) > 0) {
    // Only a profile folder of the save folder itself; a link is removed,
    // never walked.
    if (IsProfileName(profileName)) FDelDirs(ProfileFolder(profileName));
    profileSlot = 0;
    reset();
    questionShown = profileSelected = deletePending = false;
  }
  if (nameEntryWanted) createNameEntry();
  if (nameEntryActive) runNameEntry();
  if (quitPending && askQuestion(true) > 0) StateExit.set();
}

// --- pages --------------------------------------------------------------------------------------

// A button of the window: label, rectangle, call and style.
static MenuButton& AddButton(Window& w, MenuButton& b, const Rect& r, const Str& text, void (*call)(Ptr), Int style,
                             Int align = 0, Int mode = BUTTON_DEFAULT) {
  b.create(r, text, style, align);
  b.mode = mode;
  // The yes, no and OK buttons come with a null call; askQuestion and runNameEntry read their
  // state each frame instead.
  if (call) b.func(call);
  w += b;
  return b;
}

static Text& AddText(Window& w, Text& t, const Rect& r, const Str& text, Int style) {
  t.create(r, text, &GetTextStyle(style));
  w += t;
  return t;
}

void MainMenuWindow::buildProfilePage() {
  if (profilePageBuilt) return;
  const Flt cx = size().x / 2;
  frame.fadeOut();
  AddText(*this, questionText, Rect(cx - 0.2f, -0.175f, cx + 0.2f, -0.125f), MenuText(1), 2);
  profileNames.clear();
  for (FileFind f(GetGameGlobals().saveFolder); f();)
    if (f.type == FSTD_DIR && IsProfileName(f.name)) profileNames.New() = f.name;
  const auto slotRect = [cx](Int n) {
    // The slots go down in steps of 0.1: centres at -0.25, -0.35 and -0.45, each slot 0.05 high.
    const Flt y = -0.25f - 0.1f * Flt(n);
    return Rect(cx - 0.2f, y - 0.025f, cx + 0.2f, y + 0.025f);
  };
  // Names past the last slot get no button: with five folders, n = 4 and 3 are skipped and 2, 1
  // and 0 fill the slots. The slots are toggles, and their calls find the pushed one by asking
  // each for its state.
  for (Int n = profileNames.elms() - 1; n >= 0; n--)
    if (n < SLOTS) AddButton(*this, slotButtons[n], slotRect(n), profileNames[n], OnProfileSlot, 7, 0, BUTTON_TOGGLE);
  // The slots left over offer a new profile: one folder leaves slots 1 and 2, three or more
  // folders leave none.
  for (Int n = profileNames.elms(); n < SLOTS; n++)
    AddButton(*this, slotButtons[n], slotRect(n), MenuText(12), OnNewProfileSlot, 7, 0, BUTTON_TOGGLE);
  // quitButton serves both pages at different places, so one page has to be reset before the other
  // is built.
  AddButton(*this, quitButton, Rect(cx - 0.2f, -0.79f, cx + 0.2f, -0.71f), MenuText(10), OnQuit, 7);
  level(-1);
  profilePageBuilt = true;
}

void MainMenuWindow::buildMainPage() {
  if (mainPageBuilt) return;
  AddText(*this, profileText, Rect(0.1f, -0.14f, 0.5f, -0.06f), MenuText(4) + u"\n\n         " + profileName, 2);
  const Bool autosave = HasAutosave(profileName);
  const struct {
    MenuButton* button;
    Int         text;
    void      (*call)(Ptr);
    Rect        rect;
    Bool        enabled;
    Int         style;
  } rows[] = {
      {&continueButton, 5, OnContinue, Rect(0.2f, -0.29f, 0.8f, -0.21f), autosave, 8},
      {&newGameButton, 6, OnNewGame, Rect(0.2f, -0.39f, 0.8f, -0.31f), !autosave, 8},
      {&optionsButton, 7, OnOptions, Rect(0.2f, -0.49f, 0.6f, -0.41f), true, 8},
      {&deleteProfileButton, 8, OnDeleteProfile, Rect(0.2f, -0.59f, 0.6f, -0.51f), true, 8},
      {&changeProfileButton, 9, OnChangeProfile, Rect(0.2f, -0.69f, 0.6f, -0.61f), true, 8},
      {&extrasButton, 51, OnExtras, Rect(0.2f, -0.79f, 0.6f, -0.71f), false, 8},
      {&quitButton, 10, OnQuit, Rect(0.2f, -0.89f, 0.6f, -0.81f), true, 8},
  };
  for (const auto& r : rows) AddButton(*this, *r.button, r.rect, MenuText(r.text), r.call, r.style, -1).disabled(!r.enabled);
  mainPageBuilt = true;
  // The extras open once the profile holds a finished game's chapter saves.
  if (ProfileFileCount(profileName) > 20) extrasButton.disabled(false);
}

// --- mode and reset -----------------------------------------------------------------------------

void MainMenuWindow::setMode(Bool pause) {
  // During play two buttons change their meaning with pauseMode: OnContinue then resumes the game
  // and OnNewGame goes back to the main menu, which is why the second gets another label.
  if (pause) {
    GetGameMusic().play(0);
    pauseMode = true;
    continueButton.disabled(false);
    newGameButton.disabled(false);
    deleteProfileButton.disabled(true);
    changeProfileButton.disabled(true);
    newGameButton.text = MenuText(11);
  } else {
    // The file is looked up again, since an autosave may have been written after the page was
    // built.
    continueButton.disabled(!HasAutosave(profileName));
    pauseMode = false;
    GetGameMusic().play(3);
    deleteProfileButton.disabled(false);
    changeProfileButton.disabled(false);
    newGameButton.disabled(false);
    newGameButton.text = MenuText(12);
  }
}

// Takes down whichever page stands; the cleared flags let the next update build one afresh.
// profileSelected falls too, so a caller that wants the main page next must set it after this
// call, as OnProfileSlot and runNameEntry do.
void MainMenuWindow::reset() {
  for (MenuButton& b : slotButtons) b.del();
  nameLine.del();
  questionText.del();
  profileText.del();
  for (MenuButton* b : {&continueButton, &newGameButton, &optionsButton, &quitButton, &extrasButton,
                        &changeProfileButton, &deleteProfileButton})
    b->del();
  profileNames.clear();
  pauseMode = profilePageBuilt = profileSelected = mainPageBuilt = deletePending = questionShown = false;
  nameEntryActive = false;
}

void MainMenuWindow::rebuild() {
  setRect(Rect(-D.w(), -0.4f, D.w(), 0.5f));
  // Clearing the flag gets buildMainPage past its early return. setMode comes last because the
  // build gives the buttons their main menu labels and states, which would undo those of the pause
  // menu.
  mainPageBuilt = false;
  buildMainPage();
  setMode(GetGameMenu().inGame);
}

// --- questions ----------------------------------------------------------------------------------

Int MainMenuWindow::askQuestion(Bool quit) {
  // The widgets are made once and then polled: update calls this every frame while a question is
  // pending, and questionShown tells the first call from the later ones.
  if (!questionShown) {
    const Flt cx = size().x / 2;
    Str       text;
    if (quit) GetLocalization().text(text, Localization::GAMETEXT, 24);
    else text = MenuText(8) + u" " + MenuText(4) + u" " + profileName + u"\n\n\n" + MenuText(13);
    AddText(*this, questionText, Rect(cx - 0.2f, -0.475f, cx + 0.2f, -0.425f), text, 2);
    const Flt w = 2 * cx;
    // The buttons are centred at 0.4 and 0.6 of the width: for w = 2, yes spans 0.7 to 0.9 and no
    // spans 1.1 to 1.3.
    AddButton(*this, yesButton, Rect(0.4f * w - 0.1f, -0.675f, 0.4f * w + 0.1f, -0.625f), MenuText(14), null, 7, 0,
              BUTTON_TOGGLE);
    AddButton(*this, noButton, Rect(0.6f * w - 0.1f, -0.675f, 0.6f * w + 0.1f, -0.625f), MenuText(15), null, 7, 0,
              BUTTON_TOGGLE);
    frame.fadeIn();
    activate(); // over the decoration the fade-in brought up
    questionShown = true;
  }
  // A yes leaves the pending flags alone; the caller acts on the 1, and after a deletion update
  // clears them itself.
  if (yesButton()) {
    frame.fadeOut();
    yesButton.del();
    noButton.del();
    questionText.del();
    return 1;
  }
  // A no clears the pending flag here, so the next update does not ask again; quitPending is
  // touched only when the question was the quit one.
  if (noButton()) {
    yesButton.del();
    noButton.del();
    questionText.del();
    frame.fadeOut();
    questionShown = deletePending = false;
    if (quit) quitPending = false;
    return -1;
  }
  return 0;
}

void MainMenuWindow::cancelQuestion() {
  yesButton.del();
  noButton.del();
  questionText.del();
  questionShown = deletePending = false;
}

// --- name entry ---------------------------------------------------------------------------------

void MainMenuWindow::createNameEntry() {
  const Flt cx = size().x / 2, w = 2 * cx;
  nameLine.create(Rect(cx - 0.2f, -0.325f, cx + 0.2f, -0.275f));
  nameLine.maxLength(12);
  nameLine.textColor = Color(20, 20, 20, 255);
  *this += nameLine;
  nameLine.activate(); // the typing goes to the entry
  AddButton(*this, okButton, Rect(0.6f * w - 0.1f, -0.325f, 0.6f * w + 0.1f, -0.275f), MenuText(3), null, 7);
  nameEntryWanted = false;
  nameEntryActive = true;
}

void MainMenuWindow::runNameEntry() {
  // Digits, letters and spaces only: a profile name never holds a separator.
  const Str& typed = nameLine();
  // The text is filtered anew each frame, so "a/b" becomes "ab"; the line is rewritten only when
  // something was dropped.
  Str        kept;
  for (Int i = 0; i < typed.length(); i++)
    if (CharFlag(typed[i]) & (CHARF_DIG10 | CHARF_ALPHA | CHARF_SPACE)) kept += typed[i];
  if (!Equal(kept(), typed(), true)) nameLine.set(kept, true);
  if (!okButton() || !kept.is()) return;
  Renderer.setFade(1.5f);
  profileName = kept;
  // Each folder is made after the one above it: the game's folder, "saves" inside it, then the
  // profile's own.
  const Str& saves = GetGameGlobals().saveFolder;
  if (!FExistStd(saves)) {
    const Str game = GameDocumentsFolder();
    if (!FExistStd(game)) FCreateDirs(game);
    FCreateDir(game + u"/saves");
  }
  FCreateDir(ProfileFolder(profileName));
  // reset clears profileSelected but keeps profileName, so the selection is made after it;
  // okButton is not among the widgets reset deletes and goes here.
  reset();
  nameLine.del();
  okButton.del();
  nameEntryActive = false;
  profileSelected = true;
  GetEnvironmentPresets().applyForDay();
}

// --- button calls -------------------------------------------------------------------------------

static void OnProfileSlot(Ptr) {
  MainMenuWindow& w = GetGameMenu().mainWindow;
  for (Int i = 0; i < MainMenuWindow::SLOTS; i++)
    if (w.slotButtons[i]()) {
      SoundPlay(u"sound/mouseClick.wav", Vec(0, 0, 0), 1, 1);
      w.profileSlot = i;
      // The label is copied before reset deletes the button that holds it.
      w.profileName = w.slotButtons[i].text;
      w.reset();
      w.profileSelected = true;
      GetEnvironmentPresets().applyForDay();
      Renderer.setFade(1.5f);
      return;
    }
}

static void OnNewProfileSlot(Ptr) {
  MainMenuWindow& w = GetGameMenu().mainWindow;
  // The pushed slot is found first, because the deletion below takes the buttons' states with it.
  for (Int i = 0; i < MainMenuWindow::SLOTS; i++)
    if (w.slotButtons[i]()) w.profileSlot = i;
  for (MenuButton& b : w.slotButtons) b.del();
  w.nameEntryWanted = true;
  SoundPlay(u"sound/mouseClick.wav", 1);
}

static void OnContinue(Ptr) {
  GameMenu&       m = GetGameMenu();
  MainMenuWindow& w = m.mainWindow;
  if (w.pauseMode) {
    w.continueButton.disabled(false);
    // The running game goes on as it is, so no load may be left requested.
    m.loadRequested = false;
    m.show(false);
    StateGameplay.set(0.5f, false);
  } else {
    m.fadeOutWindows();
    m.loadWindow.fadeIn();
    // The list is filled at each opening, so it also shows files saved since the last one.
    m.loadWindow.fill();
  }
}

// From the main menu a push starts play and turns the page into the pause menu. A later push of
// the same button therefore takes the first branch, which requests a reinitialisation and sets the
// main menu state.
static void OnNewGame(Ptr) {
  GameMenu&       m = GetGameMenu();
  MainMenuWindow& w = m.mainWindow;
  if (w.pauseMode) {
    m.reinitRequested = true;
    m.loadRequested = false;
    StateMainMenu.set(0, false);
  } else {
    m.inGame = true;
    w.setMode(true);
    m.show(false);
    m.worldName = u"world";
    SoundVolume.fx(0);
    StateGameplay.set(0.5f, false);
  }
}

static void OnOptions(Ptr) {
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.optionsWindow.fadeIn();
}

// Sets only the flag; the folder is deleted in update, after a yes to the question.
static void OnDeleteProfile(Ptr) { GetGameMenu().mainWindow.deletePending = true; }

static void OnChangeProfile(Ptr) {
  MainMenuWindow& w = GetGameMenu().mainWindow;
  Renderer.setFade(1.0f);
  // The next update finds no profile selected and builds the profile page, reading the save folder
  // again.
  w.reset();
  w.profileSelected = false;
}

static void OnExtras(Ptr) {
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.extrasWindow.fadeIn();
  m.worldName = u"extra";
}

static void OnQuit(Ptr) { GetGameMenu().mainWindow.quitPending = true; }
