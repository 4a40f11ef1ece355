// Chores: the pending list and its refresh, progress and its texts, one
// chore completed, the saved values.
#include "objects/chores.h"

#include "file/file.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "ui/journal.h"

using namespace MV;

namespace {
constexpr Int CHORE_SHORT_CLUE = 9; // progress shown briefly, no journal entry

// Every chore text on the story screen, at the same place and style.
void ChoreShow(const Str& text, Flt seconds) { GetStoryScreen().showText(text, seconds, 0, 0.2f, 1, true); }

Str ChoreText(Int number) {
  Str t;
  return GetLocalization().text(t, Localization::GAMETEXT, number);
}

// A chore object waits still: nothing hits it and it does not move.
void ChoreHold(Actor& a) { a.collision(false).ray(false).kinematic(true).sleep(true); }
void ChoreFree(Actor& a) {
  a.collision(true).ray(true).kinematic(false).sleep(false);
  a.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
}

// A pending object still in its container (an object that left the world
// is not touched).
template <typename T> T* ChoreLive(Game::ObjMemx<T>& list, Game::Obj* o) {
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (static_cast<Game::Obj*>(&list[i]) == o) return &list[i];
  return nullptr;
}

template <typename T, typename Has> T* ChoreLast(Game::ObjMemx<T>& list, Has has) {
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (has(list[i])) return &list[i];
  return nullptr;
}
} // namespace

void Chores::refresh() {
  pending.clear();
  GameGlobals& g = GetGameGlobals();
  if (completed < 3)
    if (ItemObject* it = ChoreLast(g.items, [](ItemObject& o) { return o.tricycle; })) {
      it->choreActive = true;
      ChoreHold(it->actor());
      it->choreHome = it->pos();
      pending.New() = it;
    }
  if (completed < 2)
    if (ItemObject* it = ChoreLast(g.items, [](ItemObject& o) { return o.musicbox; })) {
      it->choreActive = true;
      ChoreHold(it->actor());
      pending.New() = it;
    }
  if (completed < 1)
    if (UsableAnimated* u = ChoreLast(g.usableAnimated, [](UsableAnimated& o) { return o.spiritBoard; })) {
      u->choreActive = true;
      ChoreHold(u->actor());
      pending.New() = u;
    }
  refreshed = true;
}

void Chores::add(Flt amount, Int clue) {
  progress += amount;
  const Int percent = Int(Mid(progress, 0.0f, 1.0f) * 100);
  if (clue != CHORE_SHORT_CLUE) {
    ChoreShow(ChoreText(65) + " " + percent + "%", 5);
    GetJournal().completeClue(clue);
  } else {
    ChoreShow(ChoreText(66) + " " + percent + "%", 1.5f);
  }
  if (progress >= 1) {
    progress -= 1;
    complete();
  }
  GetJournal().markNew();
}

void Chores::complete() {
  completed++;
  if (!pending.elms()) {
    ChoreShow(ChoreText(26), 5);
    return;
  }
  Game::Obj* o = pending.last();
  Actor*     a = nullptr;
  GameGlobals& g = GetGameGlobals();
  if (ItemObject* it = ChoreLive(g.items, o)) {
    it->choreActive = false;
    if (completed == 3 && g.achievements) g.achievements->SetAchievement("ACH_CHORES");
    a = &it->actor();
  } else if (UsableAnimated* u = ChoreLive(g.usableAnimated, o)) {
    u->choreActive = false;
    a = &u->actor();
  }
  pending.removeLast();
  if (a) ChoreFree(*a);
  ChoreShow(ChoreText(25) + "100%", 5);
}

void Chores::save(File& f) const { f.putInt(completed).putFlt(progress); }

Bool Chores::load(File& f) {
  Int c;
  Flt p;
  if (!f.get(&c, 4) || !f.get(&p, 4)) return false;
  completed = c, progress = p;
  return true;
}

Chores& GetChores() {
  static Chores c;
  return c;
}
