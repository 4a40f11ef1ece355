// BM_TextLineTypeAtEnd: one typed character at the end of a focused text
// line holding 10^4 characters (EditText's insert, the limit, the cursor
// scrolled into view, which measures the text up to the cursor), against
// BM_U16StringTypeAtEnd: the same insert into a std::u16string and the same
// width measurement in the same style. The limit keeps the length at
// 10^4 + 1 so every iteration does the same work. Goal: the text line
// within 1.5x of the string.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "application/keyboard.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "bench_util.h"

namespace text_line_bench {
using namespace MV;

constexpr Int Length = 10000;

std::unique_ptr<Font> LetterFont() {
  auto f = std::make_unique<Font>();
  f->fontHeight = 10;
  const Int n = 127 - 32;
  f->glyphs.setNum(n);
  for (Int i = 0; i < n; i++) {
    f->glyphs[i].chr = UShort(32 + i);
    f->glyphs[i].width = 5;
  }
  f->images.setNum(1);
  f->images[0].createTry(4, 4, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  f->setRemap();
  return f;
}

std::u16string StartText() {
  std::u16string s;
  for (Int i = 0; i < Length; i++) s += char16_t(u'a' + i % 26);
  return s;
}

void BM_TextLineTypeAtEnd(benchmark::State& state) {
  auto font = LetterFont();
  Font* saved = Gui.textStyles[6].font;
  Gui.textStyles[6].font = font.get();
  TextLine line;
  line.create(Rect(0, -0.05f, 0.4f, 0), Str(StartText().c_str())).maxLength(Length + 1).cursor(Length);
  Gui.kb(&line);
  for (auto _ : state) {
    Kb.pushChar(u'x');
    Kb.update();
    line.update();
    Kb.clear();
    benchmark::DoNotOptimize(line.offset);
  }
  Gui.kb(nullptr);
  Gui.runFuncCalls();
  Gui.textStyles[6].font = saved;
}
MV_BENCHMARK(BM_TextLineTypeAtEnd);

void BM_U16StringTypeAtEnd(benchmark::State& state) {
  auto   font = LetterFont();
  TextDS ds = Gui.textStyles[6];
  ds.font = font.get();
  ds.scale *= 0.04f;
  std::u16string s = StartText();
  size_t         cur = s.size();
  for (auto _ : state) {
    s.insert(cur, 1, u'x');
    if (s.size() > size_t(Length + 1)) s.resize(Length + 1);
    cur = std::min(cur + 1, s.size());
    const Flt w = ds.textWidth(s.c_str(), Int(cur));
    benchmark::DoNotOptimize(w);
  }
}
MV_BENCHMARK(BM_U16StringTypeAtEnd);
} // namespace text_line_bench
