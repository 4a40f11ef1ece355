// Light, renderer and mesh-vertex forms whose texts differ from the engine's
// declarations: non-const texts over const operations (the world editor
// area's left neighbour among them), and the fog colour returned by value. The lists name these with via=; a method's object
// comes first.
#pragma once
#include "edit/world/area.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "mesh/mesh_base.h"

namespace MV::Departure {
inline void LightDirAdd(LightDir& o, Bool shadow, Ptr src) { o.add(shadow, src); }
inline void LightDirSet(LightDir& o) { o.set(); }
inline Flt  LightPointRange(LightPoint& o) { return o.range(); }
inline void LightPointAdd(LightPoint& o, Flt shadow, Ptr src) { o.add(shadow, src); }
inline void LightSqrAdd(LightSqr& o, Flt shadow, Ptr src) { o.add(shadow, src); }
inline void LightConeAdd(LightCone& o, Flt shadow, Ptr src, Image* image, Flt image_scale, const Color& image_color,
                         Flt image_specular) {
  o.add(shadow, src, image, image_scale, image_color, image_specular);
}
inline Flt LightRange(Light& o) { return o.range(); }
inline Flt LightVol(Light& o) { return o.vol(); }
inline Vec LightPos(Light& o) { return o.pos(); }

inline Vec  RendererSimpleVertexFogColor(const RendererClass& o) { return o.simpleVertexFogColor(); }
inline Bool RendererRebuildDepthNeeded(RendererClass& o) { return o.rebuildDepthNeededForDebugDrawing(); }

inline Color* MeshVtxsColor(MeshVtxs& o) { return o.color(); }
inline Edit::Area* EditAreaL(Edit::Area& o) { return o.l(); }
} // namespace MV::Departure
