// Edit::MeshSimplify (global Edit::MeshSimplifyWin, "Simplify"): the Mesh
// mode's simplification tool. While it shows, one worker thread at a time
// simplifies a copy of the selected part (or of the whole base level) with
// the rows' parameters, again and again; the views show the latest result
// instead of the mesh while "Show" is on, the Ready column gives that
// result's parameters and size, and "Accept" puts it in place.
//
// The worker owns `source` and `result` while it runs: the main thread
// copies the source or takes the result only when no worker is running, and
// deletes the worker, waiting for it, before it accepts, hides or is
// deleted. `resultReady` is read only after the worker has ended (its ended
// state is atomic, which orders the worker's writes before the read).
#pragma once
#include "base/memx.h"
#include "base/thread.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/property.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "mesh/mesh.h"

namespace MV::Edit {
struct MeshSimplify : ClosableWindow {
  // --- members (in this order) ---
  Memx<Property> props; // "Normal Distance", "Normal Cos", "Pos Distance", "Show"
  TextDS         textStyle; // the rows' texts, three quarters of the default size
  Text           calculating, ready; // the column headings
  Text           readyCos, readyPos, readyNormal, readySize; // the shown result's parameters and size
  Button         accept;
  Int            srcPart = -1, srcPartCount = 0; // the selection when the current job started
  Int            srcVtxs = 0, srcFaces = 0;
  MaterialPtr    srcMaterial;
  Str            srcName;
  Thread         thread;
  Bool           showResult = true; // "Show", read by the views
  Bool           resultReady = false; // set by the worker; read only once it has ended
  Flt            normalCos = 0, posDistance = 0, normalDistance = 0.001f; // the job's parameters
  MeshLod        source, result, shown;

  ~MeshSimplify() override;
  void create();
  GuiObj& del() override;
  GuiObj& hide() override;
  GuiObj& show() override;
  void update(const GuiPC& gpc) override;

  void acceptPressed();
  // The row of that caption; null before create.
  Property* row(CChar* caption);
  // The level the views draw instead of the mesh: shown while the window
  // is visible, "Show" is on and a result has parts; else null.
  MeshLod* preview();
  // The Ready column's size: the whole percentage nearest to the mean of
  // the vertex and triangle ratios (a ratio over a count of 0 counts as 1).
  static Int SizePercent(Int vtxs, Int tris, Int srcVtxs, Int srcTris);
};
extern MeshSimplify MeshSimplifyWin;

// Fills the model editor's hooks for the window (create, hide, show,
// visible, the preview level).
void InstallMeshSimplify();
} // namespace MV::Edit
