// Soft-body mesh files: any bytes load or are refused leaving an empty
// mesh; what loads names only tetrahedra and vertices it has, its parts'
// triangles stay inside their buffers, and it saves and loads again the
// same. The skins' buffers live on a device of the stand-in made once for
// the run.
#include "file/file.h"
#include "fuzz_util.h"
#include "mesh/material.h"
#include "physics/soft_body.h"
#include "saves_stably.h"
#include "stand_in_device.h"

namespace {
void SoftBodyFuzzSetup() {
  MVFuzz::MakeStandInDevice();
  // Names never reach the disk: every stored material name fails its load.
  MV::_Materials.mode(MV::CACHE_ALL_NULL);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  SoftBodyFuzzSetup();
  File         f(data, UInt(size));
  SoftBodyMesh m;
  if (!m.load(f)) {
    FUZZ_CHECK(!m.vtxNum && !m.tetraNum && !m.levelNum && !m.levels.elms() && !m.vtx.elms());
    return 0;
  }
  FUZZ_CHECK(m.vtx.elms() == m.vtxNum && m.tetra.elms() == m.tetraNum && m.levels.elms() == m.levelNum);
  for (Int t = 0; t < m.tetraNum; t++) {
    const VecI4& q = m.tetra[t];
    FUZZ_CHECK(UInt(q.x) < UInt(m.vtxNum) && UInt(q.y) < UInt(m.vtxNum) && UInt(q.z) < UInt(m.vtxNum) &&
               UInt(q.w) < UInt(m.vtxNum));
  }
  for (Int l = 0; l < m.levelNum; l++)
    for (Int p = 0; p < m.levels[l].parts.elms(); p++) {
      const SoftBodyPart& part = m.levels[l].parts[p];
      FUZZ_CHECK(part.tris >= 0 && I64(part.tris) * 3 <= part.ib.inds());
      for (Int i = 0; i < part.vtxs.elms(); i++) FUZZ_CHECK(UInt(part.vtxs[i].tetra) < UInt(m.tetraNum));
    }
  MVFuzz::CheckSavesStably(m);
  return 0;
}
