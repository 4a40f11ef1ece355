// The water parameter file, version 0 with no tag: the version byte, 17
// floats (density .. fresnel_rough), 4 vectors (fresnel_color, color, the two
// under-water colours) and the image cache names of the diffuse, normal and
// fake reflection images. A file is read whole into a scratch record before
// anything changes, and an image that cannot be loaded fails the load.
#include "base/cache_loader.h"
#include "base/log.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "graphics/water_params.h"

namespace MV {
namespace {
constexpr Byte WATER_PARAMS_VERSION = 0;
constexpr Int  FLOATS = 17;
constexpr Int  VECS = 4;

Flt* Floats(WaterParams& p, Int i) {
  Flt* f[FLOATS] = {&p.density,       &p.density_add,   &p.density_underwater, &p.density_underwater_add,
                    &p.scale_diffuse, &p.scale_normal,  &p.scale_bump,         &p.roughness,
                    &p.reflect_tex,   &p.reflect_world, &p.refract,            &p.refract_reflection,
                    &p.refract_underwater, &p.specular, &p.wave_scale,         &p.fresnel_pow,
                    &p.fresnel_rough};
  return f[i];
}
Vec* Vecs(WaterParams& p, Int i) {
  Vec* v[VECS] = {&p.fresnel_color, &p.color, &p.color_underwater0, &p.color_underwater1};
  return v[i];
}

} // namespace

Bool WaterParams::save(File& f) const {
  WaterParams& p = const_cast<WaterParams&>(*this);
  f.putByte(WATER_PARAMS_VERSION);
  for (Int i = 0; i < FLOATS; i++) f.putFlt(*Floats(p, i));
  for (Int i = 0; i < VECS; i++) {
    const Vec& v = *Vecs(p, i);
    f.putFlt(v.x).putFlt(v.y).putFlt(v.z);
  }
  for (const ImagePtr* image : {&diffuse_map, &normal_map, &reflection_map}) {
    CChar* name = _Images.name((*image)());
    f.putStr(name ? name : u"");
  }
  return f.writeOK();
}

Bool WaterParams::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  return save(f) && f.close();
}

Bool WaterParams::load(File& f) {
  Byte version;
  if (!f.get(&version, 1) || version != WATER_PARAMS_VERSION) return false;
  WaterParams read; // scratch values: nothing changes until the whole file is there
  for (Int i = 0; i < FLOATS; i++)
    if (!f.get(Floats(read, i), 4)) return false;
  for (Int i = 0; i < VECS; i++) {
    Vec& v = *Vecs(read, i);
    if (!f.get(&v.x, 4) || !f.get(&v.y, 4) || !f.get(&v.z, 4)) return false;
  }
  ImagePtr imgs[3];
  for (ImagePtr& image : imgs) {
    Str name;
    if (!GetWholeStr(f, name)) return false;
    if (name.is() && !image.get(name())) {
      LogN(CacheLoadFailText(name()));
      return false;
    }
  }
  for (Int i = 0; i < FLOATS; i++) *Floats(*this, i) = *Floats(read, i);
  for (Int i = 0; i < VECS; i++) *Vecs(*this, i) = *Vecs(read, i);
  images(imgs[0], imgs[1], imgs[2]);
  validate();
  return true;
}

Bool WaterParams::load(const Str& name) {
  if (ResourceLoader<WaterParams>) return ResourceLoader<WaterParams>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return false;
  return load(f);
}
} // namespace MV
