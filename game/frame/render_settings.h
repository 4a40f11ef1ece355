// The render set-up the gameplay owns: the technique chooser for the game's
// own material kinds, the device-lost and shadow-split callbacks, and the
// mirror view rendered from the camera controller's second camera.
#pragma once
#include "graphics/display.h"
#include "graphics/renderer.h"

// The material kinds (their user type) with a technique of their own:
// refraction ice and rain want the rain bump images; "none" is not drawn
// in that pass.
MV::ShaderTech* SetCustomTechniques(MV::RENDER_MODE mode, MV::Material* materials[4], MV::UInt flags, MV::Int lod,
                                    MV::Bool tesselation);
// The mirror target goes with the device.
MV::Bool GameplayDeviceLost();
// The far end of shadow split i of n as a fraction of the view range.
MV::Flt GameplayShadowSplit(MV::Int i, MV::Int n);
// Installs the three above in the display's slots.
void InstallRenderCallbacks();
// The world from the second camera into the 256 x 256 mirror target.
void RenderMirrorView();
