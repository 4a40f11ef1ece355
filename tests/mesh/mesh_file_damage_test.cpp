// Damaged mesh files: every truncation, flipped bytes and huge counts fail
// or load cleanly, and what a load allocates stays within a small multiple
// of the bytes it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "base/mem_count.h"
#include "file/file.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "testing/file_bytes.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_file_damage_test {
ShaderTech*        NoTech(RENDER_MODE, Material*[4], UInt, Int, Bool) { return nullptr; }
ForwardTechSet*    NoForwardTechs(Material*[4], UInt, Int, Bool) { return nullptr; }
BlendLightTechSet* NoBlendLightTechs(Material*[4], UInt, Int, Bool) { return nullptr; }

class MeshFileDamage : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    D.setShaderFunc(NoTech).setShaderForwardFunc(NoForwardTechs).setShaderBlendLightFunc(NoBlendLightTechs);
  }
  void TearDown() override {
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    MVTest::StandInDisplayTest::TearDown();
  }
};

// Part k: a skinned quad and triangle with normals, texture coordinates and colours.
void DamagePart(MeshPart& p, Int k) {
  p.base.create(4, 0, 1, 1, VTX_NRM | VTX_TEX0 | VTX_COLOR | VTX_MATRIX | VTX_BLEND);
  for (Int i = 0; i < 4; i++) {
    p.base.vtx.pos(i) = Vec(Flt(k + (i & 1)), Flt(i >> 1), 0);
    p.base.vtx.nrm(i) = Vec(0, 0, 1);
    p.base.vtx.tex0(i) = Vec2(Flt(i & 1), Flt(i >> 1));
    p.base.vtx.color(i) = Color(Byte(i), 2, 3, 4);
    p.base.vtx.matrix(i) = VecB4(Byte(1 + i % 3), 0, 0, 0);
    p.base.vtx.blend(i) = 1;
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  p.base.quad.ind(0) = VecI4(0, 1, 3, 2);
  std::snprintf(p.name, sizeof p.name, "part%d", k);
  p.setRender();
}

std::vector<Byte> DamageSource() {
  Mesh m;
  m.create(3);
  for (Int k = 0; k < 3; k++) DamagePart(m.parts[k], k);
  for (Int l = 1; l <= 2; l++) {
    MeshLod& lod = m.newLod();
    lod.create(1);
    DamagePart(lod.parts[0], 10 + l);
    lod.dist2 = Flt(l * 100);
  }
  const Byte   parents[3] = {255, 0, 1};
  CChar8* const names[3] = {"root", "arm", "hand"};
  m.setBoneMap(parents, names, 3);
  m.setBox();
  File f;
  f.writeMem();
  EXPECT_TRUE(m.save(f));
  return MVTest::Written(f);
}

// Loads the bytes as a mesh and as a group; the peak of the bytes allocated
// meanwhile, and whether the mesh load succeeded.
// The "Can't load" lines of names that damage produced, kept out of the log file.
Str DamageLog;

Long LoadPeak(const std::vector<Byte>& bytes, size_t n, Bool& ok) {
  DamageLog.clear();
  MemCountBytes(true);
  {
    Mesh m;
    File in(bytes.data(), UInt(n));
    ok = m.load(in);
    MeshGroup g;
    File gin(bytes.data(), UInt(n));
    g.load(gin);
  }
  Long peak = MemPeakBytes();
  MemCountBytes(false);
  return peak;
}

TEST_F(MeshFileDamage, DamagedFilesFailWithinBoundedMemory) {
  const std::vector<Byte> good = DamageSource();
  Str* was_logging = LogCapture(&DamageLog);
  Bool ok = false;
  // What a good load needs sets the scale: damage may not ask for more than
  // a few times the bytes it was given.
  const Long good_peak = LoadPeak(good, good.size(), ok);
  ASSERT_TRUE(ok);
  const Long bound = 16 * Long(good.size()) + 4096;
  { // the material cache makes its first block of elements once
    MaterialPtr warm;
    warm.get(u"warm.mtrl");
  }
  EXPECT_LE(good_peak, bound);
  Long worst = 0;
  for (size_t n = 0; n < good.size(); n++) { // every truncation
    Long peak = LoadPeak(good, n, ok);
    EXPECT_FALSE(ok) << n;
    EXPECT_LE(peak, bound) << n;
    worst = std::max(worst, peak);
  }
  for (size_t at = 0; at < good.size(); at++) // every byte flipped, and set to a large count's top
    for (Byte value : {Byte(good[at] ^ 0xFF), Byte(0x7F)}) {
      std::vector<Byte> bad = good;
      bad[at] = value;
      Long peak = LoadPeak(bad, bad.size(), ok);
      EXPECT_LE(peak, bound) << at << " " << Int(value);
      worst = std::max(worst, peak);
    }
  // Huge and negative counts over every aligned 4 bytes.
  for (size_t at = 4; at + 4 <= good.size(); at++)
    for (Int count : {0x7FFFFFF0, -1, 0x10000}) {
      std::vector<Byte> bad = good;
      std::memcpy(&bad[at], &count, 4);
      Long peak = LoadPeak(bad, bad.size(), ok);
      EXPECT_LE(peak, bound) << at << " " << count;
      worst = std::max(worst, peak);
    }
  LogCapture(was_logging);
  RecordProperty("worst_peak_per_input_byte", std::to_string(Flt(worst) / Flt(good.size())));
}
} // namespace mesh_file_damage_test
