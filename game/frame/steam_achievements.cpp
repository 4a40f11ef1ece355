/*
 * Counts what the player does in this run and turns certain totals into Steam achievements. The
 * add methods for single events pass their counter and a small table to Count, while the distance,
 * time and music box methods test their totals themselves; both ways end in SetAchievement.
 * Nothing is sent to Steam until onStatsReceived has set initialised, so registerCallbacks must
 * run before the statistics are requested. StoreStats sends the totals and is not called by the
 * counting methods.
 */
#include "frame/steam_achievements.h"

#include "base/time.h"

using namespace MV;
namespace ST = Platform::Steam;

namespace {
// One achievement per counter value: `before` is the counter before the
// increment, `after` (when set) the value after it.
struct Unlock {
  // Compared with the counter's old value, so 9 here means the tenth event.
  Int    before;
  // Compared with the new value, so 5 here means the fifth event, the same as 4 in `before`.
  Int    after;
  CChar8* name;
};

// Increments the counter and unlocks what its table names.
template <size_t N> void Count(CSteamAchievements& s, Int& counter, const Unlock (&table)[N]) {
  Int n = counter++;
  // The whole table is walked without stopping at a match. Equality makes a row fire only on the
  // step that reaches its value, and again only if resetCounters takes the counter back to 0.
  for (const Unlock& u : table)
    if ((u.before >= 0 && n == u.before) || (u.after >= 0 && counter == u.after)) s.SetAchievement(u.name);
}

constexpr Int NONE = -1;
} // namespace

CSteamAchievements::~CSteamAchievements() {
  // Steam keeps pointers to these callback members, so they have to be taken out before their
  // memory goes. The test covers an object whose registerCallbacks never ran.
  if (achievementStored.IsRegistered()) ST::SteamAPI_UnregisterCallback(&achievementStored);
  if (statsStored.IsRegistered()) ST::SteamAPI_UnregisterCallback(&statsStored);
  if (statsReceived.IsRegistered()) ST::SteamAPI_UnregisterCallback(&statsReceived);
}

// --- counting -------------------------------------------------------------

void CSteamAchievements::addBrokenObject() {
  static const Unlock t[] = {
      {9, NONE, "ACH_BREAK_10"}, {19, NONE, "ACH_BREAK_20"}, {29, NONE, "ACH_BREAK_30"}, {49, NONE, "ACH_BREAK_50"}};
  Count(*this, brokenObjects, t);
}
void CSteamAchievements::addOpenedDrawer() {
  static const Unlock t[] = {{49, NONE, "ACH_50_DRAWERS"}};
  Count(*this, openedDrawers, t);
}
void CSteamAchievements::addCrossTurned() {
  static const Unlock t[] = {{4, NONE, "ACH_5_CROSSES"}};
  Count(*this, crossesTurned, t);
}
void CSteamAchievements::addShot() {
  // The first shot finds the counter at 0 and unlocks the first row; the fifth takes it from 4 to
  // 5 and unlocks the second.
  static const Unlock t[] = {{0, NONE, "ACH_SHOOT_1"}, {NONE, 5, "ACH_SHOOT_5"}};
  Count(*this, shot, t);
}
void CSteamAchievements::addLesserCombustion() {
  static const Unlock t[] = {{4, NONE, "ACH_FIRESTARTER"}, {NONE, 10, "ACH_FIRECRACKER"}};
  Count(*this, lesserComb, t);
}
void CSteamAchievements::addMemoryErase() {
  static const Unlock t[] = {{4, NONE, "ACH_MEMERROR"}, {NONE, 10, "ACH_ALZHEIMER"}};
  Count(*this, memErase, t);
}
void CSteamAchievements::addMindControl() {
  static const Unlock t[] = {{4, NONE, "ACH_MC_5"}, {NONE, 10, "ACH_MC_10"}};
  Count(*this, mcCount, t);
}
void CSteamAchievements::addSuicide() {
  static const Unlock t[] = {{2, NONE, "ACH_3_SUICIDES"}};
  Count(*this, suicides, t);
}
void CSteamAchievements::addJournal() {
  static const Unlock t[] = {{19, NONE, "ACH_READER"}};
  Count(*this, journals, t);
}
void CSteamAchievements::addPicture() {
  static const Unlock t[] = {{19, NONE, "ACH_20_PICTURES"}};
  Count(*this, pictures, t);
}
void CSteamAchievements::addTalk() {
  static const Unlock t[] = {{9, NONE, "ACH_TALK_10"}};
  Count(*this, talks, t);
}
void CSteamAchievements::addTv() {
  static const Unlock t[] = {{4, NONE, "ACH_5_TV"}};
  Count(*this, tvs, t);
}
void CSteamAchievements::addLight() {
  static const Unlock t[] = {{19, NONE, "ACH_20_LIGHTS"}};
  Count(*this, lights, t);
}
void CSteamAchievements::addSpotted() {
  static const Unlock t[] = {{4, NONE, "ACH_5_SPOTTED"}};
  Count(*this, spottedCount, t);
}
void CSteamAchievements::addCombine() {
  static const Unlock t[] = {{5, NONE, "ACH_COMBINE_6"}};
  Count(*this, combineCount, t);
}
void CSteamAchievements::addBurned() {
  static const Unlock t[] = {{4, NONE, "ACH_BURN_5"}};
  Count(*this, burnedCount, t);
}

void CSteamAchievements::setMusicBox(Int i) {
  // Here a flag only goes up to 1, in either order; the same box twice leaves the other at 0 and
  // unlocks nothing.
  if (i == 1) musicBoxOne = 1;
  else musicBoxTwo = 1;
  if (musicBoxOne == 1 && musicBoxTwo == 1) SetAchievement("ACH_MUSICBOX");
}

void CSteamAchievements::addFeetWalked(Flt distance) {
  feetWalked += distance;
  // A window rather than a bare limit: a total of 26001 unlocks and becomes 27001, so the next
  // step fails the upper test. The added 1000 stays in the feetWalked statistic.
  if (feetWalked > 26000 && feetWalked < 27000) {
    SetAchievement("ACH_MARATHON");
    feetWalked += 1000; // past the window, so that it unlocks once
  }
}

void CSteamAchievements::addFeetCycled(Flt distance) {
  feetCycled += distance;
  if (feetCycled > 10000) SetAchievement("ACH_TOURDEMANOR");
}

void CSteamAchievements::addTimePlayed() {
  timePlayed += Time.d();
  // 72000 seconds are 20 hours and 144000 are 40. The 50-second windows stop the calls soon after
  // the mark; within them each call asks Steam again.
  if (timePlayed > 72000 && timePlayed < 72050) SetAchievement("ACH_PLAY_20");
  if (timePlayed > 144000 && timePlayed < 144050) SetAchievement("ACH_PLAY_40");
}

// --- talking to Steam -----------------------------------------------------

Bool CSteamAchievements::SetAchievement(CChar8* name) {
  if (!initialised) return false;
  ST::ISteamUserStats* us = ST::SteamUserStats();
  if (!us) return false;
  // This only marks the achievement in the client's memory; StoreStats sends it, and its result
  // says whether the sending began, not how it ended.
  us->SetAchievement(name);
  return us->StoreStats();
}

Bool CSteamAchievements::StoreStats() {
  if (!initialised) return false;
  ST::ISteamUserStats* us = ST::SteamUserStats();
  if (!us) return false;
  us->SetStat("feetWalked", feetWalked);
  us->SetStat("feetCycled", feetCycled);
  // Pairs each Steam statistic name with the address of its counter, so one loop sends them. A new
  // counter needs a row here and a place in resetCounters.
  const struct {
    CChar8*    name;
    const Int* value;
  } ints[] = {{"brokenObjects", &brokenObjects}, {"peopleKilled", &peopleKilled},
              {"choresComplete", &choresComplete}, {"openedDrawers", &openedDrawers},
              {"crossesTurned", &crossesTurned}, {"lesserComb", &lesserComb},
              {"memErase", &memErase}, {"suicides", &suicides},
              {"journals", &journals}, {"shot", &shot},
              {"pictures", &pictures}, {"talks", &talks},
              {"tvs", &tvs}, {"lights", &lights},
              {"burnedCount", &burnedCount}, {"spottedCount", &spottedCount},
              {"combineCount", &combineCount}, {"mcCount", &mcCount},
              {"musicBoxOne", &musicBoxOne}, {"musicBoxTwo", &musicBoxTwo}};
  for (const auto& s : ints) us->SetStat(s.name, ST::int32(*s.value));
  us->SetStat("timePlayed", timePlayed);
  return us->StoreStats();
}

void CSteamAchievements::resetCounters() {
  feetWalked = timePlayed = 0; // feetCycled stays
  brokenObjects = peopleKilled = choresComplete = openedDrawers = crossesTurned = lesserComb = memErase = suicides =
      journals = shot = pictures = talks = tvs = lights = burnedCount = spottedCount = combineCount = mcCount =
          musicBoxOne = musicBoxTwo = 0;
}

// --- start-up -------------------------------------------------------------

void CSteamAchievements::registerCallbacks() {
  statsReceived.Register(this, &CSteamAchievements::onStatsReceived);
  statsStored.Register(this, &CSteamAchievements::onStatsStored);
  achievementStored.Register(this, &CSteamAchievements::onAchievementStored);
}

void CSteamAchievements::onStatsReceived(ST::UserStatsReceived_t* p) {
  // The counters are this run's own: nothing is taken from what Steam holds.
  if (p && p->m_eResult == ST::k_EResultOK) initialised = true;
}

// Nothing waits on a store: a failed one is sent again with the next.
void CSteamAchievements::onStatsStored(ST::UserStatsStored_t*) {}
void CSteamAchievements::onAchievementStored(ST::UserAchievementStored_t*) {}
