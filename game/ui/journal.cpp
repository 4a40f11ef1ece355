// The journal: its button, its saved record, building it from its design,
// the two pages, the frame's update, and the raises, clues and marks the
// characters and the chores send it.
//
// Index: progress button · record · life · create · pages · update · progress and clues
#include "ui/journal.h"

#include <algorithm>
#include <cmath>

#include "application/mouse.h"
#include "base/time.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "gui/gui.h"
#include "gui/gui_objs.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

namespace {
// Keeps a character and chore notebook in step with a widget design loaded from disk. Progress
// lives in plain arrays, and the widgets are a view of it: create() finds and hides them, then
// refresh() shows what the arrays call for. Presses on the page buttons are latched by their
// callbacks and acted on in Journal::update(), which switches between the front page and a
// profile. Saving goes through JournalRecord, which also carries the spoken-line history owned by
// Localization. Widget pointers may be null, so a failed load still leaves the stored values
// working.
constexpr CChar* PAGE_SOUND = u"sound/sfx/ui_page_change.wav";
constexpr CChar* WRITE_SOUND = u"sound/sfx/ui_write_down.wav";
// The position is the profile index, also used for the button names and for the text category
// STORY + i, so entries cannot be reordered. The first and last are empty.
constexpr CChar* PROFILE_NAMES[Journal::PROFILES] = {
    u"",       u"Mary",  u"Gene",  u"Ivor",  u"Jed",     u"Agnes",   u"Hugh",    u"Jane",    u"Tom",     u"Antonio", u"Philip",
    u"Wayne",  u"James", u"Susan", u"Michael", u"Will", u"Nancy", u"Sheriff", u"Priests", u"Charles", u""};

// The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails just as 21
// does.
Bool ValidProfile(Int i) { return UInt(i) < UInt(Journal::PROFILES); }
Bool ValidChore(Int i) { return UInt(i) < UInt(Journal::CHORES); }

void Visible(GuiObj* o, Bool on) {
  if (o) o->visible(on);
}

// A copy the design gave a place to (an absent design button leaves it unplaced).
void Visible(ProgressButton& b, Bool on) {
  if (b.parent()) b.visible(on);
}
} // namespace

// --- progress button ----------------------------------------------------------------------------

Color ProgressButton::LabelColor(Flt lit, Bool news, Flt gameTime) {
  if (news) {
    // The fraction climbs from 0 to 1 twice a second and then drops back, so the colour fades from
    // red up to white and snaps to red. At time 3.25, Frac(6.5) is 0.5, v is 127 and the label is
    // a mid pink.
    const Byte v = Byte(255 * Frac(2 * gameTime));
    return Color(255, v, v, 255);
  }
  // Reached only without news, so the flashing wins over the highlight.
  return lit > 0.8f ? Color(200, 100, 50, 255) : WHITE;
}

ProgressButton& ProgressButton::createCopy(const Button& src) {
  create(src);
  clicked = isNew = false;
  // The callback only records the press. It holds this button's address, so the button must stay
  // where it is for as long as the callback can run; the journal keeps its buttons as members and
  // cannot be copied.
  func([](Ptr self) { static_cast<ProgressButton*>(self)->clicked = true; }, this);
  return *this;
}

// Reading clears the latch, so one press acts once, and several presses between two calls count as
// one.
Bool ProgressButton::takeClick() {
  const Bool was = clicked;
  clicked = false;
  return was;
}

void ProgressButton::update(const GuiPC& gpc) {
  labelColor = LabelColor(lit(), isNew, Time.time());
  Button::update(gpc);
}

void ProgressButton::draw(const GuiPC& gpc) {
  TextDS&     ds = Gui.textStyles[0];
  // Text style 0 is shared, so its colour is borrowed for this draw and put back; otherwise the
  // label's colour would leak into whatever else uses the style.
  const Color kept = ds.color;
  ds.color = labelColor;
  Button::draw(gpc);
  ds.color = kept;
}

// --- record -------------------------------------------------------------------------------------

void JournalRecord::save(File& f) const {
  // The order of these writes is the format, and load() reads the same order back. The three
  // arrays take 84 + 84 + 40 bytes, so the history count sits at offset 208 and the pairs start at
  // 212.
  for (Flt p : profileProgress) f.putFlt(p);
  for (Int l : profileLevel) f.putInt(l);
  for (Int s : choreState) f.putInt(s);
  f.putInt(Int(history.size()));
  for (const auto& h : history) f.putInt(h.first).putInt(h.second);
  f.putStr(tipText);
}

Bool JournalRecord::load(File& f) {
  // Everything is read into a local record and moved over at the end, so a failed load leaves this
  // record as it was.
  JournalRecord r;
  Int           n;
  if (!f.get(r.profileProgress, sizeof(r.profileProgress)) || !f.get(r.profileLevel, sizeof(r.profileLevel)) ||
      !f.get(r.choreState, sizeof(r.choreState)) || !f.get(&n, 4))
    return false;
  // Each pair takes 8 bytes. The product is made in 64 bits because a count of 536870912 times 8
  // is 2^32, which would wrap to 0 in 32 bits and pass the test.
  if (n < 0 || I64(n) * 8 > f.left()) return false;
  r.history.resize(size_t(n));
  for (auto& h : r.history)
    if (!f.get(&h.first, 4) || !f.get(&h.second, 4)) return false;
  if (!GetWholeStr(f, r.tipText)) return false;
  *this = std::move(r);
  return true;
}

// --- life ---------------------------------------------------------------------------------------

Journal::Journal() : objects(std::make_unique<GuiObjs>()) {}
// Defined here because the header only forward-declares GuiObjs, and unique_ptr needs the complete
// type to delete it.
Journal::~Journal() = default;

Journal& GetJournal() { return GetGameMenu().journal; }

Bool Journal::visible() const { return window ? !window->hiding() : _shown; }

void Journal::visible(Bool on) {
  // The flag is kept in step even while a window exists, because create() can drop the window and
  // visible() then answers from the flag.
  _shown = on;
  if (window) window->visible(on);
}

void Journal::fadeOut() {
  _shown = false;
  if (window) window->fadeOut();
}

JournalRecord Journal::record() const {
  JournalRecord r;
  std::copy(std::begin(profileProgress), std::end(profileProgress), r.profileProgress);
  std::copy(std::begin(profileLevel), std::end(profileLevel), r.profileLevel);
  std::copy(std::begin(choreState), std::end(choreState), r.choreState);
  // The journal has no history of its own; the lines are taken from Localization at the moment of
  // saving.
  const Localization& loc = GetLocalization();
  r.history.reserve(size_t(loc.history.elms()));
  for (Int i = 0; i < loc.history.elms(); i++) r.history.emplace_back(loc.history[i].category, loc.history[i].number);
  r.tipText = tipText;
  return r;
}

void Journal::apply(const JournalRecord& r) {
  std::copy(std::begin(r.profileProgress), std::end(r.profileProgress), profileProgress);
  std::copy(std::begin(r.profileLevel), std::end(r.profileLevel), profileLevel);
  std::copy(std::begin(r.choreState), std::end(r.choreState), choreState);
  Memc<TextId>& history = GetLocalization().history;
  // Cleared first, or the loaded lines would be added after the current ones. The record's
  // oldest-first order is kept, which showFrontTexts() relies on when it walks backwards.
  history.clear();
  for (const auto& h : r.history) {
    TextId& id = history.New();
    id.category = h.first, id.number = h.second;
  }
  tipText = r.tipText;
  // Comes last because it reads the arrays filled above.
  refresh();
}

Bool Journal::load(File& f) {
  JournalRecord r;
  // The journal is untouched when the record does not read whole.
  if (!r.load(f)) return false;
  apply(r);
  return true;
}

// Zeroes the stored numbers alone. The widgets, the history, the tip text and lastRaised keep
// their values.
void Journal::reset() {
  std::fill(std::begin(profileProgress), std::end(profileProgress), 0.0f);
  std::fill(std::begin(profileLevel), std::end(profileLevel), 0);
  std::fill(std::begin(choreState), std::end(choreState), 0);
}

// --- create -------------------------------------------------------------------------------------

namespace {
// The chores' progress as a whole percentage.
Str ChoreStatus() { return S + Int(GetChores().total() * 100) + "%"; }

void SetText(Text* t, const Str& s) {
  if (t) t->set(s);
}
} // namespace

void Journal::setChapterTexts() {
  const Int day = GetWorldTime().day;
  SetText(chapterText, MenuText(52) + " " + day);
  SetText(dayTitleText, GetLocalization().dayTitle(day));
  SetText(choreStatusText, ChoreStatus());
}

// The spoken lines newest first, each followed by a blank line; with their
// speakers' prefixes on the front page.
void Journal::showFrontTexts(Bool speakers) {
  Text* t = objects->findText(u"Journal");
  if (!t) return;
  Localization& loc = GetLocalization();
  Str           all, line;
  // The history is stored oldest first, so walking it from the end puts the newest line on top.
  for (Int i = loc.history.elms() - 1; i >= 0; i--) {
    const TextId id = loc.history[i];
    loc.find(line, id.category, id.number, false);
    if (speakers) all += Localization::speakerPrefix(id.category);
    all += line;
    all += "\n\n";
  }
  t->set(all);
}

void Journal::create() {
  for (Int i = 0; i < PROFILES; i++) profileNames[i] = PROFILE_NAMES[i];
  profilePageOpen = false;
  // A design made again: the old copies leave it first.
  for (ProgressButton& b : profileButtons) b.del();
  backButton.del();
  // These pointers lead into the old design, which is deleted below. They are cleared before the
  // load so that, if it fails and create() returns early, none is left dangling and the null
  // checks elsewhere skip them.
  window = nullptr;
  choreProgress = nullptr;
  chapterText = dayTitleText = behaviourText = choreStatusText = nullptr;
  std::fill(std::begin(rewardImages), std::end(rewardImages), nullptr);
  std::fill(std::begin(choreDoneImages), std::end(choreDoneImages), nullptr);
  std::fill(std::begin(choreTexts), std::end(choreTexts), nullptr);
  objects->del();

  // 2. The design; without it the journal stays empty.
  if (!objects->load(u"gui/progress/notebook_front.gobj")) {
    // Drops whatever a failed load left behind.
    objects->del();
    return;
  }
  if (Gui.desktop()) Gui += *objects;

  // 3. The window, the profile page hidden, the hints empty.
  window = objects->findWindow(u"window");
  Window* profileWindow = objects->findWindow(u"profilewindow");
  Visible(profileWindow, false);
  for (Int h = 0; h < HINTS; h++) SetText(objects->findText(S + "hint" + h), "...");

  // 4. The profile buttons, copies of the design's.
  for (Int i = PROFILES - 1; i >= 0; i--) {
    // Both spellings are tried for each index: profile 7 looks for "btn07" and "btn7", profile 12
    // for "btn012" and "btn12".
    for (const Str& name : {Str(S + "btn0" + i), Str(S + "btn" + i)})
      if (Button* b = objects->findButton(name)) {
        // The design holds plain buttons without the latch or the news colour, so each is replaced
        // by a ProgressButton made from it, and the original is deleted so that the two do not
        // overlap.
        profileButtons[i].createCopy(*b);
        if (window) *window += profileButtons[i];
        b->del();
      }
    // Hidden until there is progress; refresh() at the end of create() shows the ones already
    // earned.
    Visible(profileButtons[i], false);
  }

  // 5. The back button on the profile page.
  if (Button* b = objects->findButton(u"back")) {
    backButton.createCopy(*b);
    if (profileWindow) *profileWindow += backButton;
    Visible(backButton, false);
    b->del();
  }
  if (Text* t = objects->findText(u"Back")) {
    t->set(MenuText(31));
    // The label goes with its button: left in the book it would lie where
    // the button was, under the page or over a profile button.
    if (backButton.parent()) *backButton.parent() += *t;
    t->hide();
  }

  // 6. The front page's texts.
  for (Int k = 0; k < REWARDS; k++) rewardImages[k] = objects->findImage(S + "reward0" + (k + 1));
  choreProgress = objects->findProgress(u"choreProg");
  chapterText = objects->findText(u"chapter");
  dayTitleText = objects->findText(u"dayTitle");
  behaviourText = objects->findText(u"behaText");
  choreStatusText = objects->findText(u"choreStatus");
  setChapterTexts();
  SetText(behaviourText, MenuText(53));
  SetText(objects->findText(u"Title1"), MenuText(56));
  SetText(objects->findText(u"Title2"), MenuText(54));
  SetText(objects->findText(u"choreTitle"), MenuText(59));
  // Stops one short of CHORES, so the tenth entry stays null. Chores 0 to 8 take menu texts 60 to
  // 68.
  for (Int k = 0; k < CHORES - 1; k++) {
    choreTexts[k] = objects->findText(S + "chore" + k);
    SetText(choreTexts[k], MenuText(60 + k));
    Visible(choreTexts[k], false);
  }

  // 7. The region's arrows.
  Region* region = objects->findRegion(u"Region");
  if (region) {
    region->slidebar[1].button[SlideBar::LOW].image.get(u"data/hud/map/arrow_up.gfx");
    region->slidebar[1].button[SlideBar::HIGH].image.get(u"data/hud/map/arrow_down.gfx");
  }

  // 8. The spoken lines, the riddle, the done marks.
  showFrontTexts(false);
  SetText(objects->findText(u"Riddle"), GetLocalization().lastBoardTip);
  Visible(objects->findImage(u"OuijiJournal"), false);
  for (Int k = CHORES - 2; k >= 0; k--) {
    choreDoneImages[k] = objects->findImage(S + "choreDone" + k);
    Visible(choreDoneImages[k], false);
  }

  // 9. The chores as they stand, the region at its top. The window waits
  // for the notebook.
  refresh();
  if (region) region->scrollToY(0, true);
  if (window) window->hide();
}

// --- pages --------------------------------------------------------------------------------------

void Journal::openPage() {
  // Rebuilt at each opening so that lines spoken since the last one appear.
  showFrontTexts(true);
  const Str& tip = GetLocalization().lastBoardTip;
  if (tip.is()) {
    Visible(objects->findImage(u"OuijiJournal"), true);
    SetText(objects->findText(u"Riddle"), tip);
  }
  if (Region* region = objects->findRegion(u"Region")) region->scrollToY(0, true);
  Visible(objects->findWindow(u"frontwindow"), true);
  Visible(objects->findWindow(u"profilewindow"), false);
  setChapterTexts();
  profilePageOpen = false;
  Visible(backButton, false);
  Visible(objects->findText(u"Back"), false);
  SoundPlay(PAGE_SOUND, 0.3f);
}

void Journal::openProfile(Int i) {
  if (!ValidProfile(i)) return;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->addJournal();
  profileButtons[i].deactivate();
  SoundPlay(PAGE_SOUND, 0.3f);
  Visible(objects->findWindow(u"frontwindow"), false);
  profilePageOpen = true;
  Visible(objects->findWindow(u"profilewindow"), true);
  // The profile viewed before may have shown more hints: after one at level 4, a profile at level
  // 1 would keep hints 2 to 4. "hint0" is left out because even level 0 shows it.
  for (Int h = 1; h < HINTS; h++) Visible(objects->findText(S + "hint" + h), false);
  Visible(backButton, true);
  if (Text* t = objects->findText(u"Back")) {
    t->show();
    t->moveToTop();
  }
  // Once its page is read, this profile no longer counts as the one raised last.
  if (lastRaised == i) lastRaised = 0;
  profileButtons[i].isNew = false;
  // A level is also the index of the last hint shown, so level 2 gives hints 0, 1 and 2. The limit
  // keeps the index inside hintLines, which has five entries.
  const Int last = Min(profileLevel[i], HINTS - 1);
  for (Int h = 0; h <= last; h++) {
    GetLocalization().text(hintLines[h], Localization::STORY + i, h);
    if (Text* t = objects->findText(S + "hint" + h)) {
      t->set(hintLines[h]);
      t->show();
    }
  }
}

// --- update -------------------------------------------------------------------------------------

void Journal::update() {
  const Chores& chores = GetChores();
  // With two chores completed, images 0 and 1 are drawn in full and image 2 as a faint blue.
  for (Int k = REWARDS - 1; k >= 0; k--)
    if (rewardImages[k]) rewardImages[k]->color = chores.completed > k ? WHITE : Color(0, 0, 255, 50);
  if (choreProgress) {
    if (newMark) {
      // Red and alpha follow the same sine wave, whose full cycle takes about 1.26 seconds.
      const Flt s = std::sin(5 * Time.time());
      choreProgress->progressColor = Color(Vec4(s, 0, 0, s));
    }
    // The bar follows the chores on each update, while the percentage text changes only through
    // setChapterTexts().
    choreProgress->set(chores.total());
  }
  // Each latch is emptied in the same pass, so no press is left over for a later update. If two
  // were pressed, the higher index is opened last and stays on screen.
  for (Int i = 0; i < PROFILES; i++)
    if (profileButtons[i].takeClick()) openProfile(i);
  if (backButton.takeClick() || backLabelClicked()) {
    openPage();
    Visible(backButton, false);
    Visible(objects->findText(u"Back"), false);
    profilePageOpen = false;
  }
}

// The label "Back" lies on the back button and, shown on top of it, is the
// object under the mouse there (texts take the mouse): a click pressed and
// released on the label is the button's, or the button could not be clicked.
Bool Journal::backLabelClicked() const {
  if (!objects || !backButton.parent() || backButton.hidden()) return false;
  const Text* label = objects->findText(u"Back");
  return label && label->visible() && Ms.br(0) && Gui.ms() == label && Gui.msLit() == label;
}

// --- progress and clues -------------------------------------------------------------------------

void Journal::setProfileProgress(Int i, Flt level, Bool sound) {
  // An equal or lower level returns before any sound or notice. Written as a negated comparison,
  // the test also turns away NaN, for which every ordering comparison is false.
  if (!ValidProfile(i) || !(level > Flt(profileLevel[i]))) return;
  // Without the notebook the raise is still stored, only silently, so the page is already filled
  // when the player gets it.
  if (owned) {
    if (sound) SoundPlay(WRITE_SOUND, 0.5f);
    GetGameHud().showJournalNotice(true);
  }
  lastRaised = i;
  profileLevel[i] = Int(level);
  // Four levels make a whole: level 3 is stored as 0.75 and level 4 as 1.
  profileProgress[i] = level * 0.25f;
  Visible(profileButtons[i], true);
  profileButtons[i].isNew = true;
}

Bool Journal::unlockClue(Int i) {
  if (!ValidChore(i)) return false;
  // A chore without its line in the design is announced by its state alone.
  if (choreTexts[i] ? choreTexts[i]->visible() : choreState[i] != 0) return false;
  Visible(choreTexts[i], true);
  // The test above lets through only chores not yet announced. Since completeClue() shows the line
  // and sets the state to 2, a finished chore is not set back to 1 by a late clue.
  choreState[i] = 1;
  SoundPlay(WRITE_SOUND, 0.5f);
  GetGameHud().showJournalNotice(false);
  return true;
}

void Journal::completeClue(Int i) {
  if (!ValidChore(i)) return;
  Visible(choreDoneImages[i], true);
  // The line is shown as well because a chore can be finished without ever having been announced.
  Visible(choreTexts[i], true);
  choreState[i] = 2;
}

void Journal::markNew() {
  // Without the notebook nothing is marked, so no mark is waiting when the player gets it.
  if (!owned) return;
  SoundPlay(WRITE_SOUND, 0.5f);
  GetGameHud().showJournalNotice(true);
  newMark = true;
}

// Brings the widgets in line with the stored values, without sound or notice, for use after
// create() and apply().
void Journal::refresh() {
  for (Int i = 0; i < PROFILES; i++)
    if (profileProgress[i] > 0) Visible(profileButtons[i], true);
  for (Int k = CHORES - 1; k >= 0; k--) {
    if (choreState[k] == 1) {
      Visible(choreTexts[k], true);
    } else if (choreState[k] == 2) {
      Visible(choreTexts[k], true);
      Visible(choreDoneImages[k], true);
    } else if (choreState[k] == 0 && choreDoneImages[k]) {
      // Hiding matters when apply() brings in a record from before the chore was announced, while
      // the widgets still show it as announced or done.
      Visible(choreTexts[k], false);
      choreDoneImages[k]->hide();
    }
  }
}

// The index is checked before the array is touched, so a bad one reads as no progress.
Flt GetProfileProgress(Int i) { return ValidProfile(i) ? GetJournal().profileProgress[i] : 0; }

void SetProfileProgress(Int i, Flt level, Bool sound) { GetJournal().setProfileProgress(i, level, sound); }
