// The reference programs of the Direct3D 9 stand-in: programs whose byte
// code is a "ref:<Name>" tag (see d3d9_pipeline.h). A draw whose vertex and
// pixel programs are both among the tags below runs the documented C++
// program into the memory of render target 0; other tags are only logged.
//
// Vertex side, every tag: the position (the first POSITION element, x and
// y) goes to clip space as clip = (x * c0.x + c0.z, y * c0.y + c0.w) ("Coords"),
// then through the viewport to device pixels, whose centres lie at whole
// coordinates. COLOR 0, TEXCOORD 0 and 1 (2 floats) and TEXCOORD 2 or the
// second float of a font vertex (the shade) are interpolated linearly.
//
// Pixel side, by the pixel program's tag (t0 = "Col" at stage 0, t1 = "Col1"
// at stage 1, t2 at stage 2; c0 = "Color[0]", c1 = "Color[1]"):
//   Draw         t0(uv0)
//   Draw2DFlat, SetCol  c0
//   Draw2DCol    the vertex colour
//   DrawTex      t0(uv0)
//   DrawTexC, DrawC  t0(uv0) * c0 + c1
//   DrawTexHq    Catmull-Rom t0(uv0) on the texel grid of "ImgSize" (c2.xy), * c0 + c1
//   DrawMask     (t0(uv0) * c0 + c1), alpha times t1(uv1).a
//   Font, FontD, FontH, FontHD  c0 with alpha times t0(uv0).a, colour times the shade limited to 0..1
//                mixed by "FontShade" (c3.x): rgb * lerp(1, shade, c3.x)
//   ColTrans     c = t0(uv0); with the rows R0..R2 of "ColTransMatrix" (c4..c6,
//                register r holding component r of each axis and of the position):
//                m[i] = c.r R0[i] + c.g R1[i] + c.b R2[i] + (R0.w, R1.w, R2.w)[i];
//                rgb = c + (m - c) * "Step" (c7.x), alpha c.a
//   YUV          BT.601 from the first channels of t0 (Y), t1 (U), t2 (V):
//                r = 1.164(Y - 16/255) + 1.596(V - 0.5), g = 1.164(Y - 16/255)
//                - 0.392(U - 0.5) - 0.813(V - 0.5), b = 1.164(Y - 16/255)
//                + 2.017(U - 0.5), alpha 1, each limited to 0..1
//   ColLight0    the albedo lit: rgb = t0(uv0).rgb * t1(uv0).rgb (t1 the light
//                buffer), alpha t0.a
//   BloomDS, BloomDSH, BloomDSC, BloomDSCH and the same with "G" after
//                "Bloom": the bright part, rgb = sat(t0 * c8.x + c8.y) - c9.x
//                (c8 "BloomContrast", c9 "BloomCut"), alpha t0.a
//   Bloom, BloomD  rgb = t0 * c8.x + t1 * c9.x (c8 "BloomOriginal", c9
//                "BloomScale", t1 the bright part), alpha t0.a
//
// Meshes: the vertex tag "Mesh" draws with the material program whatever
// the pixel tag (the technique's name, which the draw log keeps). The
// position (POSITION 0, FLOAT3) goes through the bone matrix "MatrixOC"
// (element i in c4+3i .. c6+3i, one row of the object-to-camera transform a
// register: camera = row . (x, y, z, 1)); with "VtxSkinning" (c3.x) above 0
// and BLENDINDICES present, the matrices of indices x and y mixed by
// BLENDWEIGHT (the weight of x). Then "MatrixProj" (c1, c2: the diagonal
// x.x, y.y, z.z, z.w and the translation): clip = (cx c1.x + c2.x,
// cy c1.y + c2.y, cz c1.z + c2.z, cz c1.w + c2.w), cut at the near plane
// (z >= 0), divided by w; depth z / w within the viewport's range. COLOR 0
// and TEXCOORD 0 are interpolated perspective-correct. The pixel side:
//   material     "Material" colour (c8) times t0(uv0) when stage 0 holds a
//                texture
// With D3DRS_ZENABLE the depth is tested by D3DRS_ZFUNC against the bound
// depth-stencil surface (depths compared as it stores them) and written
// with D3DRS_ZWRITEENABLE, also while the colour writes are masked off;
// Clear with D3DCLEAR_ZBUFFER sets it. Other draws leave depth alone.
// Sampling reads level 0 of a 2D texture (DXT1/3/5 too: fonts are stored
// so) with the stage's MAGFILTER (POINT:
// nearest, LINEAR: bilinear) and its ADDRESSU/V (WRAP, MIRROR, CLAMP,
// BORDER with BORDERCOLOR); a stage without texture reads (0, 0, 0, 0).
//
// Output: triangles by the top-left fill rule at pixel centres, the culling
// of D3DRS_CULLMODE; lines by stepping the major axis from the first point's
// pixel, the last pixel left out; points light the pixel they fall on. The
// viewport and, while its test is on, the scissor rectangle clip; the blend
// equation of D3DRS_SRCBLEND/DESTBLEND/BLENDOP (and the separate alpha
// ones) with D3DRS_BLENDFACTOR; D3DRS_COLORWRITEENABLE masks the channels.
#pragma once
#include "platform/d3d9/d3d9_types.h"

namespace Platform::D3D9::RefProgram {
// The fixed registers the programs read; shader files written for them
// (the mvshdr fixtures) place the Main shader's constants here.
constexpr UINT VS_COORDS = 0;   // "Coords"
constexpr UINT VS_MATRIX_PROJ = 1; // "MatrixProj" in 1 and 2
constexpr UINT VS_SKINNING = 3;    // "VtxSkinning"
constexpr UINT VS_MATRIX_OC = 4;   // "MatrixOC", 3 registers an element
constexpr UINT MESH_MATRICES = 60; // elements of "MatrixOC" in the registers
constexpr UINT PS_SCENE = 8;       // "Material", the bloom's constants in 8 and 9
constexpr UINT PS_COLOR = 0;    // "Color[0]", "Color[1]" in 0 and 1
constexpr UINT PS_IMG_SIZE = 2; // "ImgSize"
constexpr UINT PS_FONT_SHADE = 3; // "FontShade"
constexpr UINT PS_COL_TRANS = 4;  // "ColTransMatrix" in 4..6
constexpr UINT PS_STEP = 7;       // "Step"
// The texture stages.
constexpr DWORD STAGE_COL = 0, STAGE_COL1 = 1, STAGE_COL2 = 2;

// Whether a tag (without "ref:") names a program the stand-in runs.
bool Runs(const char* tag);
// The i-th of those tags, in a fixed order; null past the last.
const char* Tag(int i);
} // namespace Platform::D3D9::RefProgram
