// The game's text look-ups. Localization::find against a std::unordered_map
// from (category, number) to the text, the container a user would pick, and
// against the linear scan of the 1000-entry table with a case-insensitive
// number compare that the look-up replaces. And a HUD-like frame - 20 text
// look-ups and 5 key names - with the key names kept in memory, against the
// same frame reading the key-name file at every key name.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/text_compare.h"
#include "base/text_scan.h"
#include "bench_util.h"
#include "file/data_path.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/xml_data.h"
#include "frame/entry_list.h"
#include "frame/localization.h"

namespace {
using namespace MV;
namespace fs = std::filesystem;

const int CATEGORIES = 20, NUMBERS = 50, LOOKUPS = 20, KEY_NAMES = 5;

// A game folder with the English texts (1000 rows) and key names, entered
// for the life of the fixture.
struct VedrinTexts {
  std::string dir = MVBench::UniqueTempPath("vedrin-texts");
  fs::path    cwd = fs::current_path();
  Localization loc;
  std::vector<TextId> probe;

  VedrinTexts() {
    fs::create_directories(dir + "/data/localization");
    fs::current_path(dir);
    DataPath(u"data/");
    XmlData  x;
    XmlNode& table = x.getNode(u"Workbook").getNode(u"Worksheet").getNode(u"Table");
    auto cell = [](XmlNode& row, const Str& t) {
      row.nodes.New().set(u"Cell").nodes.New().set(u"Data").data.New() = t;
    };
    XmlNode& header = table.nodes.New().set(u"Row");
    for (int i = 0; i < 5; i++) cell(header, u"h");
    for (int c = 1; c <= CATEGORIES; c++)
      for (int n = 0; n < NUMBERS; n++) {
        XmlNode& row = table.nodes.New().set(u"Row");
        cell(row, Localization::speakerName(c));
        cell(row, S + n);
        cell(row, u"-");
        cell(row, S + "Line_" + n + "_of_" + Localization::speakerName(c));
        cell(row, u"-");
      }
    if (!x.save(u"data/localization/subtitles_en.xml", false, UTF_8)) MVBench::Fail();
    FileText k;
    if (!k.write(u"data/localization/keycodes_en.txt", UTF_16)) MVBench::Fail();
    for (int i = 0; i < 100; i++) k.putLine(S + "Key" + i + " = \"Name " + i + "\"");
    if (!k.close()) MVBench::Fail();
    loc.load();
    for (int i = 0; i < LOOKUPS; i++) probe.push_back({1 + (i * 7) % CATEGORIES, (i * 13) % NUMBERS});
  }
  ~VedrinTexts() {
    fs::current_path(cwd);
    DataPath(u"");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_VedrinFind(benchmark::State& state) {
  VedrinTexts t;
  Str         out;
  for (auto _ : state)
    for (const TextId& id : t.probe) benchmark::DoNotOptimize(t.loc.find(out, id.category, id.number, false).length());
  state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
MV_BENCHMARK(BM_VedrinFind);

// The reference: the same table in a std::unordered_map keyed by the pair.
void BM_VedrinFindUnorderedMap(benchmark::State& state) {
  VedrinTexts t;
  std::unordered_map<U64, Str> map;
  for (Int i = 0; i < t.loc.table.elms(); i++) {
    const Localization::Entry& e = t.loc.table[i];
    if (e.number.is()) map[(U64(UInt(e.category)) << 32) | UInt(TextInt(e.number()))] = e.text;
  }
  Str out;
  for (auto _ : state)
    for (const TextId& id : t.probe) {
      out.clear();
      auto it = map.find((U64(UInt(id.category)) << 32) | UInt(id.number));
      if (it != map.end()) out = it->second;
      benchmark::DoNotOptimize(out.length());
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
MV_BENCHMARK(BM_VedrinFindUnorderedMap);

// What the look-up replaces: every entry scanned, the last match kept.
Str& VedrinScanFind(const Localization& l, Str& out, Int category, Int number) {
  out.clear();
  const Str n = S + number;
  for (Int i = 0; i < l.table.elms(); i++)
    if (l.table[i].category == category && Equal(l.table[i].number(), n())) out = l.table[i].text;
  return out;
}

void BM_VedrinFindScan(benchmark::State& state) {
  VedrinTexts t;
  Str         out;
  for (auto _ : state)
    for (const TextId& id : t.probe) benchmark::DoNotOptimize(VedrinScanFind(t.loc, out, id.category, id.number).length());
  state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
MV_BENCHMARK(BM_VedrinFindScan);

// A HUD frame: 20 texts and 5 key names. After the first frame no file is
// read: with the key-name file gone the names stay the same.
void BM_VedrinHudFrame(benchmark::State& state) {
  VedrinTexts t;
  Str         out;
  auto frame = [&] {
    Int n = 0;
    for (const TextId& id : t.probe) n += t.loc.find(out, id.category, id.number, false).length();
    for (int k = 0; k < KEY_NAMES; k++) n += t.loc.keyName(S + "Key" + k * 17).length();
    return n;
  };
  const Int first = frame();
  fs::remove("data/localization/keycodes_en.txt");
  if (frame() != first) MVBench::Fail();
  for (auto _ : state) benchmark::DoNotOptimize(frame());
  state.SetItemsProcessed(int64_t(state.iterations()));
}
MV_BENCHMARK(BM_VedrinHudFrame);

// The same frame with the key-name file read at every key name.
void BM_VedrinHudFrameReadingKeyNames(benchmark::State& state) {
  VedrinTexts t;
  Str         out;
  auto key_name = [](const Str& key) {
    Str      r = u"NULL";
    FileText f;
    if (f.read(u"data/localization/keycodes_en.txt"))
      ReadQuotedEntries(f, [&](const Str& name, const Str& value) {
        if (name == key) r = value;
      });
    return r;
  };
  for (auto _ : state) {
    Int n = 0;
    for (const TextId& id : t.probe) n += VedrinScanFind(t.loc, out, id.category, id.number).length();
    for (int k = 0; k < KEY_NAMES; k++) n += key_name(S + "Key" + k * 17).length();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
MV_BENCHMARK(BM_VedrinHudFrameReadingKeyNames);
} // namespace
