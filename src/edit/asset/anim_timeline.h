// The Animation mode's timeline strip along the bottom of the screen (in
// ME.animStrip), drawn by the model editor's overlay in that mode.
#pragma once

namespace MV::Edit {
void DrawTimeline();
// Fills MEHooks.drawTimeline.
void InstallAnimationTimeline();
} // namespace MV::Edit
