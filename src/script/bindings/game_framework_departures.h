// Game framework forms listed with other families whose operands or
// results differ from the engine operation's: the mini map's folder comes
// as the script's own copy, and an item's holder is read back as the
// character that holds it.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "game/game_chr.h"
#include "game/game_item.h"
#include "game/mini_map.h"

namespace MV::Departure {
inline Bool MiniMapLoad(Game::MiniMap& m, Str world) { return m.load(world); }
// Only characters hold items; another grabber reads as none.
inline Game::Chr* ItemGrabber(Game::Item& i) { return dynamic_cast<Game::Chr*>(i.grabber); }
} // namespace MV::Departure
