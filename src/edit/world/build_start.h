// The start of a world build: the checks and the cleaning done before the
// build state takes over, and what the build then covers. A marker file in
// the game folder tells a build that has not reached its end (stopped, or
// the editor gone): the next partial build asks for a clean one.
#pragma once
#include "base/str.h"
#include "math/rect.h"

namespace MV::Edit {
struct WorldEditor;

struct BuildStart {
  static constexpr CChar* MARKER = u"Build Incomplete"; // in the game folder while a build runs
  Bool  all = false;               // the whole world (both rectangles come from the areas found)
  RectI rect{0, 0, -1, -1};        // the areas built
  RectI extended{0, 0, -1, -1};    // and those read for their large embedded objects
  Str   world, game;               // the world folder, and its "Game\" with a trailing separator

  // Refused with its message box (false): a world never saved; a game
  // folder or area file that cannot be deleted; a partial build over a
  // previous one whose "Settings" load but differ from the world's, or do
  // not load, or that never finished. Else the previous data are deleted
  // (the whole game folder when clean or without a rectangle, else the
  // rectangle's area files) and the marker written.
  Bool prepare(const WorldEditor& w, Bool clean, const RectI* rect);
};
} // namespace MV::Edit
