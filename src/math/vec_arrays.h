// Functions over arrays of vectors (pointer and count; a null pointer does nothing).
#pragma once
#include "math/matrix.h"

namespace MV {
// false (outputs untouched) for no points; else the per-component bounds.
Bool MinMax(const Vec2* points, Int num, Vec2& min, Vec2& max);
Bool MinMax(const Vec* points, Int num, Vec& min, Vec& max);
Bool MinMax(const VecD* points, Int num, VecD& min, VecD& max);
void Transform(Vec* v, const Matrix3& m, Int num);
void Transform(Vec* v, const Matrix& m, Int num);
void Normalize(Vec* v, Int num); // zero vectors stay
void Chs(Vec* v, Int num);
void ChsX(Vec2* v, Int num);
void ChsX(Vec* v, Int num);
void ChsY(Vec* v, Int num);
void ChsZ(Vec* v, Int num);
// Flips edge direction, triangle and quad winding.
void Reverse(VecI2* v, Int num);
void Reverse(VecI* v, Int num);
void Reverse(VecI4* v, Int num);
void FromZUpRightHanded(Vec* v, Int num);
} // namespace MV
