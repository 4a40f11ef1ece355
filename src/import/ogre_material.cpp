// The OGRE material script, read in block mode: per "material" its name,
// and in its techniques' passes the diffuse colour and the texture units'
// texture names (the last one read wins).
#include "base/path.h"
#include "file/file_text.h"
#include "import/import_named_file.h"
#include "import/ogre_read.h"
#include "math/vec4.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
struct Script {
  FileText f;
  Str      folder;
  Str      material{u"material"}, technique{u"technique"}, pass{u"pass"}, diffuse{u"diffuse"},
      texture_unit{u"texture_unit"}, texture{u"texture"};

  void textureUnit(XMaterial& m) {
    while (f.level())
      if (f.cur(texture)) m.color_map = folder.is() ? folder + u"/" + f.getLine() : Str(f.getLine());
  }
  void passBlock(XMaterial& m) {
    while (f.level()) {
      if (f.cur(diffuse)) m.color = f.getVec4();
      else if (f.cur(texture_unit) && f.getIn()) textureUnit(m);
    }
  }
  void techniqueBlock(XMaterial& m) {
    while (f.level())
      if (f.cur(pass) && f.getIn()) passBlock(m);
  }
  void materialBlock(XMaterial& m) {
    while (f.level())
      if (f.cur(technique) && f.getIn()) techniqueBlock(m);
  }
};
} // namespace

void ReadOgreMaterials(const Str& path, Memc<XMaterial>& materials) {
  Long   size;
  Script s;
  if (!ImportNamedFileOk(path, size) || !s.f.read(path)) return;
  s.folder = GetPath(path);
  while (s.f.level()) {
    if (!s.f.cur(s.material)) continue;
    XMaterial& m = materials.New();
    m.name = s.f.getWord();
    if (s.f.getIn()) s.materialBlock(m);
  }
}
} // namespace MV
