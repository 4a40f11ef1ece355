// CreateDaeMaterials: one XMaterial per document material that has an effect.
#include "import/dae_build.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
Str ImagePath(const DaeDocument& doc, const Str& id) {
  const DaeImage* img = id.is() ? doc.findImage(id) : null;
  return img ? img->path : Str();
}
} // namespace

void CreateDaeMaterials(const DaeDocument& doc, Memc<XMaterial>& out, const Str& folder) {
  for (Int i = 0; i < doc.materials.elms(); i++) {
    const DaeMaterial& m = doc.materials[i];
    // Skipping moves later materials down: if the second of three has no effect, the third is the
    // second one appended. OutputMaterialIndex in dae_mesh.cpp counts by the same test, so the two
    // must change together.
    if (!m.effect) continue;
    const DaeEffect& fx = *m.effect;
    XMaterial&       x = out.New();
    x.name = m.name;
    x.color.x = fx.diffuse.x;
    x.color.y = fx.diffuse.y;
    x.color.z = fx.diffuse.z;
    // A level of 0 or more replaces the specular colour in all three channels; a negative one
    // leaves the colour in use.
    x.specular = fx.spec_level >= 0 ? Vec(fx.spec_level, fx.spec_level, fx.spec_level) : fx.specular;
    x.cull = !fx.double_sided;
    x.color_map = ImagePath(doc, fx.diffuse_tex);
    x.alpha_map = ImagePath(doc, fx.transparent_tex);
    x.specular_map = ImagePath(doc, fx.spec_level_tex);
    x.bump_map = ImagePath(doc, fx.bump_tex);
    x.fixPath(folder);
  }
}
} // namespace MV
