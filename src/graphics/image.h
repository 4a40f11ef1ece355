// Image: the one record of pixel data - a Direct3D 9 texture (2D, volume or
// cube), a plain surface, a render target, a depth buffer, or a soft image
// that lives in memory only - with its creation, locking, memory
// accounting and GPU copies; pixel access and sampling of the locked level;
// the resource cache _Images, the counted pointer ImagePtr and the accessor
// Images.
//
// Section index: modes; the record (creation, locks, hardware copies,
// pixels, sampling, accessors); the cache.
#pragma once
#include <bit>
#include <cstring>

#include "base/cache.h"
#include "graphics/image_type.h"
#include "graphics/lock_mode.h"
#include "math/color.h"
#include "math/rect.h"
#include "math/vec.h"

namespace Platform::D3D9 {
struct IDirect3DSurface9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DVolumeTexture9;
struct IDirect3DCubeTexture9;
}

namespace MV {
struct File;
struct OBox;
template <typename T> struct Mems;
enum DIR_ENUM : Int; // math/matrix3.h: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z, the device's face order

// --- modes --------------------------------------------------------------------------------------
// Kinds of storage, with the Direct3D object each one holds.
enum IMAGE_MODE : Byte {
  IMAGE_TEXTURE      = 0,  // 2D texture, managed pool (scratch on the null reference device)
  IMAGE_VOLUME       = 1,  // volume texture, same pools
  IMAGE_CUBE         = 2,  // cube texture, same pools
  IMAGE_SOFT         = 3,  // memory only: always counts as locked
  IMAGE_RT_TEXTURE   = 4,  // 2D render-target texture, default pool, 1 level
  IMAGE_SURF_SCRATCH = 5,  // offscreen plain surface, scratch pool
  IMAGE_SURF_SYSMEM  = 6,  // offscreen plain surface, system-memory pool
  IMAGE_SURF_DEFAULT = 7,  // offscreen plain surface, default pool; also the back buffer
  IMAGE_RT_MS        = 8,  // multisampled render-target surface
  IMAGE_RT_CUBE      = 9,  // cube render-target texture, 1 level
  IMAGE_DS           = 10, // depth-stencil surface
  IMAGE_DS_MS        = 11, // multisampled depth-stencil surface
  IMAGE_DS_TEXTURE   = 12, // depth-stencil texture that shaders read
  IMAGE_SHADOW_MAP   = 13, // made as IMAGE_DS_TEXTURE, for shadow maps
};

// --- the record ---------------------------------------------------------------------------------
enum ALPHA_MODE : Byte; // display_state.h

struct Image {
  typedef Platform::D3D9::IDirect3DSurface9       Surface;
  typedef Platform::D3D9::IDirect3DBaseTexture9   BaseTexture;
  typedef Platform::D3D9::IDirect3DTexture9       Texture;
  typedef Platform::D3D9::IDirect3DVolumeTexture9 VolumeTexture;
  typedef Platform::D3D9::IDirect3DCubeTexture9   CubeTexture;

  Image() = default;
  Image(Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mip_maps = 1); // create
  ~Image() { del(); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // --- engine image files (image_file.cpp): tag "GFX\0", written as version 3,
  // read in versions 0 to 3. Loading deletes the image first; every failure
  // leaves it empty. Saving writes only modes 0 to 3.
  Bool   save(File& f) const;
  Bool   saveData(File& f) const; // everything after the tag
  Bool   load(File& f);
  Bool   loadData(File& f, Bool fallback = true, IMAGE_TYPE fallback_type = IMAGE_B8G8R8A8);
  Bool   save(const Str& name) const;
  // Through the mounted paks and the disk; the _Images cache's loader. An
  // installed ResourceLoader<Image> (base/cache_loader.h) takes its place.
  Bool   load(const Str& name);
  // load(name), ending the program with "Can't load texture ..." on failure.
  Image& operator=(const Str& name);

  // --- creation -----------------------------------------------------------------------------
  // Deletes the image, then makes it. 0 x 0 x 0 succeeds with an empty
  // image; any other side below 1 fails, as do a depth above 1 outside the
  // volume and soft modes, a type of 44 and above (below 1: "B8G8R8A8"),
  // sides beyond the device's largest texture, and soft images beyond 2^31
  // bytes. `mip_maps` below 1 or beyond the whole chain takes the whole
  // chain. With `fallback`, a format the device refuses in modes 0, 1, 2, 5,
  // 6 and 7 is made as "B8G8R8A8" instead (type keeps what was asked for,
  // hwType tells what was made).
  Bool   createTry(Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mip_maps = 1, Bool fallback = true,
                   IMAGE_TYPE fallback_type = IMAGE_B8G8R8A8); // the type tried again with `fallback`
  // The same; a failure ends the program with "Can't create texture ...".
  Image& create(Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mip_maps = 1, Bool fallback = true);
  Bool   create2DTry(Int x, Int y, IMAGE_TYPE type, Int mip_maps = 1, Bool fallback = true);
  Image& create2D(Int x, Int y, IMAGE_TYPE type, Int mip_maps = 1, Bool fallback = true);
  Bool   create3DTry(Int x, Int y, Int z, IMAGE_TYPE type, Int mip_maps = 1, Bool fallback = true);
  Image& create3D(Int x, Int y, Int z, IMAGE_TYPE type, Int mip_maps = 1, Bool fallback = true);
  Bool   createCubeTry(Int size, IMAGE_TYPE type, Int mip_maps = 1, Bool fallback = true);
  Image& createCube(Int size, IMAGE_TYPE type, Int mip_maps = 1, Bool fallback = true);
  Bool   createSoftTry(Int x, Int y, Int z, IMAGE_TYPE type);
  Image& createSoft(Int x, Int y, Int z, IMAGE_TYPE type);
  Image& del(); // releases everything and zeroes the record

  // Fills the record from the Direct3D objects it holds (sizes < 1 and
  // type < 1 take what the objects tell).
  void setInfo(Int x, Int y, Int z, Int type, IMAGE_MODE mode);
  // The visible size within the allocated one, for an image of one level:
  // each side within 1 .. hwX, hwY, hwZ; the data stays as it is.
  Image& setLogicalSize(Int x, Int y, Int z);

  // --- locks --------------------------------------------------------------------------------
  // Level `mip_map` (of cube face `face`): read-only for LOCK_READ. A soft
  // image is always locked: true at once. False when already locked, for a
  // missing level or face, for the modes that cannot be locked, and when the
  // device refuses.
  Bool   lock(LOCK_MODE lock_mode = LOCK_READ_WRITE, Int mip_map = 0, DIR_ENUM face = DIR_ENUM(0));
  Image& unlock();
  // Bytes of stored data, by mode, from the record alone (at most 2^31 - 1).
  Int    memUsage() const;

  // --- hardware copies ----------------------------------------------------------------------
  // The renderer's GPU copy into `dest`: a textured quad, or StretchRect with
  // linear filtering when this image is the renderer's back buffer or a
  // multisampled surface.
  void copyHw(Image& dest, Bool restore_rt, const RectI* src_rect = null, const RectI* dest_rect = null,
              Bool super_sampled = false);
  void clearHw(const Vec4& color); // the whole surface filled with the colour
  Bool fromBackBuffer();           // refers to the device's back buffer
  Bool copyRef(const Image& src);  // shares src's Direct3D objects
  Bool isRT() const { return _mode == IMAGE_RT_MS || _mode == IMAGE_DS_MS; }
  Image& freeOpenGLESData() { return *this; } // nothing on this platform

  // --- drawing through the batcher (image_draw.cpp) ----------------------------------------
  // Screen units; (x, y, w, h) is the rectangle (x, y - h, x + w, y), the
  // Center forms are centred on (x, y). `c` is the colour, `ca` the added
  // colour; a pair of transparent colours draws nothing while blending is
  // ALPHA_BLEND. Texture coordinates keep to the image's own pixels
  // (texRatio) unless a form says otherwise.
  Vec2 texRatio() const; // width / hardware width, height / hardware height (1 when equal)
  void draw(const Rect& rect) const;
  void draw(const Color& c, const Color& ca, const Rect& rect) const;
  void draw(Flt x, Flt y, Flt w, Flt h) const { draw(Rect(x, y - h, x + w, y)); }
  void draw(const Vec2& pos, Flt w, Flt h) const { draw(pos.x, pos.y, w, h); }
  void draw(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h) const { draw(c, ca, Rect(x, y - h, x + w, y)); }
  void draw(const Color& c, const Color& ca, const Vec2& pos, Flt w, Flt h) const { draw(c, ca, pos.x, pos.y, w, h); }
  void drawCenter(Flt x, Flt y, Flt w, Flt h) const { draw(Rect(x - w / 2, y - h / 2, x + w / 2, y + h / 2)); }
  void drawCenter(const Vec2& pos, Flt w, Flt h) const { drawCenter(pos.x, pos.y, w, h); }
  void drawCenter(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h) const {
    draw(c, ca, Rect(x - w / 2, y - h / 2, x + w / 2, y + h / 2));
  }
  void drawCenter(const Color& c, const Color& ca, const Vec2& pos, Flt w, Flt h) const { drawCenter(c, ca, pos.x, pos.y, w, h); }
  // Turned by a quarter: the image's x axis runs down the rectangle, its y axis to the right.
  void drawVertical(const Color& c, const Color& ca, const Rect& rect) const;
  // At the image's own aspect, centred in the rectangle (given in any order).
  void drawFit(const Rect& rect) const;
  void drawFit(const Color& c, const Color& ca, const Rect& rect) const;
  void drawFit(Flt x, Flt y, Flt w, Flt h) const { drawFit(Rect(x, y - h, x + w, y)); }
  void drawFit(const Vec2& pos, Flt w, Flt h) const { drawFit(pos.x, pos.y, w, h); }
  void drawFit(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h) const { drawFit(c, ca, Rect(x, y - h, x + w, y)); }
  void drawFit(const Color& c, const Color& ca, const Vec2& pos, Flt w, Flt h) const { drawFit(c, ca, pos.x, pos.y, w, h); }
  // The part (u0, v0) .. (u1, v1) of the image (0..1 of its own pixels).
  void drawPart(Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1, Flt v1) const;
  void drawPart(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1, Flt v1) const;
  // Turned by `angle` about the pivot, a fraction of the size (null: the
  // centre), which lands on (x, y); texture coordinates 0..1 without the ratio.
  void drawRotate(Flt x, Flt y, Flt w, Flt h, Flt angle, const Vec2* pivot = null) const;
  void drawRotate(const Vec2& pos, Flt w, Flt h, Flt angle, const Vec2* pivot = null) const {
    drawRotate(pos.x, pos.y, w, h, angle, pivot);
  }
  void drawRotate(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt angle, const Vec2* pivot = null) const;
  void drawRotate(const Color& c, const Color& ca, const Vec2& pos, Flt w, Flt h, Flt angle, const Vec2* pivot = null) const {
    drawRotate(c, ca, pos.x, pos.y, w, h, angle, pivot);
  }
  // Over the intersection of the rectangles, alpha times the mask's ("Col1").
  void drawMask(const Color& c, const Color& ca, const Rect& rect, const Image& mask, const Rect& mask_rect) const;
  // Wrapped: one tile 1/tile_scale units wide, at the image's aspect.
  void drawTile(const Rect& rect, Flt tile_scale = 1) const;
  void drawTile(const Color& c, const Color& ca, const Rect& rect, Flt tile_scale = 1) const;
  void drawTile(Flt x, Flt y, Flt w, Flt h, Flt tile_scale = 1) const { drawTile(Rect(x, y - h, x + w, y), tile_scale); }
  void drawTile(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt tile_scale = 1) const {
    drawTile(c, ca, Rect(x, y - h, x + w, y), tile_scale);
  }
  // A frame of the width inside the rectangle, the image wrapped along it.
  void drawBorder(const Rect& rect, Flt width) const;
  void drawBorder(const Color& c, const Color& ca, const Rect& rect, Flt width) const;
  void drawBorder(Flt x, Flt y, Flt w, Flt h, Flt width) const { drawBorder(Rect(x, y - h, x + w, y), width); }
  void drawBorder(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt width) const {
    drawBorder(c, ca, Rect(x, y - h, x + w, y), width);
  }
  // Nine-slice: corners of `border` screen units taking `tex_border` of the image.
  void drawButton(const Color& c, const Color& ca, const Rect& rect, Flt border, Flt tex_border) const;
  void drawButton(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt border, Flt tex_border) const {
    drawButton(c, ca, Rect(x, y - h, x + w, y), border, tex_border);
  }
  void drawButtonVertical(const Color& c, const Color& ca, const Rect& rect, Flt border, Flt tex_border) const;
  void drawButtonNoCenter(const Color& c, const Color& ca, const Rect& rect, Flt border, Flt tex_border) const;
  // A camera-facing sprite at pos; a and b go to the billboard technique.
  // The blending mode stays set.
  void draw3D(const Color& color, Flt a, Flt b, const Vec& pos, ALPHA_MODE alpha) const;
  // This volume texture ray-marched inside the box ("Volume0/1/2"), when
  // the renderer can read depth and the box is in view. samples 2..512,
  // max_steps samples..512, density 0.0002..0.9998 (renderer_create.cpp).
  void drawVolume(const Color& c, const Color& ca, const OBox& box, Flt density, Flt param, Int samples,
                  Int max_steps) const;
  // Full screen by the fit mode (outside 0..4: FIT_FULL), scrolled by
  // `offset`, zoomed about the screen centre; hq samples it cubically.
  void drawFs(const Color& c, const Color& ca, Int fit, Flt offset = 0, Flt zoom = 1, const Vec2& pos = Vec2(0, 0),
              Bool high_quality = false) const;
  Flt  drawFsMaxOffset(Int fit) const; // how far drawFs's offset can scroll

  // --- pixels of the locked level -----------------------------------------------------------
  // Reads outside the level (negative coordinates included) or of an
  // unlocked image give zero, writes there do nothing. Conversions follow
  // hwType. pixel: the raw value; pixelF: the first channel (written to
  // every channel); colorF: float colour; color: byte colour.
  UInt  pixel(Int x, Int y) const;
  void  pixel(Int x, Int y, UInt v);
  UInt  pixel3D(Int x, Int y, Int z) const;
  void  pixel3D(Int x, Int y, Int z, UInt v);
  Flt   pixelF(Int x, Int y) const;
  void  pixelF(Int x, Int y, Flt v);
  Flt   pixel3DF(Int x, Int y, Int z) const;
  void  pixel3DF(Int x, Int y, Int z, Flt v);
  Vec4  colorF(Int x, Int y) const;
  void  colorF(Int x, Int y, const Vec4& c);
  Vec4  color3DF(Int x, Int y, Int z) const;
  void  color3DF(Int x, Int y, Int z, const Vec4& c);
  Color color(Int x, Int y) const;
  void  color(Int x, Int y, const Color& c);
  [[gnu::pure]] Color color3D(Int x, Int y, Int z) const; // reads only: the inline color's fallback
  void  color3D(Int x, Int y, Int z, const Color& c);

  // --- sampling of the locked level ---------------------------------------------------------
  // Pixel (i, j) lies at (i, j); `clamp` keeps sample indices inside the
  // level, otherwise they wrap around. NaN coordinates count as 0 and
  // infinite ones as the farthest index. FI: linear, FIC: cubic (Catmull-Rom).
  Flt  pixelFI(Flt x, Flt y, Bool clamp = true) const;
  Flt  pixel3DFI(Flt x, Flt y, Flt z, Bool clamp = true) const;
  Flt  pixelFIC(Flt x, Flt y, Bool clamp = true) const;
  Flt  pixel3DFIC(Flt x, Flt y, Flt z, Bool clamp = true) const;
  Vec4 colorFI(Flt x, Flt y, Bool clamp = true) const;
  Vec4 color3DFI(Flt x, Flt y, Flt z, Bool clamp = true) const;
  Vec4 colorFIC(Flt x, Flt y, Bool clamp = true) const;
  Vec4 color3DFIC(Flt x, Flt y, Flt z, Bool clamp = true) const;

  // --- copies and conversions (image_copy.cpp, image_cube.cpp) ----------------------------
  // Only the top level is copied, the lower ones rebuilt. x, y, z <= 0, type
  // <= 0, mode < 0 keep the source's; mip_maps < 0 like the source, 0 the
  // whole chain. dest may be this image; it changes only on success.
  Bool   copyTry(Image& dest, Int x = -1, Int y = -1, Int z = -1, Int type = -1, Int mode = -1, Int mip_maps = -1,
                 FILTER_TYPE filter = FILTER_CUBIC, Bool fallback = true) const;
  // The same; a failure ends the program with "Can't copy texture".
  Image& copy(Image& dest, Int x = -1, Int y = -1, Int z = -1, Int type = -1, Int mode = -1, Int mip_maps = -1,
              FILTER_TYPE filter = FILTER_CUBIC, Bool fallback = true) const;
  // A horizontal strip of six squares (faces -X, +Z, +X, -Z, -Y, +Y) into a
  // cube, and a cube back into such a strip; this image changes only on success.
  Bool   toCube(const Image& src, Int type = -1);
  Bool   fromCube(const Image& src, Int type = -1, IMAGE_MODE mode = IMAGE_SOFT);

  // --- import and export (image_import*.cpp, image_export.cpp, image_jpeg.cpp) ------------
  // "gfx" files load as engine image files; BMP, PSD and DDS (by their tags)
  // and TGA (by the ".tga" extension) are read by the engine's readers,
  // anything else through D3DX; then the image is copied to the type, mode
  // and levels asked for (type <= 0, mode < 0 keep what was read; mip_maps
  // as copyTry's). Every failure leaves the image empty.
  Bool   ImportTry(const Str& name, Int type = -1, Int mode = -1, Int mip_maps = -1);
  Image& Import(const Str& name, Int type = -1, Int mode = -1, Int mip_maps = -1); // ends the program on failure
  // The faces +X, -X, +Y, -Y, +Z, -Z from six files (sides: the first
  // image's width, or its nearest power of two with pow2).
  Bool   ImportCubeTry(const Str& f0, const Str& f1, const Str& f2, const Str& f3, const Str& f4, const Str& f5,
                       Int type = -1, Int mip_maps = 0, Bool pow2 = true);
  Image& ImportCube(const Str& f0, const Str& f1, const Str& f2, const Str& f3, const Str& f4, const Str& f5,
                    Int type = -1, Int mip_maps = 0, Bool pow2 = true);
  // JPEG in memory (libjpeg): a soft "L8" or "R8G8B8" image.
  Bool   ImportJPG(CPtr data, Int size);
  // The writer by extension: gfx, bmp, png, jpg, tga, dds; false for others.
  Bool   Export(const Str& name) const;
  Bool   ExportBMP(const Str& name) const; // the engine's own writer
  Bool   ExportPNG(const Str& name) const; // the four through D3DX
  Bool   ExportJPG(const Str& name) const;
  Bool   ExportTGA(const Str& name) const;
  Bool   ExportDDS(const Str& name) const;
  // JPEG into memory (libjpeg); quality < 0 means 80, 0 means 1, above 100 100.
  Bool   ExportJPG(Mems<Byte>& data, Int quality = -1) const;

  // --- mip levels (image_mip.cpp) -------------------------------------------------------------
  // The lower levels from level 0: in software with downSample's flags when
  // either is set, else by the device library.
  Image& updateMipMaps(Bool alpha_weight = false, Bool alpha_bias = false);
  // Level `mip` of `face` as a one-level image of dest (type <= 0, mode < 0:
  // this image's); on failure dest ends up empty.
  Bool   extractMipMap(Image& dest, Int type, Int mode, Int mip, DIR_ENUM face = DIR_ENUM(0)) const;
  // src converted into level `mip` of `face`.
  Bool   injectMipMap(const Image& src, Int mip, DIR_ENUM face = DIR_ENUM(0));
  // Small levels of a texture toward grey (detail maps).
  Image& fadeMipMapsToGrey();

  // --- sizes (image_resize.cpp) ---------------------------------------------------------------
  Image& resize(Int w, Int h, FILTER_TYPE filter = FILTER_CUBIC, Bool keep_edges = false);
  Image& resize3D(Int w, Int h, Int d, FILTER_TYPE filter = FILTER_CUBIC, Bool keep_edges = false);
  Image& downSample(Bool alpha_weight = false, Bool alpha_bias = false);
  Image& downSampleNormal();
  // The box at (x, y, z) of size (w, h, d) into dest (may be this image),
  // zeros where it reaches outside.
  Image& crop(Image& dest, Int x, Int y, Int z, Int w, Int h, Int d) const;
  Image& tile(Int range);

  // --- filters (image_filter.cpp, image_blur.cpp, image_light.cpp) ----------------------------
  Image& clear();
  Image& alphaFromKey(const Color& key);
  Image& alphaFromBrightness();
  Image& divRgbByAlpha();
  Image& noise(Byte r, Byte g, Byte b, Byte a);
  Image& mulAdd(const Vec4& mul, const Vec4& add);
  Bool   getMinMax(Vec4& min, Vec4& max) const;
  Image& normalize(Bool r = true, Bool g = true, Bool b = true, Bool a = false);
  Image& bumpToNormal(Image& dest, Flt scale = 1) const;
  Image& averageX(Byte range, Bool clamp = true);
  Image& averageY(Byte range, Bool clamp = true);
  Image& averageZ(Byte range, Bool clamp = true);
  Image& average(Byte range, Bool clamp = true);
  Image& blurX(Byte range, Bool clamp = true);
  Image& blurY(Byte range, Bool clamp = true);
  Image& blurZ(Byte range, Bool clamp = true);
  Image& blur(Byte range, Bool clamp = true);
  Image& sharpen(Flt power, Byte range, Bool clamp = true, Bool blur = true);
  Image& minimum(Flt radius);
  Image& maximum(Flt radius);
  Image& lumFromAlphaAndLight(UInt light_dirs, Flt density);
  Image& addShadow(Int blur, Byte opacity, Int offset);
  Image& createShadow(const Image& glyph, Int blur, Byte opacity);
  Image& applyShadow(const Image& shadow, Int offset);

  // --- accessors ----------------------------------------------------------------------------
  Bool       is() const { return _type != IMAGE_NONE; }
  IMAGE_TYPE type() const { return _type; }
  IMAGE_TYPE hwType() const { return _hwType; }
  IMAGE_MODE mode() const { return _mode; }
  Byte       mipMaps() const { return _mipMaps; }
  Byte       lMipMap() const { return _lMipMap; }
  Byte       lockFace() const { return _lockFace; }
  LOCK_MODE  lockMode() const { return LOCK_MODE(_lockMode); }
  Byte       superSample() const { return _superSample; }
  Image&     superSample(Byte level) { _superSample = level; return *this; } // the renderer's
  Byte       bytePP() const { return _bytePP; }
  Int        x() const { return _x; }
  Int        y() const { return _y; }
  Int        z() const { return _z; }
  Int        lx() const { return _lx; }
  Int        ly() const { return _ly; }
  Int        lz() const { return _lz; }
  Int        hwX() const { return _hwX; }
  Int        hwY() const { return _hwY; }
  Int        hwZ() const { return _hwZ; }
  UInt       pitch() const { return _pitch; }
  UInt       pitch2() const { return _pitch2; }
  Byte*      data() const { return _data; }
  Flt        aspect() const { return Flt(_x) / Flt(_y); }
  Surface*       surface() const { return _surface; }
  BaseTexture*   baseTexture() const { return _baseTexture; }
  Texture*       texture() const { return _texture; }
  VolumeTexture* volume() const { return _volume; }
  CubeTexture*   cube() const { return _cube; }

  friend void Swap(Image& a, Image& b);

 private:
  Byte           _mipMaps = 0, _lMipMap = 0, _lockFace = 0, _lockMode = 0, _superSample = 0, _bytePP = 0;
  Int            _x = 0, _y = 0, _z = 0, _lx = 0, _ly = 0, _lz = 0, _hwX = 0, _hwY = 0, _hwZ = 0;
  UInt           _pitch = 0, _pitch2 = 0;
  Byte*          _data = null;
  Surface*       _surface = null;
  BaseTexture*   _baseTexture = null;
  Texture*       _texture = null;
  VolumeTexture* _volume = null;
  CubeTexture*   _cube = null;
  IMAGE_TYPE     _type = IMAGE_NONE, _hwType = IMAGE_NONE;
  IMAGE_MODE     _mode = IMAGE_TEXTURE;

  Bool  createDevice(IMAGE_TYPE type, IMAGE_MODE mode, Int levels, UInt format);
  // The import's readers (image_import_*.cpp); each opens the file itself.
  Bool  importAny(const Str& name, Int type, Int mode, Int mip_maps);
  Bool  ImportBMP(const Str& name);
  Bool  ImportPSD(const Str& name);
  Bool  ImportDDS(const Str& name, Int type, Int mode, Int mip_maps);
  Bool  ImportTGA(const Str& name, Int type, Int mode, Int mip_maps);
  Bool  importD3DX(const Str& name, Int type, Int mode, Int mip_maps);
  Bool  exportD3DX(const Str& name, UInt file_format) const;
  Byte* address(Int x, Int y, Int z) const; // null outside the locked level
  Bool  rgba8At(Int x, Int y) const; // B8G8R8A8 or R8G8B8A8, inside the locked level
  Color blockTexel(Int x, Int y, Int z) const;
  void  zero();
};

// Exchanges two whole records: objects, memory and lock state.
void Swap(Image& a, Image& b);

// Byte colours of the two 8-bit RGBA types inline: the loops of image
// processing call them for every pixel. A pixel is one 32-bit load or store
// whose bytes are Color's own (r, g, b, a in memory order); B8G8R8A8 swaps
// the first and third byte, which a byte reversal turned right by 8 bits does.
inline UInt PixelSwapRB(UInt v) { return std::rotr(__builtin_bswap32(v), 8); }
// The three tests are all made, without branches between them, so that a
// write after a read of the same pixel finds them already made (the read's
// fallback changes nothing: it is pure) and repeats neither them nor the
// field loads.
inline Bool Image::rgba8At(Int x, Int y) const {
  return (UInt(_hwType - IMAGE_B8G8R8A8) < 2) & (UInt(x) < UInt(_lx)) & (UInt(y) < UInt(_ly));
}
inline Color Image::color(Int x, Int y) const {
  // A level of these types with a width has its data (lx is 0 while unlocked).
  if (rgba8At(x, y)) [[likely]] {
    UInt v;
    std::memcpy(&v, _data + ULong(UInt(y)) * _pitch + ULong(UInt(x)) * 4, 4);
    if (_hwType == IMAGE_B8G8R8A8) v = PixelSwapRB(v);
    Color c;
    std::memcpy(&c, &v, 4);
    return c;
  }
  return color3D(x, y, 0);
}
inline void Image::color(Int x, Int y, const Color& c) {
  // The colour's bytes first: a caller's temporary then stays in a register
  // (only the fallback needs it in memory, as its own copy), so no store of
  // it makes the image's fields be read again before the checks.
  UInt v;
  std::memcpy(&v, &c, 4);
  if (rgba8At(x, y)) [[likely]] {
    if (_hwType == IMAGE_B8G8R8A8) v = PixelSwapRB(v);
    std::memcpy(_data + ULong(UInt(y)) * _pitch + ULong(UInt(x)) * 4, &v, 4);
    return;
  }
  Color copy;
  std::memcpy(&copy, &v, 4);
  color3D(x, y, 0, copy);
}

// The creation failure's message: "Can't create texture XxYxZ, type T, mode M."
// (in Polish when the application's language is).
Str ImageCreateError(Int x, Int y, Int z, Int type, Int mode);
// The import failures' messages: "Can't import image \"name\"" and "Can't
// import images as Cube Texture \"f0\", ... \"f5\"" (in Polish when the
// application's language is).
Str ImageImportError(const Str& name);
Str ImageImportCubeError(const Str& f0, const Str& f1, const Str& f2, const Str& f3, const Str& f4, const Str& f5);

// --- the cache ----------------------------------------------------------------------------------
extern Cache<Image> _Images; // 64 elements per block; loads engine image files
typedef CachePtr<Image, _Images> ImagePtr;

struct ImageCache : CountedCache<Image, _Images> {
  // The image itself from an uncounted require: the image becomes permanent.
  Image* operator()(CChar* file, CChar* path = null) const { return _Images.require(file, path); }
};
extern ImageCache Images;
} // namespace MV
