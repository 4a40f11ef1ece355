// What the material editor needs of the model editor and the data browser,
// which fill this record when they install (they live beside it or above
// it). Every member may stay null: the material editor then skips those
// steps, so it runs before either exists.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "mesh/material.h"

namespace MV {
struct Mesh;
}

namespace MV::Edit {
struct MaterialModelSeam {
  Mesh* (*mesh)() = null;               // the model editor's mesh; null: none
  Bool  (*partSelected)(Int part) = null; // a level-0 part is selected
  void  (*applyMaterial)() = null;      // the edited material to the model editor's selection
  void  (*meshChanged)() = null;        // marks the model editor's mesh changed
  Str   (*meshName)() = null;           // its mesh's file name; empty: none
  // The materials of the material files selected in the data browser (the
  // material editor's install fills it with the browser's preview materials).
  void  (*browserMaterials)(Memc<MaterialPtr>& list) = null;
};
extern MaterialModelSeam MaterialModel;
} // namespace MV::Edit
