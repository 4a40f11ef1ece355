// File forms of the boxes, circles and cones: their fields as they lie in
// memory (the formats are little-endian, as is the host).
#include "file/file.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/obox.h"

namespace MV {
#define MV_RAW_FILE_FORM(T, bytes)                                                           \
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) == bytes, "no gaps in " #T);  \
  Bool T::save(File& f) const { return f.put(this, Int(sizeof(T))); }                        \
  Bool T::load(File& f) { return f.get(this, Int(sizeof(T))); }

MV_RAW_FILE_FORM(Box, 24)
MV_RAW_FILE_FORM(Circle, 12)
MV_RAW_FILE_FORM(Cone, 36)
MV_RAW_FILE_FORM(OBox, 72)
} // namespace MV
