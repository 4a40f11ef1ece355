// The kinds of element files whose references the path verification reads,
// by extension (ignoring case) and, for a world's area files, by place.
#pragma once
#include "base/str.h"

namespace MV::Edit {
enum ELEMENT_KIND : Int {
  ELEMENT_NONE,
  ELEMENT_MESH,
  ELEMENT_MATERIAL,
  ELEMENT_OBJECT,
  ELEMENT_PARTICLES,
  ELEMENT_CLOTH_MESH,
  ELEMENT_DESTRUCT,
  ELEMENT_WATER,
  ELEMENT_TEXT_STYLE,
  ELEMENT_GUI_STYLE,
  ELEMENT_GUI_OBJECTS,
  ELEMENT_AREA,
};

Bool ExtIsMesh(const Str& ext); // "mesh", "mshg"
Bool ExtIsMaterial(const Str& ext);
Bool ExtIsObject(const Str& ext);
Bool ExtIsParticles(const Str& ext);
Bool ExtIsClothMesh(const Str& ext);
Bool ExtIsDestruct(const Str& ext);
Bool ExtIsWater(const Str& ext);
Bool ExtIsTextStyle(const Str& ext);
Bool ExtIsGuiStyle(const Str& ext);
Bool ExtIsGuiObjects(const Str& ext);
// A world's area file: no extension, in a folder "Area" inside a folder
// "Game" (both ignoring case).
Bool IsAreaFile(const Str& path);
// The first kind above that the file is, in that order; ELEMENT_NONE for none.
ELEMENT_KIND ElementKind(const Str& path);
} // namespace MV::Edit
