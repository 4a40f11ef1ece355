// The start of the play statistics, run at the end of the entry's
// pre-initialisation: when the Steam client starts, the statistics object is
// made, stored in GameGlobals, its three result callbacks registered and the
// user's statistics requested; their arrival (in SteamAPI_RunCallbacks)
// lets the object talk to Steam. Without the client the game runs without
// statistics.
#pragma once

struct CSteamAchievements;

// The object made (or the one already made); null without the Steam client.
CSteamAchievements* StartStatistics();
