// The two cloud systems, kept together in the global Clouds: layered clouds
// (up to four scrolling images on an inverted dome around the camera) and
// volumetric clouds (a volume texture drawn at reduced resolution and laid
// over the scene, also casting its shadow into the renderer's clouds map).
// The sky pass draws them after the sky and the astros, except in a mirror
// view; the shadow-map pass asks for their shadow.
//
// Bodies: clouds_layered.cpp, clouds_volumetric.cpp (drawing and the
// file), clouds_all.cpp (the pass and the renderer's hooks). The generators
// of cloud volumes are in clouds_generate.h.
//
// Volumetric clouds file, no tag, little-endian, 53 bytes: version byte 0,
// value0..value3, height (4 bytes each), pos (8), color_a (12), color_b
// (12). The images are not stored.
#pragma once
#include "graphics/image.h"
#include "math/vec2.h"
#include "mesh/mesh_render.h"

namespace MV {
struct File;

struct LayeredClouds {
  struct Layer {
    Color    color{255, 255, 255, 255};
    Flt      scale = 0;
    Vec2     position{0, 0}, velocity{0, 0};
    ImagePtr image;
  };
  Layer      layer[4];
  MeshRender mesh; // the dome

  // layers = min(count, 4); a non-null image goes to each of those layers.
  LayeredClouds& set(Byte layers, const ImagePtr& image);
  LayeredClouds& blend(Bool on);
  LayeredClouds& scaleY(Flt scale);             // 1..2: "LCScaleY" when the shader has it
  LayeredClouds& rayMaskContrast(Flt contrast); // at least 1: "LCMaskContrast" = (x, 0.5 - 0.5 x) when present
  Bool  blend() const { return _blend; }
  Byte  layers() const { return _layers; }
  Flt   scaleY() const { return _scale_y; }
  Flt   rayMaskContrast() const { return _ray_mask_contrast; }

  // Each active layer moves by its velocity over the frame time.
  void update();
  // "CL[i]" of each active layer (colour, scale twice, position), the four
  // images in "Col".."Col3"; false when the group cannot be loaded.
  Bool setShaderParams();
  void draw(); // nothing without layers

  // The defaults and the dome (the upper half of a cube sphere of
  // resolution 7, faces inwards); with the renderer's resources.
  void create();
  void del(); // the dome and the layer images

 private:
  Bool _blend = true;
  Byte _layers = 0;
  Flt  _scale_y = 1.05f, _ray_mask_contrast = 4.0f;
};

struct VolumetricClouds {
  Bool     medium_res = false; // half-size work image instead of quarter-size
  ImagePtr image, detail;      // "A8" volume textures
  Flt      value0 = 3.0f, value1 = 0.5f, value2 = 0.25f, value3 = 0.03f; // value1: the shadow's strength
  Flt      height = 0.77f;     // in units of the view range
  Vec2     pos{0, 0};          // texture offset
  Vec      color_a{0.38f, 0.38f, 0.38f}, color_b{0.7f, 0.7f, 0.7f};

  VolumetricClouds& set(const ImagePtr& image, const ImagePtr& detail);
  // pos += vel / view range * frame time * 0.25.
  VolumetricClouds& update(const Vec2& vel);

  // The file: false when it cannot be written or read; a load of another
  // version or of a short file changes nothing.
  Bool save(File& f) const;
  Bool load(File& f);
  Bool save(const Str& name) const;
  Bool load(const Str& name);

  // Whether the cloud volume is on the device (the shadow-map pass asks).
  Bool hasVolume() const;
  void draw();       // nothing without the volume or on shader model 2
  void drawShadow(); // into the bound clouds-map cell
};

struct AllClouds {
  LayeredClouds    layered;
  VolumetricClouds volumetric; // destroyed first

  // The sky pass's clouds: with depth, the volumetric clouds and, when the
  // sun's rays are high, the rays mask set up as second target; the layered
  // clouds; with depth, the scene's cloud parts. Returns the mask or null.
  Image* draw();
};
extern AllClouds Clouds;
} // namespace MV
