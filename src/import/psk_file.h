// What PSK meshes and PSA animations share: the section form (a 32-byte
// header with the record size at 24 and the count at 28, then the records)
// and the bone records, which become a Skeleton the same way in both.
#pragma once
#include "base/mems.h"
#include "base/str.h"
#include "math/vec.h"
#include "math/vec4.h"

namespace MV {
struct File;
struct Skeleton;

constexpr Int PSK_SECTION_HEADER = 32;
constexpr Int PSK_BONE_RECORD = 120;
// A skeleton's parent byte uses 255 for none: more bones cannot be told apart.
constexpr Int PSK_MAX_BONES = 255;

// One section's records as bytes. A header section (record_size 0) reads
// its 32 bytes only. False when the header is cut short, or the count is
// not 0 and either the record size differs from the expected one, the count
// is negative, or the records would reach past the end. A file that ends
// where a section would start gives that section no records.
Bool ReadPskSection(File& f, Int record_size, Mems<Byte>& records, Int& count);

// Little-endian fields of a record.
Int  PskInt(const Byte* p);
Flt  PskFlt(const Byte* p);
Vec  PskVec(const Byte* p);
Vec4 PskVec4(const Byte* p);
// A fixed 8-bit text field: up to its first 0, or the whole field.
Str  PskText(const Byte* p, Int field);

struct PskBone {
  Char8 name[32]; // at most 31 characters, trailing blanks removed
  Int   parent;   // -1 for a root
  Vec4  quat;     // x, y, z, w as stored; w already negated for the first bone
  Vec   pos;
};
// The bone records in order. A parent that is not an earlier bone makes the
// bone a root (the records are built in one pass, parents first).
void ReadPskBones(const Mems<Byte>& records, Int count, Mems<PskBone>& bones);

// One engine bone per record, each placed by its parent, then every
// direction turned to the record's x axis and the lengths set.
void PskSkeleton(const Mems<PskBone>& bones, Skeleton& skeleton);
} // namespace MV
