// WaterParams: images with the derived bump map, and the constants they
// upload. Section index: globals; copies; images; constants; apply helpers.
#include "graphics/water_params.h"

#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/shader_image.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
using RendererDraw::SetImage;
using RendererDraw::SetParam;
namespace D9 = Platform::D3D9;

// --- globals --------------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::WATER_PARAMS) Cache<WaterParams> WaterParamsCache;
const WaterParams* WaterParamsUploaded = null;
// Exists for its initialiser, which registers the cache's reload handler during static
// initialisation.
[[maybe_unused]] static const Bool WaterParamsReloadRegistered = SetReloadHandler("water", ReloadCached<WaterParams, WaterParamsCache>);

// --- copies ---------------------------------------------------------------------------------------------
WaterParams& WaterParams::operator=(const WaterParams& src) {
  if (this == &src) return *this;
  density = src.density, density_add = src.density_add, density_underwater = src.density_underwater;
  density_underwater_add = src.density_underwater_add, scale_diffuse = src.scale_diffuse;
  scale_normal = src.scale_normal, scale_bump = src.scale_bump, roughness = src.roughness;
  reflect_tex = src.reflect_tex, reflect_world = src.reflect_world, refract = src.refract;
  refract_reflection = src.refract_reflection, refract_underwater = src.refract_underwater;
  specular = src.specular, wave_scale = src.wave_scale, fresnel_pow = src.fresnel_pow;
  fresnel_rough = src.fresnel_rough, fresnel_color = src.fresnel_color, color = src.color;
  color_underwater0 = src.color_underwater0, color_underwater1 = src.color_underwater1;
  // bump_map is derived again, not copied, because src's may point at the bump image that stays
  // with src.
  images(src.diffuse_map, src.normal_map, src.reflection_map);
  return validate();
}

WaterParams::~WaterParams() {
  // The mark is a bare address: left behind, it would make new parameters created at the same
  // place look already uploaded.
  if (WaterParamsUploaded == this) WaterParamsUploaded = null;
}

// --- images ---------------------------------------------------------------------------------------------
namespace {
Bool VertexSampled(IMAGE_TYPE type) {
  // The unsigned comparison also refuses negative types, before the table is indexed.
  return UInt(type) < UInt(IMAGE_TYPES) && ImageTI[type].format &&
         D.formatSupported(ImageTI[type].format, D9::D3DUSAGE_QUERY_VERTEXTEXTURE, D9::D3DRTYPE_TEXTURE);
}

// The normal image's alpha (its height field) as a 32-bit float image with mip maps.
Bool MakeBump(Image& bump, const Image& normal) {
  // The cast is for locking; the source is locked for reading and its pixels stay as they are.
  Image& src = const_cast<Image&>(normal);
  if (!bump.createTry(normal.x(), normal.y(), 1, IMAGE_F32, IMAGE_TEXTURE, 0, false)) return false;
  if (!src.lock(LOCK_READ)) return bump.del(), false;
  // Each failure undoes what was done so far, so a false return leaves no half-made bump image and
  // no lock.
  if (!bump.lock(LOCK_WRITE)) return src.unlock(), bump.del(), false;
  for (Int y = 0; y < normal.y(); y++)
    for (Int x = 0; x < normal.x(); x++) bump.pixelF(x, y, src.colorF(x, y).w);
  bump.unlock();
  src.unlock();
  // Done after the heights are written and unlocked, so the smaller levels come from finished
  // data.
  bump.updateMipMaps();
  return true;
}
} // namespace

WaterParams& WaterParams::images(const ImagePtr& diffuse, const ImagePtr& normal, const ImagePtr& fake_reflection) {
  diffuse_map = diffuse;
  normal_map = normal;
  reflection_map = fake_reflection;
  // Equal pointers mean the normal image already serves as the bump map, or that both are null;
  // either way nothing needs deriving.
  if (D.shaderModel() == SM_2 || normal_map() == bump_map) return *this;
  if (!_bumpImage) { // only the ocean waves
    bump_map = null;
    return *this;
  }
  // An earlier copy belongs to the previous normal image, so it goes before a source is chosen.
  _bumpImage->del();
  // First choice is the normal image itself, which needs no copy; next the float copy of its
  // alpha; failing both, no bump map. A null normal image takes the first branch and gives null.
  if (!normal_map || VertexSampled(normal_map->hwType())) bump_map = normal_map();
  else if (VertexSampled(IMAGE_F32) && MakeBump(*_bumpImage, *normal_map)) bump_map = _bumpImage;
  else {
    bump_map = null;
    _bumpImage->del();
  }
  return *this;
}

// --- constants ------------------------------------------------------------------------------------------
WaterParams& WaterParams::validate() {
  // Parameters other than the uploaded ones leave the mark alone, so changing them costs no new
  // upload.
  if (WaterParamsUploaded == this) WaterParamsUploaded = null;
  return *this;
}

void WaterParams::set() const {
  // 1.
  SetImage("Col", diffuse_map());
  // The images are bound on every call, outside the check below, which covers the constants alone.
  SetImage("Nrm", normal_map());
  SetImage("Nrm1", bump_map);
  SetImage("Rfl", reflection_map());
  // 2.
  if (WaterParamsUploaded != this) {
    WaterParamsUploaded = this;
    // The dot product picks the channel with the height: red in the single-channel copy, alpha in
    // the normal image itself.
    if (bump_map) SetParam("WaterBumpDot", bump_map == _bumpImage ? Vec4(1, 0, 0, 0) : Vec4(0, 0, 0, 1));
    SetParam("WaterScaleDif", scale_diffuse);
    SetParam("WaterScaleNrm", scale_normal);
    SetParam("WaterScaleBump", scale_bump);
    SetParam("WaterRfr", refract);
    SetParam("WaterRgh_2", roughness / 2);
    // Without a reflection image the strength is 0 whatever reflect_tex says; with one, 1.3 would
    // be sent as 1.
    SetParam("WaterRflFake", reflection_map ? Mid(reflect_tex, 0.0f, 1.0f) : 0.0f);
    SetParam("WaterSpc", specular);
    SetParam("WaterWave", wave_scale);
    SetParam("WaterFresnelPow", fresnel_pow);
    SetParam("WaterFresnelRough", fresnel_rough);
    SetParam("WaterFresnelColor", fresnel_color);
    SetParam("WaterCol", color);
    // Density is kept strictly between 0 and 1, so 1 is sent as 0.9999; density_add goes
    // unclamped.
    SetParam("WaterDns", Vec2(Mid(density, 0.01f, 0.9999f), density_add));
    // Read at upload time: a change of this flag alone shows once the mark is cleared or other
    // parameters have been set in between.
    const Bool reflection = Renderer.mirrorRendered;
    SetParam("WaterRfl", reflection ? reflect_world : 0.0f);
    SetParam("WaterRfrRfl", reflection ? refract_reflection : 0.0f);
  }
  // 3.
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}

// --- apply helpers --------------------------------------------------------------------------------------
void WaterApplyImages(const Image* image) {
  for (CChar8* name : {"Col1", "Col2"})
    if (ShaderImage* i = FindShaderImage(name)) {
      // The fourth character tells the slots apart: "Col1" gets the renderer's target, "Col2" the
      // caller's image. A slot that is not found is skipped.
      i->set(name[3] == '1' ? &Renderer.waterCol : image);
      i->sampler = &SamplerShadowMap;
    }
}

void WaterApplyImagesClear() {
  for (CChar8* name : {"Col1", "Col2"})
    if (ShaderImage* i = FindShaderImage(name)) {
      i->set(static_cast<const Image*>(null));
      // The sampler override is dropped along with the image, or later users of these slots would
      // inherit it.
      i->sampler = null;
    }
}

void WaterTargetClear() {
  // The target may not exist yet, in which case there is nothing to clear.
  if (Renderer.waterCol.is()) Renderer.waterCol.clearHw(Vec4(0, 0, 0, 0));
}
} // namespace MV
