// The model editor's four views in the Animation mode, one frame: a skinned
// model of 100k triangles (two parts) on a chain of 32 bones animated by
// orientation keys, every "ME View" aid the mode draws shown (bones and
// points on, the handle of a selected bone), drawn with the engine's default
// material shader files on the Direct3D stand-in with its logs off.
// BM_ModelEditorFourViews reports "ms_per_frame": the pose at the next time
// (the model editor's refresh) and the four DrawModelEditorView calls, in
// this thread's CPU time, and "part_draws_per_frame": the draws of 10k
// triangles or more of one logged frame (the parts in each view's passes).
// There is no competitor: the figure is a time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "base/text_copy.h"
#include "base/text_number.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/shell/main_menu.h"
#include "mvshdr/engine_shaders.h"
#include "file/data_path.h"
#include "game_data_parts.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/cmenu.h"
#include "mesh/default_shader.h"
#include "mesh/mesh.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"

#include "bench_display.h"
#include "bench_util.h"
#include "model_editor_bench_scene.h"

namespace ModelViewsBench {
using namespace MV;
namespace D9 = Platform::D3D9;

constexpr Int Bones = 32;

// A bent strip of `tris` triangles along y from 0 to 1, skinned along the
// bone chain: each vertex to the bone at its height and that bone's parent.
void Part(MeshPart& p, Int tris, Flt x) {
  MeshBase& b = p.base;
  const Int side = Int(Sqrt(Flt(tris / 2))) + 1;
  b.createPlane(side, side, VTX_NRM);
  b.include(VTX_MATRIX | VTX_BLEND);
  for (Int v = 0; v < b.vtxs(); v++) {
    Vec&      pos = b.vtx.pos(v);
    const Flt h = pos.y;
    pos.set(x + pos.x * 0.3f, h, 0);
    const Int bone = Min(Int(h * Bones), Bones - 1);
    b.vtx.matrix(v) = VecB4{Byte(bone + 1), Byte(bone), 0, 0};
    b.vtx.blend(v) = Frac(h * Bones);
  }
  p.setRender(true);
}

void Model() {
  Edit::ModelEditor& me = Edit::ME;
  me.mesh.create(2);
  Part(me.mesh.parts[0], 50000, -0.5f);
  Part(me.mesh.parts[1], 50000, 0.5f);
  me.mesh.setBox();
  Skeleton& s = me.skel;
  s.del();
  for (Int i = 0; i < Bones; i++) {
    SkelBone& b = s.bones.New();
    Set(b.name, (Str8("b") + Str8(TextInt(I32(i))))(), 32);
    b.pos.set(0, Flt(i) / Bones, 0), b.dir.set(0, 1, 0), b.perp.set(0, 0, 1);
    b.length = 1.0f / Bones;
    b.parent = i ? Byte(i - 1) : Byte(255);
  }
  SkelPoint& hand = s.points.New();
  Set(hand.name, "tip", 32);
  hand.pos.set(0, 1, 0), hand.bone = Byte(Bones - 1);
  Animation& a = me.anim;
  a.del();
  a.length(2, false);
  for (Int i = 0; i < Bones; i++) {
    AnimBone& track = a.getBone(s.bones[i].name);
    for (Flt t : {0.0f, 1.0f}) {
      AnimKeys::Orn& k = track.orns.New();
      k.time = t;
      k.orn = Orient(!Vec(t ? 0.2f : -0.2f, 1, 0), Vec(0, 0, 1));
      k.orn.fixPerp();
    }
  }
  a.setTangents();
  me.mesh.skeleton(&s);
  me.cskel.create(&s, 1, Matrix(1.0f));
  me.skelAnim.create(s, a);
  me.curMode = Edit::ModelEditor::ANIMATION;
  me.selectedBone = Bones / 2;
}

void ViewMenu(Node<CMenuElm>& menu) {
  Node<CMenuElm>& view = menu.New();
  view.create(u"ME View");
  for (CChar* t : {u"Skeleton Bones", u"Skeleton Points", u"Textures", u"Ground", u"Box"})
    (view += t).flag(CMENU_TOGGLE).setOn(true);
}

void BM_ModelEditorFourViews(benchmark::State& state) {
  MVBench::BenchDisplay display{false, [] {
                                  VtxIndBuf::registerHooks();
                                  RendererHooksSet();
                                }};
  MVBench::ModelEditorShaders shaders("mv_bench_model_views");
  if (!shaders.ok) {
    state.SkipWithError(shaders.error.c_str());
    return;
  }
  Node<CMenuElm> menu;
  ViewMenu(menu);
  Edit::MainMenu.create(menu);
  Renderer.type(RT_FORWARD);
  Model();
  MVBench::ModelEditorFourViews(Vec(0, 0.5f, 0), -0.3f, 3);
  Edit::ModelEditor& me = Edit::ME;
  // One frame logged first: the draws of the model's parts it made, so the
  // figure is known to include them.
  D9::Harness::SetDrawLogging(true);
  D9::Harness::ClearDrawLog(D3D);
  for (Int i = 0; i < 4; i++) Edit::DrawModelEditorView(me.view[i]);
  Int part_draws = 0;
  for (const D9::Harness::DrawRecord& r : D9::Harness::DrawLog(D3D)) part_draws += r.prims >= 10000;
  D9::Harness::ClearDrawLog(D3D);
  D9::Harness::SetDrawLogging(false);
  Flt    time = 0;
  double cpu = 0;
  Int    frames = 0;
  for (auto _ : state) {
    const double c0 = MVBench::ThreadSeconds();
    time = Frac(time + 0.016f, me.anim.length());
    me.animTime = time;
    me.updateTarget();
    for (Int i = 0; i < 4; i++) Edit::DrawModelEditorView(me.view[i]);
    const double c1 = MVBench::ThreadSeconds();
    cpu += c1 - c0;
    frames++;
    state.SetIterationTime(c1 - c0);
  }
  state.counters["ms_per_frame"] = frames ? cpu * 1e3 / frames : 0;
  state.counters["part_draws_per_frame"] = part_draws;
  me.mesh.del();
  me.cskel.del();
  me.skel.del();
  me.anim.del();
  Edit::MainMenu.del();
}
MV_BENCHMARK(BM_ModelEditorFourViews)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace ModelViewsBench
