// Sections and bones of PSK and PSA files.
#include "import/psk_file.h"

#include <cstring>

#include "animation/skeleton.h"
#include "base/bytes.h"
#include "file/file.h"
#include "math/matrix.h"
#include "math/quaternion.h"

namespace MV {
// Turns the raw bytes of PSK and PSA sections into an engine skeleton in three steps.
// ReadPskSection checks a section's header against the expected record size and loads its records,
// ReadPskBones decodes those bytes into PskBone entries through the small field readers, and
// PskSkeleton places the bones. The steps share no state, but each relies on the checks of the one
// before: the byte count matching the record count, then parents preceding their children.
Bool ReadPskSection(File& f, Int record_size, Mems<Byte>& records, Int& count) {
  records.del();
  count = 0;
  if (f.left() <= 0) return true; // a section the file does not have: no records
  Byte header[PSK_SECTION_HEADER];
  if (!f.get(header, PSK_SECTION_HEADER)) return false;
  if (!record_size) return true;
  const Int size = PskInt(header + 24), n = PskInt(header + 28);
  if (!n) return true;
  // Widened to 64 bits so the product cannot wrap: 17895698 records of 120 bytes make 2147483760,
  // just past the Int limit.
  if (size != record_size || n < 0 || I64(n) * record_size > f.left() || I64(n) * record_size > 0x7FFFFFFF)
    return false;
  records.setNum(n * record_size);
  count = n;
  return f.get(records.data(), n * record_size);
}

Int PskInt(const Byte* p) { return LoadUnaligned<Int>(p); }
Flt PskFlt(const Byte* p) { return LoadUnaligned<Flt>(p); }
Vec  PskVec(const Byte* p) { return Vec(PskFlt(p), PskFlt(p + 4), PskFlt(p + 8)); }
Vec4 PskVec4(const Byte* p) { return Vec4(PskFlt(p), PskFlt(p + 4), PskFlt(p + 8), PskFlt(p + 12)); }

Str PskText(const Byte* p, Int field) {
  // Room for 64 characters and the closing 0; longer text is cut.
  Char8 t[65];
  Int   n = 0;
  while (n < field && n < 64 && p[n]) n++;
  std::memcpy(t, p, size_t(n));
  t[n] = 0;
  return Str(static_cast<CChar8*>(t));
}

void ReadPskBones(const Mems<Byte>& records, Int count, Mems<PskBone>& bones) {
  bones.setNum(count);
  for (Int i = 0; i < count; i++) {
    const Byte* r = records.data() + IntPtr(i) * PSK_BONE_RECORD;
    PskBone&    b = bones[i];
    Int         n = 0;
    while (n < 31 && r[n]) n++; // the name: at most 31 characters
    while (n && r[n - 1] == ' ') n--;
    std::memcpy(b.name, r, size_t(n));
    std::memset(b.name + n, 0, sizeof(b.name) - size_t(n));
    const Int parent = PskInt(r + 72);
    b.parent = i && parent >= 0 && parent < i ? parent : -1;
    b.quat = PskVec4(r + 76);
    // For a unit quaternion, negating w alone gives the inverse rotation.
    if (!i) b.quat.w = -b.quat.w;
    b.pos = PskVec(r + 92);
  }
}

void PskSkeleton(const Mems<PskBone>& bones, Skeleton& skeleton) {
  skeleton.del();
  skeleton.bones.setNum(bones.elms());
  for (Int i = 0; i < bones.elms(); i++) {
    const PskBone& r = bones[i];
    SkelBone&      b = skeleton.bones[i];
    b = SkelBone();
    const Matrix3 m(Quaternion(r.quat));
    b.dir = m.z;
    b.perp = m.y;
    b.pos = r.pos;
    std::memcpy(b.name, r.name, sizeof(b.name));
    if (r.parent >= 0) {
      b.parent = Byte(r.parent);
      // The parent is already in its final place here, because its index is lower.
      b.transform(Matrix(skeleton.bones[r.parent].orientP()));
    }
  }
  // A separate pass, since turning a parent's dir earlier would change the orientation its
  // children are placed by. Cross of the y and z axes gives x.
  for (Int i = 0; i < skeleton.bones.elms(); i++) {
    SkelBone& b = skeleton.bones[i];
    b.dir = Cross(b.perp, b.dir);
  }
  skeleton.setBoneLengths();
}
} // namespace MV
