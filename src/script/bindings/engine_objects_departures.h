// Second-series forms over engine objects: counted image and material
// pointers returned by value (the script's copy holds one more cache
// reference), and the pointers taken by value.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "animation/cloth_mesh.h"
#include "graphics/image.h"
#include "graphics/water_params.h"
#include "gui/tabs.h"
#include "mesh/clouds.h"
#include "mesh/material.h"
#include "mesh/sky.h"
#include "script/script_fault.h"

namespace MV::Departure {
inline MaterialPtr ClothMeshMaterialCopy(const ClothMesh& o) { return o.material(); }
inline ImagePtr WaterParamsDiffuseCopy(const WaterParams& o) { return o.diffuse(); }
inline ImagePtr WaterParamsNormalCopy(const WaterParams& o) { return o.normal(); }
inline ImagePtr WaterParamsFakeReflectionCopy(const WaterParams& o) { return o.fakeReflection(); }
inline ImagePtr SkyClassAtmosphericStarsCopy(const SkyClass& o) { return o.atmosphericStars(); }
// The sky holds two skybox slots; another slot is the script's fault.
inline ImagePtr SkyClassSkyboxCopy(const SkyClass& o, Int a0) {
  if (UInt(a0) > 1) ThrowScriptFault("skybox slot out of range");
  return o.skybox(a0);
}
inline void VolumetricCloudsSetCopy(VolumetricClouds& o, ImagePtr a0, ImagePtr a1) { o.set(a0, a1); }

// --- stable-slot elements by valid index, checked as the container's own are --------------
inline Tabs::Tab& TabsTabAt(const Tabs& t, Int i) { return const_cast<Tabs&>(t).tab(ScriptIndex(i, t.tabs())); }
} // namespace MV::Departure
