// The run's notes of the tutorial room, the weather, the chores and the
// extra levels, for the run harness's summary: noted after every frame of
// play, told with the program's other lines at each report.
#pragma once
#include <string>

// After every frame (a player in play or not).
void NoteLessonsWeatherChores();
// "tutorial N: hints a, b, ..., handed back" per visit of the tutorial room,
// "weather: ..." (each change of the weather as the player meets it) and
// "chores: ..." (what was completed, how far the next one is) and, once an
// extra level was played, "extra level N: ..." (its waves, priests, the
// burnt and struck ones, the catch and the best score on file after each
// run's end).
std::string LessonsWeatherChoresReport();
