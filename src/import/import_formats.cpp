// The readers of this program, as Import finds them.
#include "import/import_formats.h"

#include "import/import_fbx.h"
#include "import/import_obj.h"

namespace MV {
ImportFormats::ImportFormats() {
  fbx = ImportFBX;
  obj = ImportOBJ;
}

ImportFormats ImportReaders;
} // namespace MV
