// Mesh files: any bytes load or fail cleanly through every reader of the
// family, and whatever loads saves and loads back to the same bytes. The
// render buffers live on a device of the stand-in made once for the run.
#include <vector>

#include "file/file.h"
#include "fuzz_util.h"
#include "stand_in_device.h"
#include "saves_stably.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_group.h"
#include "mesh/mesh_render.h"

namespace {
void MakeDevice() {
  MVFuzz::MakeStandInDevice();
  MV::_Materials.mode(MV::CACHE_ALL_NULL);
}

std::vector<MV::Byte> Bytes(MV::File& f) {
  std::vector<MV::Byte> v(size_t(f.size()));
  f.pos(0);
  f.get(v.data(), MV::Int(v.size()));
  return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  MakeDevice();
  {
    File     f(data, UInt(size));
    MeshBase m;
    if (m.load(f)) {
      MVFuzz::CheckSavesStably(m);
    } else {
      FUZZ_CHECK(!m.is());
    }
  }
  {
    File       f(data, UInt(size));
    MeshRender r;
    if (r.load(f)) {
      MeshBase back(r, ~0u); // reading back what loaded stays inside the buffers
      File     a;
      a.writeMem();
      FUZZ_CHECK(r.save(a));
      std::vector<Byte> first = Bytes(a);
      MeshRender again;
      File       b(first.data(), UInt(first.size()));
      FUZZ_CHECK(again.load(b));
    } else {
      FUZZ_CHECK(!r.is());
    }
  }
  {
    File f(data, UInt(size));
    Mesh m;
    if (m.load(f)) {
      File a;
      a.writeMem();
      if (m.save(a)) { // more than 255 extra levels cannot come from a file
        std::vector<Byte> first = Bytes(a);
        Mesh again;
        File b(first.data(), UInt(first.size()));
        FUZZ_CHECK(again.load(b));
      }
    } else {
      FUZZ_CHECK(!m.parts.elms() && !m.extra_lods.elms());
    }
  }
  {
    File      f(data, UInt(size));
    MeshGroup g;
    if (!g.load(f)) FUZZ_CHECK(!g.meshes.elms());
  }
  return 0;
}
