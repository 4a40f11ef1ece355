// RenderGame: the game's render function, called by the renderer once per
// pass: the world's part, then the game's objects with special content in
// the behind and blend passes, the height fog and the rain-bump images.
#pragma once

void RenderGame();
