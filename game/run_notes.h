// The run's notes of the tutorial room, the weather and the chores, for the
// run harness's summary: noted after every frame of play, told with the
// program's other lines at each report.
#pragma once
#include <string>

// After every frame (a player in play or not).
void NoteLessonsWeatherChores();
// "tutorial N: hints a, b, ..., handed back" per visit of the tutorial room,
// "weather: ..." (each change of the weather as the player meets it) and
// "chores: ..." (what was completed, how far the next one is).
std::string LessonsWeatherChoresReport();
