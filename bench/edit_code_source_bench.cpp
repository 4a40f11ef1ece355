// A source document on the GUI:
// - BM_SourceDrawFrame: one GUI frame (update and draw into the batcher) of a
//   20,000-line source scrolled to its middle against the same frame of a
//   1,000-line one (goal: at most 1.2: only the lines in view are built and
//   drawn); "ratio" = the long source's time over the short one's.
// - BM_SourceColoredText: the coloured text of a 60-line page against the
//   same text built with plain Str appends over the characters' types
//   (goal: at most 2); "ratio" = ours / plain.
// - BM_SourceBuildView: the view-mode summary of a 20,000-line source
//   (bodies collapsed, private sections hidden) against one pass over its
//   characters' token types (goal: at most 3); "ratio" = ours / pass.
// - BM_SourceTypeCharacter: one character typed into a 5,000-line source end
//   to end (the edit with its aids, the parse, a drawn frame), reported
//   beside the re-parse alone after the same edit (BM_KeystrokeParse's
//   figure): "type_ms", "reparse_ms".
// Every side is timed in this thread's processor time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/theme_colors.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "gui/text_ds.h"

#include "bench_util.h"
#include "gui_bench_data.h"

namespace edit_code_source_bench {
using namespace MV;
using namespace MV::Edit;

double Now() { return MVBench::ThreadSeconds(); }

// A code area on the left of the screen with cells of the bench font.
struct Host : SourceHost {
  TextDS ds;
  Rect   area;
  Vec2   cell;

  Host() {
    const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
    ds.spacing = SPACING_FIXED;
    ds.color = Color(0, 0, 0, 255);
    ds.shadow = 0;
    ds.align.set(1, -1);
    ds.setPerPixelScale();
    cell = Vec2(8 * px.x, 14 * px.y);
    ds.space.set(cell.x / ds.scale.x, cell.y / ds.scale.y);
    area = Rect(-D.w(), -D.h(), D.w() * 0.5f, D.h());
  }
  SourceLayout layout() override {
    SourceLayout l;
    l.area = area;
    l.cell = cell;
    return l;
  }
  const TextDS* codeStyle(Bool) override { return &ds; }
  void msgBox(const Str&, const Str&) override {}
  void setTitle() override {}
  void reparse(Bool) override {}
  void layoutLines(Source& s) override { s.setRects(); }
  void viewLines(Source&) override {}
  void openSaveDialog(Source&) override {}
  void detach(Source&) override {}
};

// Script text of n lines: classes with private parts, functions with bodies.
std::vector<std::string> Text(Int n) {
  std::vector<std::string> out;
  for (Int i = 0; out.size() < size_t(n); i++) {
    const std::string k = std::to_string(i);
    for (const std::string& l : std::vector<std::string>{"class Thing" + k, "{", "private:", "   int hidden" + k + " = " + k + ";", "public:",
          "   int value" + k + "()C {return hidden" + k + " * 2;} // doubled", "};", "",
          "void run" + k + "(Thing" + k + "& t, int n)", "{", "   for(int i = 0; i < n; i++) t.value" + k + "();",
          "   \"text [color=F00]\";", "}", ""})
      out.push_back(l);
  }
  out.resize(size_t(n));
  return out;
}

void Fill(Source& s, Int n) {
  for (const std::string& l : Text(n)) s.lines.New().setText(Str(l.c_str()));
  s.parse(0, -1);
}

// The source shown alone on the desktop, scrolled to its middle.
void Show(Source& s, Int n) {
  s.create();
  s.style = null;
  Fill(s, n);
  Gui += s;
  s.setRects();
  s.cur = VecI2(0, n / 2);
  s.scrollToCursor(true, true);
}

double Frame(Long* glyphs = nullptr) {
  VI.record(glyphs != nullptr);
  VI.clearBatches();
  const double t0 = Now();
  Gui.update();
  Gui.draw();
  VI.end();
  const double t = Now() - t0;
  if (glyphs) {
    *glyphs = 0;
    for (Int i = 0; i < VI.batches().elms(); i++)
      if (VI.batches()[i].type == VI_2D_FONT) *glyphs += VI.batches()[i].vtxs();
  }
  VI.record(false);
  return t;
}

void BM_SourceDrawFrame(benchmark::State& state) {
  SetUpKeywords();
  MVBench::GuiBenchEngine engine;
  Host                    host;
  SourceHost*             previous = SetSourceHost(&host);
  {
    Source big, small;
    Show(big, 20000);
    Show(small, 1000);
    // Both draw their rows in view: as many glyphs, give or take the digits
    // of the line numbers in the text.
    Long glyphs_big = 0, glyphs_small = 0;
    small.hide(), big.show();
    Frame(&glyphs_big);
    big.hide(), small.show();
    Frame(&glyphs_small);
    if (!glyphs_small || glyphs_big < glyphs_small * 9 / 10 || glyphs_big > glyphs_small * 11 / 10) {
      state.SkipWithError("the two sources do not draw their rows in view alike");
      Gui -= big;
      Gui -= small;
      SetSourceHost(previous);
      return;
    }
    state.counters["glyph_vertices"] = double(glyphs_big);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
      small.hide(), big.show();
      ours += Frame();
      big.hide(), small.show();
      theirs += Frame();
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["frame_us"] = state.iterations() ? ours * 1e6 / double(state.iterations()) : 0;
    Gui -= big;
    Gui -= small;
  }
  SetSourceHost(previous);
}
MV_BENCHMARK(BM_SourceDrawFrame)->Unit(benchmark::kMicrosecond);

// The same runs built with plain appends: a code where the colour changes.
Str PlainColoured(const Line& l) {
  Str    out;
  Int    last = -1;
  for (Int i = 0; i < l.length(); i++) {
    const Int t = l.type(i);
    if (t > TOKEN_RESERVED && t != last) {
      if (last >= 0) out += u"[/nocode][/color]";
      out += u"[color=000000FF][nocode]";
      last = t;
    }
    out += l[i];
  }
  return out;
}

void BM_SourceColoredText(benchmark::State& state) {
  SetUpKeywords();
  Source s;
  Fill(s, 60);
  double ours = 0, theirs = 0;
  Long   length = 0;
  for (auto _ : state) {
    double t0 = Now();
    for (Int i = 0; i < s.lines.elms(); i++) length += s.lines[i].coloredText().length();
    ours += Now() - t0;
    t0 = Now();
    for (Int i = 0; i < s.lines.elms(); i++) length -= PlainColoured(s.lines[i]).length();
    theirs += Now() - t0;
  }
  benchmark::DoNotOptimize(length);
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
MV_BENCHMARK(BM_SourceColoredText)->Unit(benchmark::kMicrosecond);

void BM_SourceBuildView(benchmark::State& state) {
  SetUpKeywords();
  Source s;
  Fill(s, 20000);
  double ours = 0, theirs = 0;
  Long   sum = 0;
  for (auto _ : state) {
    double t0 = Now();
    s.buildView(false, false);
    ours += Now() - t0;
    t0 = Now();
    for (Int y = 0; y < s.lines.elms(); y++) {
      const Line& l = s.lines[y];
      for (Int i = 0; i < l.length(); i++) sum += l.type(i) == TOKEN_OPERATOR ? l[i] : 1;
    }
    theirs += Now() - t0;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["view_lines"] = double(s.view_lines.elms());
}
MV_BENCHMARK(BM_SourceBuildView)->Unit(benchmark::kMillisecond);

void BM_SourceTypeCharacter(benchmark::State& state) {
  SetUpKeywords();
  MVBench::GuiBenchEngine engine;
  Host                    host;
  SourceHost*             previous = SetSourceHost(&host);
  {
    Source s;
    Show(s, 5000);
    Frame();
    double typing = 0, reparse = 0;
    for (auto _ : state) {
      s.cur = VecI2(6, 2503);
      double t0 = Now();
      s.typeChars(u"x");
      Frame();
      typing += Now() - t0;
      s.lines[2503].remove(6, 1);
      t0 = Now();
      s.parse(2503, 1);
      reparse += Now() - t0;
    }
    const double n = double(state.iterations());
    state.counters["type_ms"] = typing * 1e3 / n;
    state.counters["reparse_ms"] = reparse * 1e3 / n;
    Gui -= s;
  }
  SetSourceHost(previous);
}
MV_BENCHMARK(BM_SourceTypeCharacter)->Unit(benchmark::kMillisecond);
} // namespace edit_code_source_bench
