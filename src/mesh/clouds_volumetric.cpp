// Volumetric clouds: the cloud volume ray-marched into a work image of
// half or quarter size and laid over the scene, its shadow into the clouds
// map, and the file of its settings.
//
// The "Cloud" block ends with four floats the shadow map's technique reads
// as the view range and the main camera's position; the drawing techniques
// get the same values.
#include "base/time.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "mesh/clouds.h"

namespace MV {
namespace {
constexpr Byte CLOUDS_FILE_VERSION = 0;

// "Cloud" (72 bytes) when some loaded shader has it.
void SetCloudParam(const VolumetricClouds& c) {
  ShaderParam* p = FindShaderParam("Cloud");
  if (!p) return;
  const Flt range = D.viewRange();
  const Vec cam = CamMatrixMain.pos;
  const Flt v[18] = {c.value0,        c.value1,    c.value2,    Max(c.value3, 0.0002f),
                     c.height - cam.y / range,     -c.pos.x,    -0.0f,
                     -c.pos.y,        c.color_a.x, c.color_a.y, c.color_a.z,
                     c.color_b.x,     c.color_b.y, c.color_b.z, range,
                     cam.x,           cam.y,       cam.z};
  p->set(v, Int(sizeof(v)));
}

// The group's technique by name; a missing one ends the program.
ShaderTech* CloudsTech(CChar8* name) { return VolumetricCloudsFx.shader->getTech(name); }
} // namespace

VolumetricClouds& VolumetricClouds::set(const ImagePtr& image, const ImagePtr& detail) {
  this->image = image;
  this->detail = detail;
  return *this;
}

VolumetricClouds& VolumetricClouds::update(const Vec2& vel) {
  const Flt k = Time.d() * 0.25f;
  pos.x += vel.x / D.viewRange() * k;
  pos.y += vel.y / D.viewRange() * k;
  return *this;
}

// --- the file ------------------------------------------------------------------------------------------
Bool VolumetricClouds::save(File& f) const {
  f.putByte(CLOUDS_FILE_VERSION);
  f << value0 << value1 << value2 << value3 << height << pos << color_a << color_b;
  return f.writeOK();
}

Bool VolumetricClouds::load(File& f) {
  Byte version = 0;
  if (!f.get(&version, 1) || version != CLOUDS_FILE_VERSION) return false;
  Flt  v[5];
  Vec2 p;
  Vec  a, b;
  if (!f.get(v, Int(sizeof(v))) || !f.get(&p, 8) || !f.get(&a, 12) || !f.get(&b, 12)) return false;
  value0 = v[0];
  value1 = v[1];
  value2 = v[2];
  value3 = v[3];
  height = v[4];
  pos = p;
  color_a = a;
  color_b = b;
  return true;
}

Bool VolumetricClouds::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  const Bool ok = save(f);
  return f.close() && ok;
}

Bool VolumetricClouds::load(const Str& name) {
  File f;
  return f.readTry(name) && load(f);
}

// --- drawing -----------------------------------------------------------------------------------------
Bool VolumetricClouds::hasVolume() const { return image() && image->volume(); }

void VolumetricClouds::draw() {
  if (!hasVolume() || D.shaderModel() == SM_2) return;
  // 1.
  if (!VolumetricCloudsFx.load()) return;
  // 2.
  RendererClass& r = Renderer;
  Image* const   col = r.boundTarget(0);
  Image* const   depth = r.depthTarget();
  Image* const   buffer = medium_res ? &r.half0 : &r.quarter0;
  r.set(buffer, null, true);
  DisplayState::alpha(ALPHA_OFF);
  // 3-4.
  SetCloudParam(*this);
  if (MainShader.Vol) {
    MainShader.Vol->set(image);
    MainShader.Vol->sampler = &SamplerClouds;
  }
  if (MainShader.Vol1) {
    MainShader.Vol1->set(detail);
    MainShader.Vol1->sampler = &SamplerVtxIndBufWrap;
  }
  // 5.
  CloudsTech(detail() ? "CloudsD" : "Clouds")->draw(static_cast<const Image*>(null));
  if (MainShader.Vol) MainShader.Vol->sampler = null;
  if (MainShader.Vol1) MainShader.Vol1->sampler = null;
  // 6.
  r.set(col, depth, true);
  DisplayState::alpha(ALPHA_BLEND_DEC);
  CloudsTech("CloudsDraw")->draw(buffer);
}

void VolumetricClouds::drawShadow() {
  if (!hasVolume() || !Renderer.cloudsMap.is() || D.shaderModel() == SM_2) return;
  if (!VolumetricCloudsFx.load()) return;
  SetCloudParam(*this);
  if (MainShader.Vol) MainShader.Vol->set(image);
  CloudsTech("CloudsMap")->draw(static_cast<const Image*>(null));
}
} // namespace MV
