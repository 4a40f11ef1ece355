// The size limit shared by the picture importers.
#pragma once
#include "base/types.h"

namespace MV {
// Whether an imported picture of w x h may be made: no more pixels than the
// largest texture the device takes (16384 on a side before a device tells),
// so that a header announcing a huge picture is refused before anything is
// allocated.
Bool ImageImportPixelsAllowed(Long w, Long h);
} // namespace MV
