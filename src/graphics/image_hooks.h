// What images ask of the parts of the engine that come later: the shader
// runtime's image map, the renderer's render targets, the batcher with the
// Main shader, and the image pipeline's copies and level injection. Each
// part registers its entries when it is linked in; an entry left null
// answers as described, so images work on their own.
#pragma once
#include "graphics/image.h"
#include "math/vec2.h"

namespace MV {
void ForgetShaderImage(const Image* image); // graphics/shader_image.h

struct ImageHooks {
  // The shader image map: every ShaderImage that points at `image` is set
  // to point at nothing, under the map's lock (graphics/shader_image.h).
  void (*forgetShaderImage)(const Image* image) = ForgetShaderImage;

  // The renderer's back-buffer image, which copyHw copies with StretchRect.
  // Null: there is none.
  const Image* (*backBuffer)() = null;
  // The renderer: its current colour targets 0..3 and depth target, and
  // setting them (null: none). Null entries: nothing is remembered or bound.
  void (*getTargets)(Image* targets[5]) = null;
  void (*setTargets)(Image* colour0, Image* colour1, Image* colour2, Image* colour3, Image* depth) = null;
  // The batcher with the Main shader's "Draw" technique: `image` drawn as a
  // strip of four vertices {position in clip space, texture coordinate}.
  // Null: nothing is drawn.
  void (*drawQuad)(Image* image, const Vec2 pos[4], const Vec2 uv[4]) = null;

  // The image pipeline, for the Direct3D path of CompressDXT: copyTry with
  // the arguments of Image::copyTry (x, y, z <= 0, type <= 0, mode < 0 keep
  // the source's), and injecting `src` as level `mip` of `dest`'s face.
  // Null: the step fails, and the software path runs.
  Bool (*copyTry)(const Image& src, Image& dest, Int x, Int y, Int z, Int type, Int mode, Int mip_maps,
                  FILTER_TYPE filter, Bool fallback) = null;
  Bool (*injectMipMap)(Image& dest, const Image& src, Int mip, DIR_ENUM face) = null;
};
extern ImageHooks GraphicsImageHooks;

// The ETC1 block encoders, by quality (0 fast, 1 medium, 2 thorough) and
// error measure (0 plain, 1 perceptual): the 4 x 4 block at (x, y) of an
// RGB image `width` x `height` (multiples of 4), `scratch` an image of the
// same size for the fast encoder's candidates; out: the two words of the
// block. The encoder registers them with Etc1InitModifiers, which
// CompressETC1 calls first; an empty entry makes CompressETC1 fail.
typedef void (*Etc1BlockEncoder)(const Byte* rgb, Byte* scratch, Int width, Int height, Int x, Int y,
                                 UInt& colour_word, UInt& index_word);
extern Etc1BlockEncoder Etc1BlockEncoders[3][2];
extern void (*Etc1InitModifiers)();
} // namespace MV
