// Layered clouds: settings, scrolling and the dome's draw through the
// "Layered Clouds" effect group.
#include "base/time.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "math/ball.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/material.h"
#include "mesh/mesh_base.h"
#include "mesh/sky.h"

namespace MV {
namespace {
void SendScaleY(Flt y) {
  if (ShaderParam* p = FindShaderParam("LCScaleY")) p->set(y);
}
// Sent as a slope and an offset, so that x * m + (0.5 - 0.5 * x) leaves m = 0.5 where it is:
// contrast 4 gives (4, -1.5), contrast 1 gives (1, 0), which changes nothing.
void SendMaskContrast(Flt x) {
  if (ShaderParam* p = FindShaderParam("LCMaskContrast")) p->set(Vec2(x, 0.5f - 0.5f * x));
}
} // namespace

// The count is capped at 4, the size of the layer array. A null image changes the count alone, and
// layers beyond the new count keep the image they had.
LayeredClouds& LayeredClouds::set(Byte layers, const ImagePtr& image) {
  _layers = Byte(Min(Int(layers), 4));
  if (image())
    for (Int i = 0; i < _layers; i++) layer[i].image = image;
  return *this;
}
LayeredClouds& LayeredClouds::blend(Bool on) {
  _blend = on;
  return *this;
}
LayeredClouds& LayeredClouds::scaleY(Flt scale) {
  const Flt y = Mid(scale, 1.0f, 2.0f);
  // The shader parameter is written just when the clamped value differs from the stored one, so
  // repeated calls with the same scale cost no look-up by name.
  if (y != _scale_y) {
    _scale_y = y;
    SendScaleY(y);
  }
  return *this;
}
LayeredClouds& LayeredClouds::rayMaskContrast(Flt contrast) {
  const Flt x = Max(contrast, 1.0f);
  if (x != _ray_mask_contrast) {
    _ray_mask_contrast = x;
    SendMaskContrast(x);
  }
  return *this;
}

void LayeredClouds::update() {
  for (Int i = 0; i < _layers; i++) layer[i].position += layer[i].velocity * Time.d();
}

Bool LayeredClouds::setShaderParams() {
  if (!LayeredCloudsFx.load()) return false;
  for (Int i = 0; i < _layers; i++) {
    const Layer& l = layer[i];
    // Eight floats, 32 bytes, in the order the parameter takes them: colour scaled from 0..255 to
    // 0..1, the one scale for both axes, then the scroll position.
    const Flt    v[8] = {l.color.r / 255.0f, l.color.g / 255.0f, l.color.b / 255.0f, l.color.a / 255.0f,
                         l.scale, l.scale, l.position.x, l.position.y};
    if (LayeredCloudsFx.CL[i]) LayeredCloudsFx.CL[i]->set(v, Int(sizeof(v)));
  }
  ShaderImage* slots[4] = {MainShader.Col, MainShader.Col1, MainShader.Col2, MainShader.Col3};
  // All four slots are set whatever the layer count is, so an unused slot gets its own layer's
  // image and not one left by an earlier draw.
  for (Int i = 0; i < 4; i++)
    if (slots[i]) slots[i]->set(layer[i].image);
  MaterialClear();
  return true;
}

void LayeredClouds::draw() {
  if (!_layers || !setShaderParams()) return;
  const Bool depth = SkyDepthAvailable();
  // The dome has radius 1, so this range becomes its radius, centred on the camera. With scene
  // depth available it shrinks to 90%: a view range of 1000 gives 900.
  const Flt  range = depth ? 0.9f * D.viewRange() : D.viewRange();
  SetMatrix(Matrix(range, CamMatrix.pos));
  DisplayState::alpha(ALPHA_BLEND_DEC);
  DisplayState::depthWrite(false);
  DisplayState::depth(true);
  DisplayState::cull(true);
  DisplayState::samplersDefault();
  // Indexed by layer count, then soft blending, which needs the scene depth, then whether the
  // sun's rays are in mode 2.
  ShaderTech* tech = LayeredCloudsFx.Clouds[_layers][_blend && depth ? 1 : 0][Sun.rays_now == 2 ? 1 : 0];
  if (tech) {
    tech->begin();
    mesh.set().drawRaw();
  }
  ShaderSampler::restoreAll();
  DisplayState::samplersLinearClamp();
  DisplayState::depthWrite(true);
}

void LayeredClouds::create() {
  static const Flt  SCALE[4] = {0.35714287f, 0.41666666f, 0.5f, 0.625f};
  // The starting offsets differ so that layers sharing one image, as set() gives them, do not
  // begin at the same place.
  static const Vec2 POSITION[4] = {Vec2(0, 0), Vec2(0.25f, 0.2f), Vec2(0.5f, 0.1f), Vec2(0.75f, 0.8f)};
  static const Flt  VELOCITY[4] = {0.01f, 0.008f, 0.006f, 0.004f};
  for (Int i = 0; i < 4; i++) {
    layer[i].color = Color(255, 255, 255, 255);
    layer[i].scale = SCALE[i];
    layer[i].position = POSITION[i];
    layer[i].velocity = Vec2(VELOCITY[i], VELOCITY[i]);
  }
  _blend = true;
  // With no layers draw() returns at once, so nothing shows until set() gives a count.
  _layers = 0;
  _scale_y = 1.05f;
  _ray_mask_contrast = 4.0f;
  // Sent without comparing, unlike in the setters, because the fields were assigned directly just
  // above.
  SendScaleY(_scale_y);
  SendMaskContrast(_ray_mask_contrast);
  MeshBase dome;
  // The faces are turned inwards because the camera stands at the dome's centre and draw() has
  // culling on.
  dome.createFiveSides(Ball(1, Vec(0, 0, 0)), 0, 7).reverse();
  mesh.create(dome, VTX_ALL, false, true);
}

void LayeredClouds::del() {
  mesh.del();
  for (Layer& l : layer) l.image.clear();
}
} // namespace MV
