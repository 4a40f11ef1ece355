/*
 * Makes the statistics object once and returns that same one afterwards, with its callbacks
 * registered before the request so that the answer finds a handler.
 */
#include "frame/statistics_startup.h"

#include "frame/steam_achievements.h"
#include "objects/game_globals.h"
#include "platform/steam/steam_api.h"

namespace ST = Platform::Steam;

CSteamAchievements* StartStatistics() {
  GameGlobals& g = GetGameGlobals();
  if (g.achievements) return g.achievements;
  if (!ST::SteamAPI_Init()) return nullptr;
  auto* s = new CSteamAchievements();
  g.achievements = s;
  s->registerCallbacks();
  if (ST::ISteamUserStats* us = ST::SteamUserStats()) us->RequestCurrentStats();
  return s;
}
