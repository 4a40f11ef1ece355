// BM_SplitTextLines/<n>: SplitTextLines of an n-character text of words
// (AUTO_LINE_SPACE at a width of about 40 characters), in a style whose font
// gives every letter the same width. Reported with the complexity fit over
// n: the goal is linear (O(N)), so a 10^5-character text costs ten times a
// 10^4-character one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gui/text_ds.h"
#include "bench_util.h"

namespace text_lines_bench {
using namespace MV;

std::unique_ptr<Font> EvenFont() {
  auto f = std::make_unique<Font>();
  f->fontHeight = 10;
  const char16_t chars[] = u"abcdefghijklmnopqrstuvwxyz ";
  f->glyphs.setNum(27);
  for (Int i = 0; i < 27; i++) {
    f->glyphs[i].chr = chars[i];
    f->glyphs[i].width = 10;
  }
  f->images.setNum(1);
  f->images[0].createTry(4, 4, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  f->setRemap();
  return f;
}

void BM_SplitTextLines(benchmark::State& state) {
  auto   font = EvenFont();
  TextDS ds;
  ds.font = font.get();
  ds.spacing = SPACING_WIDTH;
  ds.scale.set(1, 1);
  ds.space.set(0, 1);
  std::u16string text;
  const Int      n = Int(state.range(0));
  for (Int i = 0; text.size() < size_t(n); i++) text += (i % 3 ? u"lorem " : u"dolorsitamet ");
  text.resize(size_t(n));
  Memc<TextLineSplit> lines;
  for (auto _ : state) {
    SplitTextLines(text.c_str(), ds, 40, AUTO_LINE_SPACE, lines);
    benchmark::DoNotOptimize(lines.elms());
  }
  state.SetComplexityN(n);
}
MV_BENCHMARK(BM_SplitTextLines)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
} // namespace text_lines_bench
