/*
 * Classifies a file from its path alone, without opening it. ElementKind tries the extension tests
 * in table order and turns to IsAreaFile last, since area files have no extension for the table to
 * match.
 */
#include "edit/browser/element_kinds.h"

#include "base/path.h"
#include "base/text_compare.h"

namespace MV::Edit {
static Bool Is(const Str& ext, CChar* name) { return Equal(ext(), name); }

Bool ExtIsMesh(const Str& ext) { return Is(ext, u"mesh") || Is(ext, u"mshg"); }
Bool ExtIsMaterial(const Str& ext) { return Is(ext, u"mtrl"); }
Bool ExtIsObject(const Str& ext) { return Is(ext, u"obj"); }
Bool ExtIsParticles(const Str& ext) { return Is(ext, u"particle"); }
Bool ExtIsClothMesh(const Str& ext) { return Is(ext, u"clothmesh"); }
Bool ExtIsDestruct(const Str& ext) { return Is(ext, u"destruct"); }
Bool ExtIsWater(const Str& ext) { return Is(ext, u"water"); }
Bool ExtIsTextStyle(const Str& ext) { return Is(ext, u"txds"); }
Bool ExtIsGuiStyle(const Str& ext) { return Is(ext, u"gstl"); }
Bool ExtIsGuiObjects(const Str& ext) { return Is(ext, u"gobj"); }

// For "W/Game/Area/3" the base is "3" with no extension, its folder is "Area" and the one above is
// "Game", so it passes. "W/Game/Area/3.bak" fails on the extension.
Bool IsAreaFile(const Str& path) {
  if (!GetBase(path).is() || GetExt(path).is()) return false;
  const Str folder = GetPath(path);
  return Equal(GetBase(folder)(), u"Area") && Equal(GetBase(GetPath(folder))(), u"Game");
}

ELEMENT_KIND ElementKind(const Str& path) {
  // The order must follow ELEMENT_KIND from ELEMENT_MESH on, as the index is added to it:
  // ExtIsObject at index 2 gives ELEMENT_OBJECT.
  static Bool (*const kinds[])(const Str&) = {ExtIsMesh,      ExtIsMaterial,  ExtIsObject,    ExtIsParticles,
                                              ExtIsClothMesh, ExtIsDestruct,  ExtIsWater,     ExtIsTextStyle,
                                              ExtIsGuiStyle,  ExtIsGuiObjects};
  const Str ext = GetExt(path);
  for (Int i = 0; i < Int(sizeof(kinds) / sizeof(*kinds)); i++)
    if (kinds[i](ext)) return ELEMENT_KIND(ELEMENT_MESH + i);
  return IsAreaFile(path) ? ELEMENT_AREA : ELEMENT_NONE;
}
} // namespace MV::Edit
