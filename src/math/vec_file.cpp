// File forms of the vectors and matrices: their components as they lie in
// memory (the formats are little-endian, as is the host).
#include "file/file.h"
#include "math/matrix4.h"
#include "math/matrix_d.h"
#include "math/vec.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
#define MV_RAW_FILE_FORM(T, bytes)                                                           \
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) == bytes, "no gaps in " #T);  \
  Bool T::save(File& f) const { return f.put(this, Int(sizeof(T))); }                        \
  Bool T::load(File& f) { return f.get(this, Int(sizeof(T))); }

MV_RAW_FILE_FORM(Vec2, 8)
MV_RAW_FILE_FORM(Vec, 12)
MV_RAW_FILE_FORM(Vec4, 16)
MV_RAW_FILE_FORM(VecD2, 16)
MV_RAW_FILE_FORM(VecD, 24)
MV_RAW_FILE_FORM(VecD4, 32)
MV_RAW_FILE_FORM(VecI2, 8)
MV_RAW_FILE_FORM(VecI, 12)
MV_RAW_FILE_FORM(VecI4, 16)
MV_RAW_FILE_FORM(VecB4, 4)
MV_RAW_FILE_FORM(Matrix3, 36)
MV_RAW_FILE_FORM(Matrix, 48)
MV_RAW_FILE_FORM(Matrix4, 64)
MV_RAW_FILE_FORM(MatrixD3, 72)
MV_RAW_FILE_FORM(MatrixD, 96)
} // namespace MV
