// Small helpers of the renderer's stages: Main-shader techniques by built
// name, constants and texture slots by name, and a technique drawn over the
// bound target from an image.
#pragma once
#include "base/str.h"
#include "math/vec4.h"

namespace MV {
struct Image;
struct ShaderTech;

namespace RendererDraw {
ShaderTech* MainTech(const Str8& name); // null without the Main shader or the technique
void SetParam(CChar8* name, Flt v);      // nothing when the constant does not exist
void SetParam(CChar8* name, const Vec2& v);
void SetParam(CChar8* name, const Vec& v);
void SetParam(CChar8* name, const Vec4& v);
void SetImage(CChar8* name, const Image* image);
void DrawFrom(ShaderTech* tech, const Image* source); // nothing without the technique
Bool Partial(); // the view covers only part of the bound target (asked before work images are bound)
} // namespace RendererDraw
} // namespace MV
