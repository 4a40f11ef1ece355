// MapBook: the map window. The map window's work fills it; nothing before that calls it.
#pragma once

struct MapBook {};

inline MapBook& GetMapBook() {
  static MapBook v;
  return v;
}
