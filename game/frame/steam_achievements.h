// CSteamAchievements: the play statistics (distances, broken objects, powers
// used, time played and more) and the achievements they unlock on the Steam
// client. GameGlobals holds the one object when the statistics start-up made
// it; every caller tests that pointer, so the game runs the same without it.
// Counters start at 0 with the object and are not saved with the game.
#pragma once
#include "base/types.h"
#include "platform/steam/steam_api.h"

struct CSteamAchievements {
  CSteamAchievements() = default;
  // Unregisters the achievement-stored, stats-stored and stats-received
  // callbacks, in that order, those that are registered.
  ~CSteamAchievements();
  CSteamAchievements(const CSteamAchievements&) = delete;
  CSteamAchievements& operator=(const CSteamAchievements&) = delete;

  // --- counting: each may unlock an achievement ---
  void addFeetWalked(MV::Flt distance);
  void addFeetCycled(MV::Flt distance);
  void addBrokenObject();
  void addOpenedDrawer();
  void addCrossTurned();
  void addLesserCombustion();
  void addMemoryErase();
  void addSuicide();
  void addJournal();
  void addShot();
  void addPicture();
  void addTalk();
  void addTv();
  void addLight();
  void addBurned();
  void addSpotted();
  void addCombine();
  void addMindControl();
  void setMusicBox(MV::Int i); // 1 the first box, anything else the second
  void addTimePlayed();        // the frame time

  // Sets the achievement, then stores; false (no Steam call) until initialised.
  MV::Bool SetAchievement(MV::CChar8* name);
  // Sends every statistic by name, then stores; false (no Steam call) until
  // initialised.
  MV::Bool StoreStats();
  // Every statistic to 0 but feetCycled.
  void resetCounters();

  // --- start-up: the three result callbacks and their handlers ---
  void registerCallbacks();
  void onStatsReceived(Platform::Steam::UserStatsReceived_t* p);
  void onStatsStored(Platform::Steam::UserStatsStored_t* p);
  void onAchievementStored(Platform::Steam::UserAchievementStored_t* p);

  // --- the callbacks, then the statistics, then the flag ---
  Platform::Steam::CCallback<CSteamAchievements, Platform::Steam::UserStatsReceived_t>     statsReceived;
  Platform::Steam::CCallback<CSteamAchievements, Platform::Steam::UserStatsStored_t>       statsStored;
  Platform::Steam::CCallback<CSteamAchievements, Platform::Steam::UserAchievementStored_t> achievementStored;

  MV::Flt feetWalked = 0, feetCycled = 0;
  MV::Int brokenObjects = 0, peopleKilled = 0, choresComplete = 0, openedDrawers = 0, crossesTurned = 0,
          lesserComb = 0, memErase = 0, suicides = 0, journals = 0, shot = 0, pictures = 0, talks = 0, tvs = 0,
          lights = 0, burnedCount = 0, spottedCount = 0, combineCount = 0, mcCount = 0, musicBoxOne = 0,
          musicBoxTwo = 0;
  MV::Flt timePlayed = 0; // seconds

  MV::Bool initialised = false; // Steam has sent the user's statistics: the object may talk to it
};
