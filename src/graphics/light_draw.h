// The light passes of the renderer: limiting and ordering the frame's
// lights, the deferred pass into the light buffer, the forward pass per
// light, the volumetric light, and the two values mesh drawing reads (the
// highlight colour and the behind bias). The shadows themselves are drawn
// by graphics/shadow_draw.h.
#pragma once
#include "graphics/light.h"

namespace MV {
// At most the display's maxLights (0: no limit; above MAX_LIGHTS written
// back as MAX_LIGHTS), the nearest and strongest kept; then each light with
// a light_src grows in over a third of a second through LightFadeTable.
void LimitLights();
// The last directional light of the list swapped with the first.
void DirLightFirst();

// Every light of the frame, from the last, into the renderer's light
// buffer; then the main view back and the materials forgotten.
void DrawLightsDeferred();
// One light of the forward renderer: its shadows, then the scene drawn lit
// by it into `target`.
void DrawLightForward(const Light& light, Image* target);
// After shadow maps changed them: the main viewport, camera and frustum.
void RestoreMainView();

// The volumetric light of the light in CurrentLight, when the renderer
// draws volumetric lights and the light has some; splits: the directional
// shadow's split count (none drawn without it).
void DrawVolumetricDir(const LightDir& light, Int splits);
void DrawVolumetricPoint(const LightPoint& light);
void DrawVolumetricSqr(const LightSqr& light);
void DrawVolumetricCone(const LightCone& light);

// The colour the draw lists copy into each queued record, and the Main
// shader's "BehindBias".
void SetHighlight(const Color& color);
void SetBehindBias(Flt bias);

// Registers the light entries of the renderer's scene hooks (RendererHooksSet
// does; again whoever replaced them).
void LightHooksSet();
} // namespace MV
