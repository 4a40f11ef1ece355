// Chores: the day's chores and their progress. The world objects' work
// fills it; nothing before that calls it.
#pragma once

struct Chores {};

inline Chores& GetChores() {
  static Chores c;
  return c;
}
