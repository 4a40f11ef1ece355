// Sky, cloud, particle, decal and effect forms whose results or operands
// differ from the engine operation's: counted pointers come as the script's
// copies, a shape by its bytewise copy; getters of colours and orientations
// give copies; operations whose results scripts do not take return nothing.
// The sky holds its skybox images as counted pointers into the image
// cache: a plain image becomes one only when the cache holds it (the
// pointer then counts one more reference on its element); any other image
// is the script's fault, since the sky would keep a pointer the cache does
// not count and the script may free.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "file/file.h"
#include "graphics/image.h"
#include "graphics/laser.h"
#include "graphics/particles.h"
#include "math/matrix3.h"
#include "math/shape.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "mesh/clouds.h"
#include "mesh/decal.h"
#include "mesh/material.h"
#include "mesh/sky.h"
#include "script/script_fault.h"

namespace MV::Departure {
inline Vec4    SkyHorizonColorCopy(const SkyClass& o) { return o.atmosphericHorizonColor(); }
inline Vec4    SkySkyColorCopy(const SkyClass& o) { return o.atmosphericSkyColor(); }
inline Matrix3 SkyStarsOrientationCopy(const SkyClass& o) { return o.atmosphericStarsOrientation(); }
inline ImagePtr SkyboxImageOfCache(Image& image) {
  CChar* name = _Images.name(&image);
  if (!name) ThrowScriptFault("a skybox image comes from the image cache");
  ImagePtr p;
  p.find(name);
  return p;
}
inline SkyClass& SkySkybox(SkyClass& o, Image& image) { return o.skybox(SkyboxImageOfCache(image)); }
inline SkyClass& SkySkyboxes(SkyClass& o, Image& a, Image& b) {
  ImagePtr first = SkyboxImageOfCache(a); // both checked before the sky changes
  return o.skybox(first, SkyboxImageOfCache(b));
}
inline SkyClass& SkyStarsCopy(SkyClass& o, ImagePtr image) { return o.atmosphericStars(image); }
inline void DrawLaserOf(const Color& color, const Color& color_add, Flt power, Flt radius, Bool sharp, Vec* point, Int points) {
  DrawLaser(color, color_add, power, radius, sharp, point, points);
}
inline LayeredClouds& LayeredCloudsSetCopy(LayeredClouds& o, Byte layers, ImagePtr image) { return o.set(layers, image); }
inline Int  LayeredCloudsLayers(const LayeredClouds& o) { return o.layers(); }
inline void VolumetricCloudsUpdate(VolumetricClouds& o, const Vec2& vel) { o.update(vel); }
inline Bool VolumetricCloudsSave(VolumetricClouds& o, const Str& name) { return o.save(name); }
inline Particles& ParticlesColorTable(Particles& o, Particles::Color2* colors, Int elms) { return o.colorTable(colors, elms); }
inline Particles& ParticlesCreateFrom(Particles& o, Particles& src) { return o.create(src); }
inline Particles& ParticlesSourceCopy(Particles& o, const Shape shape) { return o.source(shape); }
inline void ParticlesReset(Particles& o, Int i) { o.reset(i); }
inline void ParticlesSaveTo(const Particles& o, File& f, Bool particles, CChar* path) { o.save(f, particles, path); }
inline Decal& DecalMaterialCopy(Decal& o, MaterialPtr material) { return o.material(material); }
inline void DecalSaveTo(const Decal& o, File& f) { o.save(f); }
inline void ElectricityFxDraw(ElectricityFx& o) { o.draw(); }
} // namespace MV::Departure
