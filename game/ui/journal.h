// Journal: the player's notebook, the game menu's `journal`. A design with a
// front page (the spoken lines, the spirit board's riddle, the chapter, the
// day's chores and their progress) and one profile page per character that
// fills with hints as the player learns about that character. Opened during
// play through the notebook item, never through the menu.
//
// The design's widget names are its contract: "window", "profilewindow",
// "frontwindow", "hint0".."hint4", "btn0" + i or "btn" + i, "back", "Back",
// "reward01".."reward03", "choreProg", "chapter", "dayTitle", "behaText",
// "choreStatus", "Title1", "Title2", "choreTitle", "chore0".."chore8",
// "Region", "Journal", "Riddle", "OuijiJournal", "choreDone0".."choreDone8".
// A widget the design lacks is skipped; the stored values still change.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "base/str.h"
#include "graphics/color.h"
#include "gui/button.h"

namespace MV {
struct File;
struct GuiImage;
struct GuiObjs;
struct Progress;
struct Text;
struct Window;
} // namespace MV

// A profile's button: lit orange, and flashing from red to white twice a
// second (on the game's clock) while its page has news.
struct ProgressButton : MV::Button {
  MV::Bool  isNew = false;
  MV::Bool  clicked = false;        // pressed since the journal's last update
  MV::Color labelColor = MV::WHITE; // set by update, drawn by draw

  // A copy of a design's button that latches its presses in clicked.
  ProgressButton& createCopy(const MV::Button& src);
  // Whether it was pressed since the last call.
  MV::Bool        takeClick();

  // The label colour for a lit value, the news flag and the game time.
  static MV::Color LabelColor(MV::Flt lit, MV::Bool isNew, MV::Flt gameTime);

  void update(const MV::GuiPC& gpc) override;
  // The plain button, its label in labelColor.
  void draw(const MV::GuiPC& gpc) override;
};

// What a saved game keeps of the journal, read whole before any of it is
// applied. Bytes (little-endian, no header): 21 Flt profile progress, 21 Int
// profile levels, 10 Int chore states, Int n and n pairs {Int category, Int
// number} of the dialogue history, the tip text as an engine string.
struct JournalRecord {
  static constexpr MV::Int PROFILES = 21, CHORES = 10;

  MV::Flt profileProgress[PROFILES] = {};
  MV::Int profileLevel[PROFILES] = {};
  MV::Int choreState[CHORES] = {};
  std::vector<std::pair<MV::Int, MV::Int>> history; // (category, number), oldest first
  MV::Str tipText;

  void     save(MV::File& f) const;
  // False for a short record or a history count that is negative or beyond
  // the bytes left (checked before anything is allocated).
  MV::Bool load(MV::File& f);
};

struct Journal {
  static constexpr MV::Int PROFILES = JournalRecord::PROFILES, CHORES = JournalRecord::CHORES, HINTS = 5,
                           REWARDS = 3;

  MV::Window*    window = nullptr;        // "window": its visibility is the journal's
  MV::Progress*  choreProgress = nullptr; // "choreProg"
  MV::GuiImage*  rewardImages[REWARDS] = {};
  MV::GuiImage*  choreDoneImages[CHORES] = {}; // "choreDone0".."choreDone8"; the tenth stays null
  MV::Flt        profileProgress[PROFILES] = {}; // level x 0.25
  MV::Int        profileLevel[PROFILES] = {};    // 0..4
  MV::Str        profileNames[PROFILES];
  MV::Str        hintLines[HINTS];
  MV::Str        tipText;        // kept by the saved game only
  MV::Int        lastRaised = 0; // the profile raised last, 0 none
  ProgressButton profileButtons[PROFILES];
  ProgressButton backButton;
  MV::Text*      chapterText = nullptr;
  MV::Text*      dayTitleText = nullptr;
  MV::Text*      behaviourText = nullptr;
  MV::Text*      choreStatusText = nullptr;
  MV::Text*      choreTexts[CHORES] = {}; // "chore0".."chore8"; the tenth stays null
  MV::Int        choreState[CHORES] = {}; // 0 not announced, 1 announced, 2 done
  MV::Bool       owned = false;           // the player has the notebook: changes are announced
  MV::Bool       profilePageOpen = false;
  MV::Bool       newMark = false;         // news since the journal was last opened
  std::unique_ptr<MV::GuiObjs> objects;   // "gui/progress/notebook_front.gobj"

  Journal();
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Shown or hidden: the window's state, or the journal's own flag while the
  // design is missing.
  MV::Bool visible() const;
  void     visible(MV::Bool on);
  void     show() { visible(true); }
  void     hide() { visible(false); }
  void     fadeOut();

  void     create();
  void     update();
  void     openPage();
  void     openProfile(MV::Int i);
  void     setProfileProgress(MV::Int i, MV::Flt level, MV::Bool sound);
  // True when chore i was announced by this call.
  MV::Bool unlockClue(MV::Int i);
  void     completeClue(MV::Int i);
  void     markNew();
  void     clearNewMark() { newMark = false; }
  void     refresh();
  void     reset();

  // The record as it is now (with the localisation's history), and applying
  // one: the history replaced, then refresh.
  JournalRecord record() const;
  void          apply(const JournalRecord& r);
  void          save(MV::File& f) const { record().save(f); }
  MV::Bool      load(MV::File& f);

 private:
  MV::Bool _shown = false; // visibility without a design
  void     showFrontTexts(MV::Bool speakers);
  void     setChapterTexts();
  MV::Bool backLabelClicked() const;
};

Journal& GetJournal();
// Profile i's progress (level x 0.25; 0 outside 0..20) and its raise, which
// acts only for a higher level.
MV::Flt GetProfileProgress(MV::Int i);
void    SetProfileProgress(MV::Int i, MV::Flt level, MV::Bool sound);
