// BM_GuiObjsLoad: a GUI object file of 10,000 widgets (1,000 regions of
// nine buttons) loaded by GuiObjs (records, widget construction and
// loading, the link pass) against reading the same bytes with File alone
// into plain records (the buttons field by field, the regions as bytes). "vs_file_only" is GuiObjs' time over File's (the goal: within 3).
//
// BM_WindowIOList: the file dialog listing a folder of 10,000 files (its
// FileFind walk, the list given the records, grouped and sorted by name)
// against an opendir/readdir/fstatat walk with the same filter and the same
// order by std::sort. "vs_readdir" is the dialog's time over the walk's
// (the goal: within 1.5).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file/file.h"
#include "gui/gui_objs.h"
#include "gui/window_io.h"

#include "bench_util.h"
#include "gui_bench_data.h"

using namespace MV;

namespace gui_files_bench {
constexpr Int N = 10000;

// --- GUI object file ----------------------------------------------------------------------------
Int RegionBlockSize = 0; // one stored region's bytes (all are alike)

// Regions each holding nine buttons: every tenth object a region.
std::vector<Byte> ButtonsFile() {
  File f;
  f.writeMem();
  f.put("GOBJ", 4);
  f.cmpUIntV(2);
  f.putUInt(N);
  for (Int i = 0; i < N; i++) {
    Char name[48] = {};
    const Str n = Str(u"object") + i;
    for (Int c = 0; c < n.length(); c++) name[c] = n[c];
    for (Char c : name) f.putUShort(c);
    if (i % 10 == 0) {
      f.putByte(GO_REGION).putByte(0).putByte(0).putByte(0);
      f.putInt(i / 10).putInt(0).putInt(-1);
    } else {
      f.putByte(GO_BUTTON).putByte(GO_REGION).putByte(0).putByte(0);
      f.putInt(i - i / 10 - 1).putInt(i / 10).putInt(-1);
    }
  }
  Button b;
  b.create(Rect(0, -0.05f, 0.2f, 0), u"Press");
  Region r;
  r.create(Rect(0, -0.5f, 0.5f, 0));
  for (Int i = 0; i < N; i++) {
    if (i % 10 == 0) {
      f.putByte(GO_REGION);
      const I64 start = f.pos();
      r.save(f);
      RegionBlockSize = Int(f.pos() - start);
    } else {
      f.putByte(GO_BUTTON);
      b.save(f);
    }
  }
  std::vector<Byte> bytes(size_t(f.size()));
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  return bytes;
}

// What File alone reads of the same bytes.
struct PlainRecord {
  Char name[48];
  Byte type, parent_type;
  Int  index, parent_index, parent_tab;
};
struct PlainButton {
  Byte hidden, disabled;
  Flt  rect[4];
  Str  desc, text, image;
  Byte fields[17];
};

Bool ReadPlain(File& f, std::vector<PlainRecord>& recs, std::vector<PlainButton>& buttons) {
  Byte tag[4];
  UInt version;
  if (!f.get(tag, 4) || !f.getUIntV(version)) return false;
  const UInt n = f.getUInt();
  recs.resize(n);
  buttons.resize(n);
  for (PlainRecord& r : recs) {
    for (Char& c : r.name) c = Char(f.getUShort());
    r.type = f.getByte();
    r.parent_type = f.getByte();
    f.getUShort();
    r.index = f.getInt();
    r.parent_index = f.getInt();
    r.parent_tab = f.getInt();
  }
  std::vector<Byte> region(static_cast<size_t>(RegionBlockSize));
  for (size_t i = 0; i < buttons.size(); i++) {
    PlainButton& b = buttons[i];
    if (f.getByte() == GO_REGION) { // kept as bytes: the comparison is about the buttons
      f.get(region.data(), RegionBlockSize);
      continue;
    }
    UInt v;
    f.getUIntV(v);
    b.hidden = f.getByte();
    b.disabled = f.getByte();
    f.get(b.rect, 16);
    f.getStr(b.desc);
    f.getUIntV(v);
    f.get(b.fields, 17);
    f.getStr(b.text);
    f.getStr(b.image);
  }
  return f.end();
}

void BM_GuiObjsLoad(benchmark::State& state) {
  MVBench::GuiBenchEngine   engine;
  const std::vector<Byte>   bytes = ButtonsFile();
  std::vector<PlainRecord>  recs;
  std::vector<PlainButton>  buttons;
  double                    ours = 0, theirs = 0;
  for (auto _ : state) {
    GuiObjs objs;
    File    a(bytes.data(), UInt(bytes.size())), b(bytes.data(), UInt(bytes.size()));
    const double t0 = MVBench::ThreadSeconds();
    const Bool   ok = objs.load(a);
    const double t1 = MVBench::ThreadSeconds();
    const Bool   plain = ReadPlain(b, recs, buttons);
    const double t2 = MVBench::ThreadSeconds();
    if (!ok || !plain || objs.buttons.elms() != N - N / 10 || objs.buttons.last().parent() != &objs.regions.last()) {
      state.SkipWithError("the file did not load as written");
      return;
    }
    ours += t1 - t0, theirs += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  state.counters["vs_file_only"] = theirs > 0 ? ours / theirs : 0;
}
MV_BENCHMARK(BM_GuiObjsLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// --- folder listing -------------------------------------------------------------------------------
std::string MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/mv-dialog-bench-XXXXXX";
  if (!mkdtemp(dir.data())) return std::string();
  MVBench::RemoveAtExit(dir);
  UInt s = 777;
  for (Int i = 0; i < N; i++) {
    s = s * 1664525u + 1013904223u;
    char name[64];
    std::snprintf(name, sizeof(name), "/%s%06u.%s", i % 3 ? "File" : "doc", s % 1000000u, i % 5 ? "mesh" : "txt");
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (!f) return std::string();
    std::fputs("x", f);
    std::fclose(f);
  }
  for (Int i = 0; i < 50; i++) mkdir((dir + "/folder" + std::to_string(i)).c_str(), 0755);
  return dir;
}

struct Entry {
  int         type;
  long long   size;
  std::string name;
};

// The walk a program would write without the dialog: same filter, same order.
void ListPlain(const std::string& dir, std::vector<Entry>& out) {
  out.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue; // hidden, "." and ".."
    struct stat st;
    if (fstatat(fd, e->d_name, &st, 0)) continue;
    const size_t len = std::strlen(e->d_name);
    if (S_ISDIR(st.st_mode)) out.push_back({2, 0, e->d_name});
    else if (len > 5 && !strcasecmp(e->d_name + len - 5, ".mesh")) out.push_back({3, st.st_size, e->d_name});
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    if (a.type != b.type) return a.type < b.type;
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
}

void BM_WindowIOList(benchmark::State& state) {
  MVBench::GuiBenchEngine engine;
  const std::string       dir = MakeFolder();
  if (dir.empty()) {
    state.SkipWithError("can't make the folder");
    return;
  }
  WindowIO io;
  io.create(u"mesh", Str(dir.c_str()));
  std::vector<Entry> plain;
  double             ours = 0, theirs = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    io.refresh();
    const double t1 = MVBench::ThreadSeconds();
    ListPlain(dir, plain);
    const double t2 = MVBench::ThreadSeconds();
    if (Int(plain.size()) != io.list.elms()) {
      state.SkipWithError("the two listings differ");
      return;
    }
    ours += t1 - t0, theirs += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  // Both orders agree.
  for (Int i = 0; i < io.list.elms(); i++)
    if (Str8(io.list(i)->name) != Str8(plain[size_t(i)].name.c_str())) {
      state.SkipWithError("the two orders differ");
      return;
    }
  state.counters["vs_readdir"] = theirs > 0 ? ours / theirs : 0;
}
MV_BENCHMARK(BM_WindowIOList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace gui_files_bench
