// The Main shader's loading, handles and its two drawing helpers.
#include "graphics/main_shader.h"

#include "base/exit.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9_types.h"

namespace MV {
MainShaderClass MainShader;
namespace D9 = Platform::D3D9;

void MainShaderClass::lookUp() {
#define MV_FIND_TECH(h, name) h = FindTech(_shader, name);
#define MV_FIND_PARAM(h, name) h = FindShaderParam(name);
#define MV_FIND_IMAGE(h, name) h = FindShaderImage(name);
  MV_MAIN_TECHS(MV_FIND_TECH)
  MV_MAIN_PARAMS(MV_FIND_PARAM)
  MV_MAIN_IMAGES(MV_FIND_IMAGE)
#undef MV_FIND_TECH
#undef MV_FIND_PARAM
#undef MV_FIND_IMAGE
  auto preset = [](ShaderSampler& s, UInt filter, UInt u, UInt v, UInt w) {
    s.filterMin = s.filterMag = filter;
    s.addressU = u;
    s.addressV = v;
    s.addressW = w;
  };
  const UInt L = D9::D3DTEXF_LINEAR, W = D9::D3DTADDRESS_WRAP, C = D9::D3DTADDRESS_CLAMP;
  preset(samplerWrap, L, W, W, W);
  preset(samplerWrapX, L, W, C, C);
  preset(samplerWrapY, L, C, W, C);
  preset(samplerVolume, L, C, C, C);
  VI.setDefaultTechs(_shader);
}

void MainShaderClass::load() {
  del();
  if (!_own.load(Str(u"Main"))) Exit(u"Can't load the Main Shader");
  _shader = &_own;
  lookUp();
}

Bool MainShaderClass::load(File& file) {
  del();
  if (!_own.load(file, Str(u"Main"))) return false;
  _shader = &_own;
  lookUp();
  return true;
}

void MainShaderHooksSet() {
  GraphicsDisplayHooks.mainShaderLoad = [] { MainShader.load(); };
  GraphicsDisplayHooks.mainShaderDel = [] { MainShader.del(); };
}

void MainShaderClass::del() {
  if (_shader) VI.setDefaultTechs(null);
#define MV_NULL_HANDLE(h, name) h = null;
  MV_MAIN_TECHS(MV_NULL_HANDLE)
  MV_MAIN_PARAMS(MV_NULL_HANDLE)
  MV_MAIN_IMAGES(MV_NULL_HANDLE)
#undef MV_NULL_HANDLE
  _own.del();
  _shader = null;
}

void MainShaderClass::clear(const Vec4& color) {
  if (!Draw2DFlat) return;
  ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF);
  VI.color(Color(color));
  VI.shader(Draw2DFlat);
  VI.rect(Rect(-D.w(), -D.h(), D.w(), D.h()));
  VI.end();
  DisplayState::alpha(alpha);
}

void MainShaderClass::draw(const Image* image, const Rect* rect) {
  if (!image || !Draw) return;
  VI.shader(Draw);
  image->draw(rect ? *rect : Rect(-D.w(), -D.h(), D.w(), D.h()));
}
} // namespace MV
