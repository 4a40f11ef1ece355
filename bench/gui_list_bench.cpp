// BM_ListSortLayout: a list of 100,000 records given its data, sorted on two
// keys (an Int, then a Str) and laid out, against std::sort of an index
// array with a comparator of the same two members on the same records.
// "vs_std_sort" is the list's time over std::sort's (the goal: within 1.3).
//
// BM_ListDrawFrame: one GUI frame (update and draw) of a list in a region
// showing about 12 rows, for 1,000 and 100,000 records. The rows whose
// cells are read are counted through a text column, and the run fails
// unless both sizes read the same rows: drawing touches only the rows in
// view. "vs_small" is the large list's frame time over the small one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "base/text_compare.h"
#include "graphics/display.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "gui/region.h"

#include "bench_util.h"
#include "gui_bench_data.h"

using namespace MV;

namespace gui_list_bench {
struct Rec {
  Int a = 0;
  Str name;
};

std::vector<Rec> MakeRecs(Int n) {
  std::vector<Rec> r(static_cast<size_t>(n));
  UInt             s = 12345;
  for (Int i = 0; i < n; i++) {
    s = s * 1664525u + 1013904223u;
    r[size_t(i)].a = Int((s >> 8) % 1000); // many ties for the second key
    r[size_t(i)].name = Str(u"n") + Int((s >> 4) % 100000);
  }
  return r;
}

void BM_ListSortLayout(benchmark::State& state) {
  constexpr Int    N = 100000;
  std::vector<Rec> recs = MakeRecs(N);
  ListColumn       cols[] = {ListColumn(DATA_INT, ListColumn::MemberOffset(&Rec::a), sizeof(Int), 0.1f, u"a"),
                             ListColumn(&Rec::name, 0.3f, u"name")};
  List<Rec>        list;
  list.create(cols, 2);
  list.sort(1, 0);
  list.sort(0, 0); // a first, then name
  std::vector<Int> index(static_cast<size_t>(N));
  double           ours = 0, theirs = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    list.setData(recs.data(), N);
    const double t1 = MVBench::ThreadSeconds();
    for (Int i = 0; i < N; i++) index[size_t(i)] = i;
    std::sort(index.begin(), index.end(), [&](Int x, Int y) {
      const Rec &p = recs[size_t(x)], &q = recs[size_t(y)];
      if (p.a != q.a) return p.a < q.a;
      return Compare(p.name(), q.name(), false) < 0;
    });
    const double t2 = MVBench::ThreadSeconds();
    benchmark::DoNotOptimize(index.data());
    ours += t1 - t0, theirs += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  // Both orders must agree on the keys.
  for (Int o = 0; o < N; o++) {
    const Rec &p = recs[size_t(list.orderToElm(o))], &q = recs[size_t(index[size_t(o)])];
    if (p.a != q.a || Compare(p.name(), q.name(), false) != 0) {
      state.SkipWithError("the list's order differs from std::sort's");
      return;
    }
  }
  state.counters["vs_std_sort"] = theirs > 0 ? ours / theirs : 0;
}
MV_BENCHMARK(BM_ListSortLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

Long CellsRead = 0;
Str  CountedText(CPtr data) {
  CellsRead++;
  return static_cast<const Rec*>(data)->name;
}

struct Scene {
  Region           region;
  List<Rec>        list;
  std::vector<Rec> recs;

  explicit Scene(Int n) : recs(MakeRecs(n)) {
    region.create(Rect(-0.8f, -0.3f, 0.2f, 0.3f)); // about 12 rows of 0.05
    ListColumn cols[] = {ListColumn(CountedText, 0.3f, u"name"),
                         ListColumn(DATA_INT, ListColumn::MemberOffset(&Rec::a), sizeof(Int), 0.1f, u"a")};
    list.create(cols, 2);
    region += list;
    list.setData(recs.data(), n);
    list.cur = n / 2;
    list.scrollTo(n / 2, true);
  }
  ~Scene() {
    list.del();
    region.del();
  }
};

// One frame of the scene alone on the desktop: its seconds and the cells read.
double Frame(Scene& s, Long& cells) {
  Gui += s.region;
  VI.clearBatches();
  CellsRead = 0;
  const double t0 = MVBench::ThreadSeconds();
  Gui.update();
  Gui.draw();
  VI.end();
  DrawHeldNow(); // what the batcher holds back is drawn in the frame
  const double t1 = MVBench::ThreadSeconds();
  cells = CellsRead;
  Gui -= s.region;
  return t1 - t0;
}

void BM_ListDrawFrame(benchmark::State& state) {
  MVBench::GuiBenchEngine engine;
  Scene                   small(1000), large(100000);
  Long                    cells_small = 0, cells_large = 0;
  Frame(small, cells_small), Frame(large, cells_large);
  if (cells_small != cells_large || !cells_small) {
    state.SkipWithError("drawing read rows outside the view");
    return;
  }
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    Long       c1 = 0, c2 = 0;
    const double a = Frame(large, c1), b = Frame(small, c2);
    if (c1 != c2) {
      state.SkipWithError("drawing read rows outside the view");
      return;
    }
    ours += a, theirs += b;
    state.SetIterationTime(a);
  }
  state.counters["vs_small"] = theirs > 0 ? ours / theirs : 0;
  state.counters["cells_per_frame"] = double(cells_small);
}
MV_BENCHMARK(BM_ListDrawFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace gui_list_bench
