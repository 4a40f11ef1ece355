// ExtraLevels: the scores and logic of the two extra levels. The world
// objects' work fills it; nothing before that calls it.
#pragma once

struct ExtraLevels {};

inline ExtraLevels& GetExtraLevels() {
  static ExtraLevels e;
  return e;
}
