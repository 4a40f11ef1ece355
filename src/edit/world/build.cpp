// The world build: its start, its application state, and the build thread's
// nine stages. Index: the state; the start; stage helpers; the block walk;
// the stages; the thread.
#include "edit/world/build.h"

#include <chrono>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/state.h"
#include "base/cpu.h"
#include "base/display_lock.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/world/area.h"
#include "edit/world/build_messages.h"
#include "edit/world/build_passes.h"
#include "edit/world/build_state.h"
#include "edit/world/build_steps.h"
#include "edit/world/build_terrain.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/obj.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "game/world_manager.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- the state -----------------------------------------------------------------------------------
namespace {
constexpr Int BUILD_STATE_WAIT_MS = 41;

Memc<Str> WaypointsUnsaved; // the waypoint stage's report, shown at the end

Bool BuildUpdate();
void BuildDraw();
Bool BuildInit();
void BuildShut();
} // namespace

State StateBuild(BuildUpdate, BuildDraw, BuildInit, BuildShut);

namespace {
Bool BuildUpdate() {
  BuildState& b = WorldBuild;
  if (Kb.bp(KB_ESC) || Kb.bp(SCAN_NAV_BACK)) {
    b.stop = true;
    b.thread.stop();
  }
  if (b.thread.created() && b.thread.active()) {
    // The thread's progress reaches the window on this thread.
    b.world->progressTextGui.set(b.world->progressText());
    b.world->progressBar.set(b.world->progress());
    // The workers make render buffers under the display lock: not kept while waiting.
    DisplayLockGiveUp free;
    Time.wait(BUILD_STATE_WAIT_MS);
  } else if (b.returnTo) {
    b.returnTo->set(0.5f, false);
  }
  return true;
}

void BuildDraw() {
  D.clear(TRANSPARENT);
  Gui.draw();
}

Bool BuildInit() {
  BuildState& b = WorldBuild;
  b.world->progressWindow.show();
  BuildBegin(b);
  b.thread.create(BuildThread, 0, 0, 0, &b);
  return true;
}

void BuildShut() {
  BuildState& b = WorldBuild;
  b.thread.del();
  BuildEnd(b);
  b.world->progressWindow.hide();
}
} // namespace

void BuildBegin(BuildState& b) {
  b.world->setProgressText(S);
  b.world->setProgress(0.0f);
  b.stop = false;
  b.damaged = 0;
  WaypointsUnsaved.clear();
}

void BuildEnd(BuildState& b) {
  const Str end = BuildEndText(b.duplicates.elms() > 0, WaypointsUnsaved, b.damaged);
  if (end.is()) Gui.msgBox(u"Error", end);
  b.clearLists();
  b.uids.del();
  b.duplicates.del();
  WaypointsUnsaved.del();
  RectI all;
  if (b.world->grid.size(all)) b.world->areasFunc(all, [](Area& a, Ptr) { a.unload(true); });
}

// --- the start -----------------------------------------------------------------------------------
void WorldEditor::build(Bool clean, const RectI* rect, State* state) {
  BuildState& b = WorldBuild;
  if (b.thread.created()) return; // one build at a time
  if (!b.start.prepare(*this, clean, rect)) return;
  b.world = this;
  b.returnTo = state ? state : StateActive;
  StateBuild.set(0.5f, false);
}

// --- stage helpers -------------------------------------------------------------------------------
namespace {
void Stage(BuildState& b, BUILD_STAGE stage) {
  b.world->setProgressText(BuildStageText(stage));
  CritSectLock l(b.lock);
  b.total = 0;
  b.done = 0;
  b.world->setProgress(0.0f);
}

// Cut to the build rectangle unless the whole world is built.
RectI CutToBuild(const BuildState& b, RectI r) {
  if (!b.start.all) r &= b.start.rect;
  return r;
}

// The index joins the work list of every area of r (made when missing); an
// area whose list was empty counts once more in the progress total.
void AddWork(BuildState& b, const RectI& r, Int index) {
  for (Int y = r.min.y; y <= r.max.y; y++)
    for (Int x = r.min.x; x <= r.max.x; x++)
      if (Area* a = b.world->areaGet(VecI2(x, y))) {
        if (!a->buildIds().elms()) b.total++;
        a->buildIds().New() = index;
      }
}

// The same for the areas under the box placed by the matrix.
void AddBoxWork(BuildState& b, Box box, const Matrix& m, Int index) {
  box *= m;
  const Flt   size = b.world->areaSize();
  const RectI r = CutToBuild(
      b, RectI(Floor(box.min.x / size), Floor(box.min.z / size), Floor(box.max.x / size), Floor(box.max.z / size)));
  if (r.valid()) AddWork(b, r, index);
}

// Every area cell of the grid (or of r) through a pass on the workers.
typedef void (*AreaPass)(BuildState& b, Area& area);
struct PassCall {
  BuildState* b;
  AreaPass    pass;
};
void PassCell(_Cell& cell, Ptr user) {
  const PassCall& c = *static_cast<const PassCall*>(user);
  if (Area* a = static_cast<Area*>(cell.data)) c.pass(*c.b, *a);
}
void RunPass(BuildState& b, AreaPass pass, const RectI* r = null) {
  PassCall call{&b, pass};
  if (r) b.world->grid.mtFunc(*r, PassCell, &call, Int(Cpu.cores()));
  else b.world->grid.mtFunc(PassCell, &call, Int(Cpu.cores()));
}

// --- the block walk ------------------------------------------------------------------------------
// The areas of the new ring loaded, those of the previous one outside it
// unloaded: the passes of a block see its eight neighbours.
void LoadRing(WorldEditor& w, const RectI& prev, const RectI& ring) {
  w.areasFunc(prev, [](Area& a, Ptr user) {
    if (!static_cast<const RectI*>(user)->includes(a.xz()) && a.loaded) a.unload(true);
  }, const_cast<RectI*>(&ring));
  w.areasFuncCreate(ring, [](Area& a, Ptr) { a.load(); });
}

// The stage's progress total: the marked areas of r.
void CountMarked(BuildState& b, const RectI& r) {
  CritSectLock l(b.lock);
  Int          n = 0;
  b.world->areasFunc(r, [](Area& a, Ptr user) { *static_cast<Int*>(user) += a.syncRequested; }, &n);
  b.total = n;
}

// The blocks of r in order, each with its ring loaded: run(block, ring).
template <typename Run> void WalkBlocks(BuildState& b, const RectI& r, RectI prev, const Run& run) {
  Memc<RectI> blocks;
  BuildBlocks(r, blocks);
  for (Int i = 0; i < blocks.elms() && !b.stopped(); i++) {
    RectI ring = blocks[i];
    ring.extend(1);
    LoadRing(*b.world, prev, ring);
    prev = ring;
    run(blocks[i], ring);
  }
}

// One per worker: the heightmap mesh build's scratch record, made at the
// worker's first area (it is large).
struct TerrainSlot {
  HeightmapWorkspace* ws = null;
};
void TerrainCell(_Cell& cell, Int, Ptr thread_data, Ptr user) {
  Area* a = static_cast<Area*>(cell.data);
  if (!a) return;
  TerrainSlot& s = *static_cast<TerrainSlot*>(thread_data);
  if (!s.ws) s.ws = new HeightmapWorkspace;
  BuildTerrainPass(*static_cast<BuildState*>(user), *a, *s.ws);
}

// --- the stages ----------------------------------------------------------------------------------
void StageFlush(BuildState& b) {
  Stage(b, BUILD_FLUSH);
  b.clearLists();
  b.world->saveChanged();
  RectI all;
  if (b.world->grid.size(all)) b.world->areasFunc(all, [](Area& a, Ptr) {
      a.syncRequested = false;
      a.buildIds().clear();
    });
}

// The areas found are marked (each once) and counted; the whole world's
// rectangles are their bounds. Returns the grid's rectangle before the walk.
RectI StageDetect(BuildState& b) {
  Stage(b, BUILD_DETECT);
  WorldEditor& w = *b.world;
  Memc<VecI2>  areas;
  w.existingAreas(areas);
  RectI bound(0, 0, -1, -1);
  Bool  have = false;
  Int   count = 0;
  for (Int i = 0; i < areas.elms(); i++) {
    const VecI2& xz = areas[i];
    if (!b.start.all && !Cuts(xz, b.start.extended)) continue;
    if (have) bound |= xz;
    else bound = RectI(xz, xz), have = true;
    Area* a = w.areaGet(xz);
    if (a && !a->syncRequested) {
      a->syncRequested = true;
      count++;
    }
  }
  if (b.start.all) b.start.rect = b.start.extended = bound;
  {
    CritSectLock l(b.lock);
    b.total = count;
  }
  Game::WorldManager::Create(Str(b.start.world).tailSlash(false), w.settings.world);
  RectI prev(0, 0, -1, -1);
  w.grid.size(prev);
  return prev;
}

void StageTerrain(BuildState& b, RectI prev) {
  Stage(b, BUILD_TERRAIN);
  CountMarked(b, b.start.extended);
  Memc<TerrainSlot> slots;
  WalkBlocks(b, b.start.extended, prev, [&](const RectI& block, const RectI&) {
    b.world->grid.mtFunc(block, TerrainCell, &b, Int(Cpu.cores()), slots);
  });
  for (Int i = 0; i < slots.elms(); i++) delete slots[i].ws;
  b.sortLists();
}

void StageEmbed(BuildState& b) {
  Stage(b, BUILD_EMBED);
  for (Int i = b.embeds.elms() - 1; i >= 0; i--) {
    const BuildEmbed& e = b.embeds[i];
    Box               box;
    if (GetObjBox(e.mesh, e.phys, box)) AddBoxWork(b, box, e.matrix, i);
  }
  RunPass(b, BuildEmbedPass);
}

void StageOverlay(BuildState& b) {
  Stage(b, BUILD_OVERLAY);
  for (Int i = b.overlays.elms() - 1; i >= 0; i--)
    if (b.overlays[i].material) AddBoxWork(b, Box(Vec(-1, -1, -1), Vec(1, 1, 1)), b.overlays[i].matrix, i);
  RunPass(b, BuildOverlayPass);
}

void StageWater(BuildState& b) {
  Stage(b, BUILD_WATER);
  WorldEditor& w = *b.world;
  for (Int i = w.lakes.elms() - 1; i >= 0; i--) {
    const RectI r = CutToBuild(b, w.lakes[i].areaRect);
    if (!r.valid()) continue;
    w.lakes[i].setRender();
    AddWork(b, r, i);
  }
  for (Int i = w.rivers.elms() - 1; i >= 0; i--) {
    const RectI r = CutToBuild(b, w.rivers[i].areaRect);
    if (!r.valid()) continue;
    w.rivers[i].setRender();
    AddWork(b, r, Int(UInt(i) | BUILD_RIVER_BIT));
  }
  RunPass(b, BuildWaterPass);
}

void StagePaths(BuildState& b) {
  Stage(b, BUILD_PATHS);
  CountMarked(b, b.start.rect);
  RectI prev(0, 0, -1, -1);
  b.world->grid.size(prev);
  WalkBlocks(b, b.start.rect, prev, [&](const RectI& block, const RectI& ring) {
    RunPass(b, BuildPathSourcePass, &ring);
    RunPass(b, BuildPathMeshPass, &block); // the areas with their build mark
    b.world->areasFunc(ring, [](Area& a, Ptr) { a.buildIds().clear(); });
    CritSectLock l(b.lock);
    b.pathSources.clear();
  });
}

// Every waypoint in list order, each through a temporary file; one whose
// name makes no file name, or the file name of one saved before it, is
// reported instead of replacing it.
void StageWaypoints(BuildState& b) {
  Stage(b, BUILD_WAYPOINTS);
  const Str folder = b.start.game + u"Waypoint/";
  FCreateDir(folder);
  Memc<Str>         names;
  Memc<const UID*>  owners;
  const WorldEditor& w = *b.world;
  for (Int i = 0; i < w.waypoints.elms(); i++) {
    const Waypoint& wp = w.waypoints[i];
    const auto      unsaved = [&](const Str& why) {
      WaypointsUnsaved.New() = Str(u"\"") + wp.name + u"\" (" + wp.id.asText() + u"): " + why;
    };
    const Str name = BuildWaypointFileName(wp.name);
    if (!name.is()) {
      unsaved(u"not a file name");
      continue;
    }
    Int same = -1;
    for (Int j = 0; j < names.elms() && same < 0; j++)
      if (Equal(names[j](), name())) same = j;
    if (same >= 0) {
      unsaved(Str(u"the same file name as ") + owners[same]->asText());
      continue;
    }
    names.New() = name;
    owners.New() = &wp.id;
    if (!WriteReplace(folder + name, [&](File& f) { return wp.waypoint.save(f); })) unsaved(u"can't be written");
  }
}

void StageDone(BuildState& b) {
  Stage(b, BUILD_DONE);
  b.world->setProgress(1.0f);
  FDel(b.start.game + BuildStart::MARKER);
}
} // namespace

// --- the thread ----------------------------------------------------------------------------------
Bool BuildThread(Thread& t) {
  BuildState& b = *static_cast<BuildState*>(t.user);
  for (Dbl& s : b.stageSeconds) s = 0;
  // Each stage timed; false when a stop was asked for meanwhile.
  const auto stage = [&](BUILD_STAGE s, const auto& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    b.stageSeconds[s] = std::chrono::duration<Dbl>(std::chrono::steady_clock::now() - start).count();
    return !b.stopped() && !t.wantToStop();
  };
  RectI prev;
  (void)(stage(BUILD_FLUSH, [&] { StageFlush(b); }) && stage(BUILD_DETECT, [&] { prev = StageDetect(b); }) &&
      stage(BUILD_TERRAIN, [&] { StageTerrain(b, prev); }) && stage(BUILD_EMBED, [&] { StageEmbed(b); }) &&
      stage(BUILD_OVERLAY, [&] { StageOverlay(b); }) && stage(BUILD_WATER, [&] { StageWater(b); }) &&
      stage(BUILD_PATHS, [&] { StagePaths(b); }) && stage(BUILD_WAYPOINTS, [&] { StageWaypoints(b); }) &&
      stage(BUILD_DONE, [&] { StageDone(b); }));
  return false;
}
} // namespace MV::Edit
