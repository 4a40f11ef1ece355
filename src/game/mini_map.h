// Game::MiniMap: a world's top-down images, each covering a square block of
// areas, made by the world editor and kept in the world's "MiniMap" folder:
// its "settings" file (the form of the world settings file: version 0,
// Int32 areas per image, Int32 image size in pixels, Flt area size) and one
// image file per image, named by the image coordinates as text plus ".gfx"
// ("1, -2.gfx"). Image (ix, iz) covers the areas from ix * areasPerImage to
// (ix + 1) * areasPerImage - 1 on x, likewise on z.
//
// Images load on first request into a map with its own lock, so they may be
// asked for from another thread while the streaming releases far ones.
#pragma once
#include "base/map.h"
#include "base/str.h"
#include "graphics/image.h"
#include "math/rect.h"
#include "math/vec2.h"
#include "math/vec_int.h"

namespace MV::Game {
struct MiniMap {
  MiniMap();
  MiniMap(const MiniMap&) = delete;
  MiniMap& operator=(const MiniMap&) = delete;

  // Empties the images, texts and settings, takes the folders of the world
  // (without a trailing separator) and reads the settings: loadSettings.
  Bool load(const Str& world);
  // The settings file: true when it opens and holds version 0 (the values
  // kept as read); else all three settings are 0 and false.
  Bool loadSettings();

  // The image at these image coordinates, loaded from its file on first
  // request; one whose file does not load stays in the map, empty.
  Image& operator()(const VecI2& image);
  // Null releases every image; else, holding the map's lock, every image
  // outside `keep` (its edges kept).
  void clear(const RectI* keep = null);
  // Every image released, both texts emptied, the settings zeroed.
  void del();

  Int        areasPerImage() const { return _areasPerImage; }
  Int        imageSize() const { return _imageSize; }
  Flt        areaSize() const { return _areaSize; }
  const Str& worldDir() const { return _worldDir; }
  const Str& dir() const { return _dir; } // the world folder + "/MiniMap/"
  Int        images() const { return _images.elms(); } // held now

  // Between world, area and image coordinates, component by component.
  // Without settings (a world without a mini map) the divisions are by 0:
  // callers check areasPerImage() first.
  Vec2 worldToArea(const Vec2& v) const { return v / _areaSize; }
  Vec2 areaToWorld(const Vec2& v) const { return v * _areaSize; }
  Vec2 areaToImage(const Vec2& v) const { return v / Flt(_areasPerImage); }
  Vec2 imageToArea(const Vec2& v) const { return v * Flt(_areasPerImage); }
  Vec2 worldToImage(const Vec2& v) const { return v / (_areasPerImage * _areaSize); }
  Vec2 imageToWorld(const Vec2& v) const { return v * (_areasPerImage * _areaSize); }

 private:
  Int               _areasPerImage = 0, _imageSize = 0;
  Flt               _areaSize = 0;
  Str               _worldDir, _dir;
  Map<VecI2, Image> _images;

  static Bool LoadImage(Image& image, const VecI2& xy, Ptr mini_map);
};
} // namespace MV::Game
