// Reading back an area's game file for the world build's later passes.
#include "edit/world/build_reread.h"

#include "base/text_compare.h"
#include "file/chunk.h"

namespace MV::Edit {
Bool BuiltArea::read(File& f, UInt what) {
  if (!f.left()) return true;
  ChunkReader cr;
  if (!cr.read(f)) return false;
  while (File* c = cr()) {
    CChar*     name = cr.name()();
    const UInt ver = cr.ver();
    Bool       ok = true;
    if ((what & (BUILT_MESH | BUILT_PHYS)) && Equal(name, u"Terrain")) {
      // Its meshes come first: read whenever its body is wanted.
      if (ver == 0) ok = mesh.loadAdd(*c) && (!(what & BUILT_PHYS) || phys.loadAdd(*c));
    } else if ((what & BUILT_MESH) && Equal(name, u"Mesh")) {
      if (ver == 0) ok = mesh.loadAdd(*c);
    } else if ((what & BUILT_PHYS) && Equal(name, u"Phys")) {
      if (ver == 0) ok = phys.loadAdd(*c);
    } else if ((what & BUILT_EMBED) && Equal(name, u"Embed Object")) {
      if (ver <= 1) ok = Game::LoadEmbedObjs(*c, ver, embeds, embedBox, Game::OBJ_NAMES_FAIL);
    } else if ((what & BUILT_OBJS) && Equal(name, u"Object")) {
      if (ver <= 1) ok = Game::LoadAreaObjs(*c, ver, objs, Game::OBJ_NAMES_FAIL);
    } else if ((what & BUILT_OBJS) && Equal(name, u"Const Object")) {
      if (ver <= 1) ok = Game::LoadAreaObjs(*c, ver, constObjs, Game::OBJ_NAMES_FAIL);
    } else if ((what & BUILT_WATER) && Equal(name, u"Water")) {
      if (ver == 0) ok = Game::LoadWaterAreas(*c, water);
    } else {
      continue;
    }
    // A chunk cut short by the file's end is damaged even when what was
    // there happened to read.
    if (!ok || cr.size() > c->size()) return false;
  }
  return true;
}

Bool BuiltArea::read(const Str& name, UInt what) {
  File f;
  if (!f.readTry(name)) return true;
  return read(f, what);
}
} // namespace MV::Edit
