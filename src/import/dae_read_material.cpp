// Readers of "library_images", "library_materials" and "library_effects".
// Only the common profile's Blinn and Phong shading is read, the specular
// level and bump texture of the 3ds Max and FCOLLADA extras, and the
// two-sided flag of the MAX3D profile.
#include "import/dae_read.h"

#include "base/text_scan.h"
#include "import/dae_read_util.h"

namespace MV {
void ReadDaeImage(FileXml& x, DaeImage& img) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "id")) img.id = x.param();
    else if (DaeParam(x, "name")) img.name = x.param();
    else if (DaeChild(x, "init_from")) {
      Str path = Replace(ReadDaeText(x), "%20", " ");
      path = SkipStartPath(path, "file:///");
      img.path = SkipStartPath(path, "./");
    }
  }
}

void ReadDaeMaterial(FileXml& x, DaeMaterial& mtrl) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "id")) mtrl.id = x.param();
    else if (DaeParam(x, "name")) mtrl.name = x.param();
    else if (DaeChild(x, "instance_effect")) {
      x.begin();
      while (x.level())
        if (DaeParam(x, "url")) mtrl.effect_url = DaeRef(x.param());
    }
  }
}

namespace {
// The image of the newest new parameter of that sid; empty when none.
Str NewParamImage(const DaeEffect& fx, const Str& sid) {
  for (Int i = fx.new_params.elms() - 1; i >= 0; i--)
    if (Equal(fx.new_params[i].sid(), sid())) return fx.new_params[i].image;
  return Str();
}

// A "texture" element: its attribute resolved through the new parameters.
void ReadTexture(FileXml& x, const DaeEffect& fx, Str& field) {
  x.begin();
  while (x.level())
    if (DaeParam(x, "texture")) field = NewParamImage(fx, x.param());
}

// Every child of that name, each delivered to f to be read.
template <typename F> void EachChild(FileXml& x, CChar8* name, F&& f) {
  x.begin();
  while (x.level())
    if (DaeChild(x, name)) f();
}

void ReadNewParam(FileXml& x, DaeEffect& fx) {
  DaeNewParam& np = fx.new_params.New();
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "sid")) np.sid = x.param();
    else if (DaeChild(x, "surface")) EachChild(x, "init_from", [&] { np.image = ReadDaeText(x); });
    else if (DaeChild(x, "sampler2D")) EachChild(x, "source", [&] { np.image = NewParamImage(fx, ReadDaeText(x)); });
  }
}

void ReadShading(FileXml& x, DaeEffect& fx) {
  x.begin();
  while (x.level()) {
    if (x.type() != XML_NODE) continue;
    if (DaeIs(x, "diffuse")) {
      x.begin();
      while (x.level()) {
        if (DaeChild(x, "color")) fx.diffuse = ReadDaeVec(x);
        else if (DaeChild(x, "texture")) ReadTexture(x, fx, fx.diffuse_tex);
      }
    } else if (DaeIs(x, "specular")) EachChild(x, "color", [&] { fx.specular = ReadDaeVec(x); });
    else if (DaeIs(x, "transparent")) EachChild(x, "texture", [&] { ReadTexture(x, fx, fx.transparent_tex); });
  }
}

// "extra" inside a technique: the exporters' specular level and bump.
void ReadTechniqueExtra(FileXml& x, DaeEffect& fx) {
  x.begin();
  while (x.level()) {
    if (!DaeChild(x, "technique")) continue;
    Bool known = false;
    x.begin();
    while (x.level()) {
      if (DaeParam(x, "profile")) {
        const Str& p = x.param();
        known = Equal(p(), "FCOLLADA") || Equal(p(), "3dsMaxNextGen") || Equal(p(), "OpenCOLLADA3dsMax");
      } else if (!known || x.type() != XML_NODE) continue;
      else if (DaeIs(x, "spec_level") || DaeIs(x, "specularLevel")) {
        x.begin();
        while (x.level()) {
          if (DaeChild(x, "float")) fx.spec_level = ReadDaeFlt(x);
          else if (DaeChild(x, "texture")) ReadTexture(x, fx, fx.spec_level_tex);
        }
      } else if (DaeIs(x, "bump")) EachChild(x, "texture", [&] { ReadTexture(x, fx, fx.bump_tex); });
    }
  }
}

void ReadProfileCommon(FileXml& x, DaeEffect& fx) {
  x.begin();
  while (x.level()) {
    if (DaeChild(x, "newparam")) ReadNewParam(x, fx);
    else if (DaeChild(x, "technique")) {
      x.begin();
      while (x.level()) {
        if (DaeChild(x, "blinn") || DaeChild(x, "phong")) ReadShading(x, fx);
        else if (DaeChild(x, "extra")) ReadTechniqueExtra(x, fx);
      }
    }
  }
}

// The effect's own "extra": the MAX3D two-sided flag.
void ReadEffectExtra(FileXml& x, DaeEffect& fx) {
  EachChild(x, "technique", [&] {
    Bool max3d = false;
    x.begin();
    while (x.level()) {
      if (DaeParam(x, "profile")) max3d = Equal(x.param()(), "MAX3D");
      else if (max3d && DaeChild(x, "double_sided")) fx.double_sided = TextBool(ReadDaeText(x)());
    }
  });
}
} // namespace

void ReadDaeEffect(FileXml& x, DaeEffect& fx) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "id")) fx.id = x.param();
    else if (DaeParam(x, "name")) fx.name = x.param();
    else if (DaeChild(x, "profile_COMMON")) ReadProfileCommon(x, fx);
    else if (DaeChild(x, "extra")) ReadEffectExtra(x, fx);
  }
}
} // namespace MV
