// Paks against what a caller would otherwise use: name lookups in a mounted
// set against a hash map whose hash and comparison fold case and separators,
// reading many small entries by index (the pak's handle open) against reading
// them at their offsets in one open file, and by name against opening the
// same files on disk by path, deflated entries by name
// against libzip on a zip of the same entries, and creating a pak.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "base/crc32.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "bench_util.h"
#include "folded_key.h"

using namespace MV;

namespace {
// The process id at the end keeps the files of two runs at the same time apart.
std::string TempPath(const std::string& what) {
  std::string s = "/tmp/mv_bench_pak_";
  s += what;
  s += "_";
  return s += std::to_string(getpid());
}

// Gives a distinct path for each index, a thousand to a folder: 1234 becomes "Dir1/File234.txt".
// The paks, the map and the queries all take their names from here, so they must agree on it.
std::string Name(Int i) {
  std::string s = "Dir";
  s += std::to_string(i / 1000);
  s += "/File";
  s += std::to_string(i % 1000);
  return s += ".txt";
}

// Widens char by char without decoding, which is right for ASCII; the names made in this benchmark
// are all ASCII.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A pak of `n` empty entries in folders of 1000, written once per size.
struct Made {
  // Keyed by entry count. The one instance is a static of IndexPak, so its destructor deletes the
  // paks when the process exits.
  std::unordered_map<Int, std::string> paths;
  ~Made() {
    for (auto& p : paths) std::remove(p.second.c_str());
  }
};
const std::string& IndexPak(Int n) {
  static Made  made;
  // Indexing adds an empty string for a size not seen before, and the empty string is the mark
  // that the pak has still to be written. References to elements of an unordered_map survive
  // rehashing, so a path returned earlier stays valid when another size is added.
  std::string& path = made.paths[n];
  if (path.empty()) {
    path = TempPath("index" + std::to_string(n));
    Memb<PakFileData> changes;
    // Nothing but the name is set, as the lookups need no contents.
    for (Int i = 0; i < n; i++) changes.New().name = Str(Name(i).c_str());
    PakCreate(changes, Str(path.c_str()));
  }
  return path;
}

// The queries: mixed case, both separators.
std::vector<std::u16string> Queries(Int n) {
  std::vector<std::u16string> q;
  for (Int i = 0; i < 4096; i++) {
    // The multiplication scatters the picks over the names, and the remainder keeps them below n,
    // so the queries name entries that exist. With n = 1000, i = 1 gives 761. The product is taken
    // in 64 bits because it passes 32 bits from i = 2 on.
    std::string s = Name(Int((U64(i) * 2654435761u) % U64(n)));
    // Odd queries go to upper case and keep '/', even ones keep their case and take '\': query 1
    // of 1000 is "DIR0/FILE761.TXT", query 0 is "Dir0\File0.txt".
    for (char& c : s) c = (i & 1) ? char(std::toupper(c)) : c == '/' ? '\\' : c;
    q.push_back(Wide(s));
  }
  return q;
}

void BM_PakSetFind(benchmark::State& state) {
  Int    n = Int(state.range(0));
  PakSet set;
  set.addTry(Str(IndexPak(n).c_str()));
  std::vector<std::u16string> q = Queries(n);
  size_t                      i = 0;
  // The mask wraps the counter over the 4096 queries; it works because their number is a power of
  // two and must change with it. The queries are built before the loop, so their making is not
  // timed.
  for (auto _ : state) benchmark::DoNotOptimize(set.find(q[i++ & 4095].c_str()));
  state.SetItemsProcessed(state.iterations());
}
MV_BENCHMARK(BM_PakSetFind)->Arg(1000)->Arg(10000)->Arg(100000);

// As File does it: under the set's lock, copying the entry out.
void BM_PakSetFindLocked(benchmark::State& state) {
  Int    n = Int(state.range(0));
  PakSet set;
  set.addTry(Str(IndexPak(n).c_str()));
  std::vector<std::u16string> q = Queries(n);
  size_t                      i = 0;
  for (auto _ : state) {
    // Taken anew in each iteration, so its cost is part of the result. The entry's file is read
    // through the pointer while the lock is still held.
    CritSectLock lock(set.lock());
    const PaksFile* e = set.find(q[i++ & 4095].c_str());
    benchmark::DoNotOptimize(e ? e->file : null);
  }
  state.SetItemsProcessed(state.iterations());
}
MV_BENCHMARK(BM_PakSetFindLocked)->Arg(100000);

// The usual alternative: a hash map of the paths whose hash and comparison
// fold case and separators, looked up by the query's text without a copy.
char16_t FoldPath(char16_t c) { return c == u'\\' ? u'/' : c < 128 ? char16_t(std::tolower(int(c))) : c; }
using PathHash = MVBench::FoldedHash<FoldPath>;
using PathEqual = MVBench::FoldedEqual<FoldPath>;
void BM_UnorderedMapFind(benchmark::State& state) {
  Int                                                          n = Int(state.range(0));
  std::unordered_map<std::u16string, Int, PathHash, PathEqual> map;
  // The keys are stored as Name spells them. Folding happens in the hash and the comparison, so
  // "DIR0/FILE761.TXT" still finds "Dir0/File761.txt".
  for (Int i = 0; i < n; i++) map.emplace(Wide(Name(i)), i);
  std::vector<std::u16string> q = Queries(n);
  size_t                      i = 0;
  for (auto _ : state) {
    auto it = map.find(std::u16string_view(q[i++ & 4095]));
    benchmark::DoNotOptimize(it);
  }
  state.SetItemsProcessed(state.iterations());
}
MV_BENCHMARK(BM_UnorderedMapFind)->Arg(1000)->Arg(10000)->Arg(100000);

// --- reading 10^4 small entries ---

constexpr Int SMALL_FILES = 10000, SMALL_SIZE = 1024;

// The same 10,000 blocks of 1 KiB in three forms: separate files in a folder, entries of a pak,
// and one joined file. The read benchmarks share one instance, so they work on equal bytes.
struct SmallFiles {
  std::string              folder, pak, joined; // joined: every entry back to back
  std::vector<std::string> names;

  SmallFiles() {
    folder = TempPath("small");
    pak = folder + ".pak";
    std::filesystem::create_directories(folder);
    std::string       data(SMALL_SIZE, 'x');
    joined = folder + ".bin";
    FILE*             all = std::fopen(joined.c_str(), "wb");
    if (!all) MVBench::Fail();
    Memb<PakFileData> changes;
    for (Int i = 0; i < SMALL_FILES; i++) {
      std::string name = "f";
      name += std::to_string(i);
      name += ".bin";
      names.push_back(name);
      // The first byte varies with the index and repeats after 256 files; the rest stays 'x'.
      data[0] = char(i);
      FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
      // Blocks are appended in index order without gaps, so block i starts at i * 1024, block 3 at
      // 3072. BM_DiskReadOffsetsPosix computes its offsets from this.
      std::fwrite(data.data(), 1, data.size(), all);
      PakFileData& d = changes.New();
      d.name = Str(name.c_str());
      d.data.writeMem().put(data.data(), SMALL_SIZE);
    }
    // Closing flushes what is still buffered, so a failed write can show up here.
    if (std::fclose(all)) MVBench::Fail();
    // The pak is made after the loop, when changes holds the names and data of all entries.
    PakCreate(changes, Str(pak.c_str()));
  }
  ~SmallFiles() {
    std::filesystem::remove_all(folder);
    std::remove(pak.c_str());
    std::remove(joined.c_str());
  }
};
// Built on the first call and removed at process exit. The benchmarks call it before their timing
// loops, so writing the files is not measured.
SmallFiles& Small() {
  static SmallFiles s;
  return s;
}

void BM_PakReadEntries(benchmark::State& state) {
  Pak pak;
  pak.load(Str(Small().pak.c_str()));
  Byte buf[SMALL_SIZE];
  File f; // one File: the pak's handle stays open
  for (auto _ : state)
    for (Int i = 0; i < pak.files(); i++) {
      // The entry is taken by index, so no name lookup is in the time.
      f.readTry(pak, pak.file(i));
      benchmark::DoNotOptimize(f.get(buf, SMALL_SIZE));
    }
  state.SetItemsProcessed(state.iterations() * SMALL_FILES);
}
MV_BENCHMARK(BM_PakReadEntries)->Unit(benchmark::kMillisecond);

// The pair of reading by index: the same bytes at their offsets in one file
// kept open.
void BM_DiskReadOffsetsPosix(benchmark::State& state) {
  const int fd = open(Small().joined.c_str(), O_RDONLY);
  if (fd < 0) MVBench::Fail();
  Byte buf[SMALL_SIZE];
  // pread takes the offset with the call, so no seek is needed between blocks.
  for (auto _ : state)
    for (Int i = 0; i < SMALL_FILES; i++) benchmark::DoNotOptimize(pread(fd, buf, SMALL_SIZE, off_t(i) * SMALL_SIZE));
  close(fd);
  state.SetItemsProcessed(state.iterations() * SMALL_FILES);
}
MV_BENCHMARK(BM_DiskReadOffsetsPosix)->Unit(benchmark::kMillisecond);

void BM_PakReadEntriesByName(benchmark::State& state) {
  PakSet set;
  set.addTry(Str(Small().pak.c_str()));
  std::vector<std::u16string> names;
  // The names are widened ahead of the loop, leaving lookup, opening and reading to be timed.
  for (const std::string& n : Small().names) names.push_back(Wide(n));
  Byte buf[SMALL_SIZE];
  for (auto _ : state)
    for (const std::u16string& n : names) {
      File f; // a fresh File each time: a new handle per entry
      f.readTry(n.c_str(), set);
      benchmark::DoNotOptimize(f.get(buf, SMALL_SIZE));
    }
  state.SetItemsProcessed(state.iterations() * SMALL_FILES);
}
MV_BENCHMARK(BM_PakReadEntriesByName)->Unit(benchmark::kMillisecond);

// Reads the same files as BM_DiskReadFilesPosix but through File, so the gap between the two is
// what File adds to the bare system calls.
void BM_DiskReadFilesWithFile(benchmark::State& state) {
  std::vector<Str> paths;
  for (const std::string& n : Small().names) paths.push_back(Str((Small().folder + "/" + n).c_str()));
  Byte buf[SMALL_SIZE];
  for (auto _ : state)
    for (const Str& p : paths) {
      File f;
      f.readStdTry(p);
      benchmark::DoNotOptimize(f.get(buf, SMALL_SIZE));
    }
  state.SetItemsProcessed(state.iterations() * SMALL_FILES);
}
MV_BENCHMARK(BM_DiskReadFilesWithFile)->Unit(benchmark::kMillisecond);

void BM_DiskReadFilesPosix(benchmark::State& state) {
  // The full paths are joined beforehand so that string building stays out of the timing.
  std::vector<std::string> paths;
  for (const std::string& n : Small().names) paths.push_back(Small().folder + "/" + n);
  Byte buf[SMALL_SIZE];
  for (auto _ : state)
    for (const std::string& p : paths) {
      int fd = open(p.c_str(), O_RDONLY);
      benchmark::DoNotOptimize(read(fd, buf, SMALL_SIZE));
      close(fd);
    }
  state.SetItemsProcessed(state.iterations() * SMALL_FILES);
}
MV_BENCHMARK(BM_DiskReadFilesPosix)->Unit(benchmark::kMillisecond);

// --- 1,000 deflated entries of 4 KiB by name: pak against zip ---

constexpr Int DEFLATED_FILES = 1000, DEFLATED_SIZE = 4096;

// The same texts under the same names in a pak and in a zip, both deflated at level 6. If one
// level changes the other must follow, or the two read benchmarks would inflate different streams.
struct DeflatedFiles {
  std::string              pak, zip;
  std::vector<std::string> names, datas;

  DeflatedFiles() {
    pak = TempPath("deflated") + ".pak";
    zip = TempPath("deflated") + ".zip";
    Memb<PakFileData> changes;
    for (Int i = 0; i < DEFLATED_FILES; i++) {
      names.push_back(Name(i));
      // Each number is seven times the index plus the length so far, so the text compresses well
      // without being one repeated line: entry 0 starts "entry 0 of many; entry 17 of many; ".
      std::string text;
      while (text.size() < size_t(DEFLATED_SIZE)) text += "entry " + std::to_string(i * 7 + Int(text.size())) + " of many; ";
      // The last phrase can overshoot, so the text is cut to exactly 4096 bytes, the size the
      // readers ask for.
      text.resize(DEFLATED_SIZE);
      datas.push_back(text);
      PakFileData& d = changes.New();
      d.name = Str(names.back().c_str());
      d.data.writeMem().put(text.data(), DEFLATED_SIZE);
    }
    PakCreate(changes, Str(pak.c_str()), 0, null, COMPRESS_ZLIB, 6);
    int    error = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (Int i = 0; i < DEFLATED_FILES; i++) {
      // The 0 leaves the buffer's ownership with the caller: libzip keeps a pointer to the text.
      // datas must therefore stay unchanged until zip_close.
      zip_source_t* src = zip_source_buffer(z, datas[i].data(), datas[i].size(), 0);
      zip_int64_t   at = zip_file_add(z, names[i].c_str(), src, ZIP_FL_ENC_UTF_8);
      zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_DEFLATE, 6);
    }
    // libzip compresses and writes the added entries here, not when they are added.
    zip_close(z);
  }
  ~DeflatedFiles() {
    std::remove(pak.c_str());
    std::remove(zip.c_str());
  }
};
// Shared by both deflate benchmarks: built on first use, deleted at process exit.
DeflatedFiles& Deflated() {
  static DeflatedFiles d;
  return d;
}

void BM_PakReadDeflatedByName(benchmark::State& state) {
  PakSet set;
  set.addTry(Str(Deflated().pak.c_str()));
  std::vector<std::u16string> names;
  for (const std::string& n : Deflated().names) names.push_back(Wide(n));
  Byte buf[DEFLATED_SIZE];
  for (auto _ : state)
    for (const std::u16string& n : names) {
      // A fresh File per entry, so opening is timed along with the lookup and the inflating, as
      // zip_fopen is on the other side.
      File f;
      f.readTry(n.c_str(), set);
      benchmark::DoNotOptimize(f.get(buf, DEFLATED_SIZE));
    }
  state.SetItemsProcessed(state.iterations() * DEFLATED_FILES);
}
MV_BENCHMARK(BM_PakReadDeflatedByName)->Unit(benchmark::kMillisecond);

void BM_LibzipReadDeflatedByName(benchmark::State& state) {
  int    error = 0;
  // The archive is opened once outside the loop, to match the pak set being mounted once.
  zip_t* z = zip_open(Deflated().zip.c_str(), ZIP_RDONLY, &error);
  Byte   buf[DEFLATED_SIZE];
  for (auto _ : state)
    for (const std::string& n : Deflated().names) {
      zip_file_t* f = zip_fopen(z, n.c_str(), 0);
      benchmark::DoNotOptimize(zip_fread(f, buf, DEFLATED_SIZE));
      zip_fclose(f);
    }
  // Closes the archive without writing anything back.
  zip_discard(z);
  state.SetItemsProcessed(state.iterations() * DEFLATED_FILES);
}
MV_BENCHMARK(BM_LibzipReadDeflatedByName)->Unit(benchmark::kMillisecond);

// --- creating a pak of 10^4 files, progress visible to the caller ---

void BM_PakCreate(benchmark::State& state) {
  // Called ahead of PakCreate, which is asked for checksums through PAK_SET_CRC.
  InitCRC32();
  // The argument is the compression method, so the benchmark runs once for each of the three
  // registered below.
  COMPRESS_TYPE     method = COMPRESS_TYPE(state.range(0));
  Memb<PakFileData> changes;
  for (Int i = 0; i < SMALL_FILES; i++) {
    PakFileData& d = changes.New();
    d.name = Str(Name(i).c_str());
    d.data.writeMem();
    std::string text = "entry ";
    text += std::to_string(i);
    text += " of many; ";
    // Thirty copies of one phrase make a small, very compressible entry: 510 bytes for entry 7,
    // 600 for entry 9999.
    for (Int k = 0; k < 30; k++) d.data.put(text.data(), Int(text.size()));
  }
  std::string path = TempPath("create");
  PakProgress progress;
  // The iterations write to the same path, so one remove at the end is enough.
  for (auto _ : state) benchmark::DoNotOptimize(PakCreate(changes, Str(path.c_str()), PAK_SET_CRC, null, method, 5, &progress));
  // Read after the last iteration, so the counters show what progress held at the end and are not
  // sums over the run.
  state.counters["entries_done"] = Dbl(progress.done);
  state.counters["entries_total"] = Dbl(progress.total);
  state.SetItemsProcessed(state.iterations() * SMALL_FILES);
  std::remove(path.c_str());
}
MV_BENCHMARK(BM_PakCreate)->Arg(COMPRESS_NONE)->Arg(COMPRESS_ZLIB)->Arg(COMPRESS_SNAPPY)->Unit(benchmark::kMillisecond);
} // namespace
