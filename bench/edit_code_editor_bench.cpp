// The code editor mode's hot paths:
// - BM_ProjectListRebuild: rebuilding the project list of a 5,000-item
//   project (sorting every level, flattening with shown flags, the
//   remembered cursor and selection, colours) against sorting and
//   flattening the same tree held in std::vector with std::sort;
//   ratio = ours / std (goal: at most 2).
// - BM_ReparseEngineHeaders: re-parsing the project with its headers read
//   again (an active application including every engine header under src/,
//   the platform stand-ins excepted) against the header pass and the
//   declaration passes alone over the same headers (the front end's own
//   figure); ratio = re-parse / header pass, seconds = the re-parse (goal:
//   below 1 s).
// - BM_ProjectLoad: loading a 5,000-item project file as the editor writes
//   it (sorted) into the tree, with the project-source update and the list,
//   against loading the XML document alone and releasing it; ratio = ours /
//   XML (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "edit/code/code_parser.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/project_file.h"
#include "edit/code/header_parser.h"
#include "edit/code/keywords.h"
#include "file/xml_data.h"

#include "bench_util.h"
#include "edit_code_inputs.h"

namespace CodeEditorBench {
using namespace MV;
// Both sides run on this thread: its processor time keeps the ratios from
// the load of a shared machine.
double Now() { return MVBench::ThreadSeconds(); }
double Seconds(double from) { return Now() - from; }

// 10 applications and libraries of 10 folders of 49 files: 5,010 items,
// names in a scrambled order so that every level needs sorting.
void MakeTree(Memx<Edit::Item>& items) {
  Int n = 0;
  for (Int t = 0; t < 10; t++) {
    Edit::Item& top = t & 1 ? items.New().setApp(Str("App ") + ((t * 7) % 10)) : items.New().setLib(Str("Lib ") + ((t * 3) % 10), false);
    top.opened = true;
    for (Int f = 0; f < 10; f++) {
      Edit::Item& folder = top.children.New().setFolder(Str("Folder ") + ((f * 7) % 10), false);
      folder.opened = f & 1;
      for (Int i = 0; i < 49; i++, n++)
        folder.children.New().setFile(Str("/project/src/f") + ((i * 31) % 49) + u"_" + n + u".mv", false);
    }
  }
}

// The same tree as a user would hold it with the standard library.
struct StdItem {
  int                  type = 0;
  std::u16string       name;
  bool                 opened = false;
  float                offset = 0;
  std::vector<StdItem> children;
};

void ToStd(const Memx<Edit::Item>& items, std::vector<StdItem>& out) {
  for (Int i = 0; i < items.elms(); i++) {
    StdItem& s = out.emplace_back();
    s.type = items[i].type;
    s.name = std::u16string(items[i].base_name());
    s.opened = items[i].opened;
    ToStd(items[i].children, s.children);
  }
}

void FlattenStd(std::vector<StdItem>& items, bool shown, float offset, std::vector<StdItem*>& rows,
                std::vector<bool>& flags) {
  std::sort(items.begin(), items.end(), [](const StdItem& a, const StdItem& b) {
    if (a.type != b.type) return a.type < b.type;
    return Compare(a.name.c_str(), b.name.c_str(), false) < 0;
  });
  for (StdItem& s : items) {
    s.offset = offset;
    rows.push_back(&s);
    flags.push_back(shown);
    FlattenStd(s.children, shown && s.opened, offset + 9, rows, flags);
  }
}

void BM_ProjectListRebuild(benchmark::State& state) {
  SetUpKeywords();
  Edit::CodeEditor ce;
  MakeTree(ce.items);
  std::vector<StdItem> std_items;
  ToStd(ce.items, std_items);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    // Each round starts with the top level reversed, both sides alike.
    for (Int i = 0, n = ce.items.elms(); i < n / 2; i++) ce.items.swapOrder(i, n - 1 - i);
    double t = Now();
    ce.rememberListState();
    ce.rebuildList();
    ours += Seconds(t);
    std::reverse(std_items.begin(), std_items.end());
    std::vector<StdItem*> rows;
    std::vector<bool>     flags;
    t = Now();
    FlattenStd(std_items, true, 0, rows, flags);
    theirs += Seconds(t);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = double(ce.rows.elms());
  state.counters["ratio"] = ours / theirs;
}
MV_BENCHMARK(BM_ProjectListRebuild)->Unit(benchmark::kMillisecond);

void BM_ReparseEngineHeaders(benchmark::State& state) {
  SetUpKeywords();
  const std::filesystem::path src = MVBench::EditCode::SourceTree();
  if (src.empty()) return state.SkipWithError("the engine's src/ folder was not found");
  const std::string master = MVBench::EditCode::WriteEngineMasterHeader(src, "mv-bench-reparse-headers");
  const Str        master_name(master.c_str());
  Edit::CodeEditor ce;
  ce.create();
  ce.items.New().setApp(u"Engine").headers = master_name;
  ce.normalizeActive();
  double reparse = 0, pass = 0;
  for (auto _ : state) {
    double t = Now();
    ce.reparse(true);
    reparse += Seconds(t);
    t = Now();
    {
      Edit::HeaderParser h;
      Memc<Edit::Macro>  macros;
      h.parseHeader(master_name, macros);
    }
    pass += Seconds(t);
  }
  state.counters["seconds"] = reparse / double(state.iterations());
  state.counters["ratio"] = reparse / pass;
  state.counters["files"] = double(ce.headers.sources.elms());
  ce.del();
}
MV_BENCHMARK(BM_ReparseEngineHeaders)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State& state) {
  SetUpKeywords();
  const std::string path = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-bench-project") + ".mvproj");
  const Str         name(path.c_str());
  Edit::CodeEditor ce;
  ce.create();
  {
    // Written as the editor writes it: after the list's rebuild sorted the tree.
    Edit::CodeEditor writer;
    MakeTree(writer.items);
    writer.rebuildList();
    if (!Edit::SaveProjectFile(name, writer.items)) return state.SkipWithError("the project file could not be written");
  }
  double ours = 0, xml = 0;
  for (auto _ : state) {
    double t = Now();
    ce.loadProject(name);
    ours += Seconds(t);
    // The document is released inside the timing, as the project load
    // releases its own.
    t = Now();
    {
      XmlData doc;
      doc.load(name);
    }
    xml += Seconds(t);
  }
  state.counters["rows"] = double(ce.rows.elms());
  state.counters["ratio"] = ours / xml;
  ce.del();
}
MV_BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);
} // namespace CodeEditorBench
