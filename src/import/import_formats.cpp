// The readers of this program, as Import finds them.
#include "import/import_formats.h"

#include "import/import_3ds.h"
#include "import/import_ase.h"
#include "import/import_b3d.h"
#include "import/import_bvh.h"
#include "import/import_dae.h"
#include "import/import_fbx.h"
#include "import/import_ms3d.h"
#include "import/import_obj.h"
#include "import/import_ogre.h"
#include "import/import_psk.h"
#include "import/import_vrml.h"
#include "import/import_x.h"

namespace MV {
// Each slot has its own function pointer type, so a reader whose parameters differ from its slot's
// fails to compile here.
ImportFormats::ImportFormats() {
  dae = ImportDAE;
  fbx = ImportFBX;
  obj = ImportOBJ;
  _3ds = Import3DS;
  ase = ImportASE;
  wrl = ImportWRL;
  x = ImportX;
  bvh = ImportBVH;
  ms3d = ImportMS3D;
  psk = ImportPSK;
  psa = ImportPSA;
  ogre = ImportOgre;
  b3d = ImportB3D;
}

// Built during static initialization, so a static initializer in another source file may still
// find the slots null.
ImportFormats ImportReaders;
} // namespace MV
