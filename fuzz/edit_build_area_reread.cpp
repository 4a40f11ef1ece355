// The world build's re-reading of its own game area files between passes
// (they lie on disk, so anything may be there): any bytes read or are
// refused, never crash, and counts never allocate beyond their chunk. What
// reads whole holds as much of every list as the game's own reader finds,
// and the overlay and path-source work takes it (over the stand-in device,
// which answers every technique choice with none).
#include "edit/world/build_overlay.h"
#include "edit/world/build_paths.h"
#include "edit/world/build_reread.h"
#include "edit/world/build_state.h"
#include "mesh/mesh_overlay.h"
#include "stand_in_device.h"
#include "world_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::WorldSetup();
  MVFuzz::MakeStandInDevice(); // render buffers for the meshes, no shader files
  File            f(data, UInt(size));
  Edit::BuiltArea a;
  const UInt all = Edit::BUILT_MESH | Edit::BUILT_PHYS | Edit::BUILT_EMBED | Edit::BUILT_OBJS | Edit::BUILT_WATER;
  if (a.read(f, all)) {
    File             g(data, UInt(size));
    Game::Area       area(VecI2(0, 0), null);
    Game::Area::Data d(area);
    FUZZ_CHECK(d.load(g));
    FUZZ_CHECK(d.mesh.meshes.elms() == a.mesh.meshes.elms() && d._phys.parts.elms() == a.phys.parts.elms());
    FUZZ_CHECK(d.embedObjs.elms() == a.embeds.elms() && d.water.elms() == a.water.elms());
    FUZZ_CHECK(d.objs.elms() == a.objs.elms() && d.constObjs.elms() == a.constObjs.elms());

    Memb<Edit::BuildOverlay> overlays;
    overlays.New() = {MaterialPtr().get(u"ok.mtrl"), Matrix(16, Vec(16, 0, 16))};
    Memc<Int> ids;
    ids.New() = 0;
    Memc<MeshOverlay> out;
    Edit::OverlayArea(overlays, ids, a, out);
    const Flt level = 0;
    MeshBase  source;
    Edit::PathSource(a, VecI2(0, 0), 32, &level, source);
    FUZZ_CHECK(source.quads() >= 1);
    for (Int i = 0; i < source.tris(); i++) FUZZ_CHECK(source.tri.flag(i) <= Edit::PATH_FLAG_WATER);
    for (Int i = 0; i < source.quads(); i++) FUZZ_CHECK(source.quad.flag(i) <= Edit::PATH_FLAG_WATER);
  }
  MVFuzz::ObjDone();
  return 0;
}
