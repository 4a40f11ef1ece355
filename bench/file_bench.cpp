// The File stream against what a caller would otherwise use: stdio on the
// same data for small values, and for sequential disk access stdio with the
// same call sizes (and plain read/write for the large calls). The inputs made once are removed at exit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "file/file.h"
#include "bench_util.h"

using namespace MV;

namespace {
// Runs the same loop over File and over a plainer counterpart (stdio, system calls or heap blocks)
// and reports items or bytes per second for each, so that pairs can be compared. Sequential and
// integer reads share inputs that IntFile and SeqFile make on first use; the disk writers rewrite
// one temporary file in every pass and remove it after the loop. Opening and closing a target fall
// inside the timed loop. The rates come from the constants, not from counted transfers, so a loop
// must really move that amount.
constexpr Int VALUES = 1000000;

// The process id keeps two runs at the same time apart. Within a process the same word gives the
// same path, so a name can be rebuilt for removal, and two files that exist together need
// different words.
std::string TempName(const char* what) { return "/tmp/mv_bench_" + std::string(what) + "_" + std::to_string(getpid()); }

// --- small values: 10^6 Ints or varints through a disk File against stdio ---

void BM_FilePutInt(benchmark::State& state) {
  Str name = Str(TempName("putint").c_str());
  for (auto _ : state) {
    File f;
    f.writeTry(name);
    for (Int i = 0; i < VALUES; i++) f.putInt(i);
    // Closing belongs to the timed work, since values still buffered have to be written out for
    // the pass to be complete.
    benchmark::DoNotOptimize(f.close());
  }
  std::remove(TempName("putint").c_str());
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_FilePutInt);

void BM_StdioFwriteInt(benchmark::State& state) {
  std::string name = TempName("fwrite");
  for (auto _ : state) {
    FILE* f = std::fopen(name.c_str(), "wb");
    // A million calls of 4 bytes make a file of 4,000,000 bytes; "wb" empties it again at each
    // pass.
    for (Int i = 0; i < VALUES; i++) std::fwrite(&i, 4, 1, f);
    std::fclose(f);
  }
  std::remove(name.c_str());
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_StdioFwriteInt);

// The static is initialised by the lambda once, so the file is written at the first call and later
// calls only return its path. It holds 0 to 999,999 as raw 4-byte values in the machine's byte
// order, exactly as many as the readers ask for.
const std::string& IntFile() {
  static std::string name = [] {
    std::string n = MVBench::RemoveAtExit(TempName("ints"));
    FILE* f = std::fopen(n.c_str(), "wb");
    for (Int i = 0; i < VALUES; i++) std::fwrite(&i, 4, 1, f);
    std::fclose(f);
    return n;
  }();
  return name;
}

void BM_FileGetInt(benchmark::State& state) {
  // Fetched ahead of the loop, so that making the file on first use is not timed.
  Str name = Str(IntFile().c_str());
  for (auto _ : state) {
    File f;
    f.readStdTry(name);
    Int sum = 0;
    for (Int i = 0; i < VALUES; i++) sum += f.getInt();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_FileGetInt);

void BM_StdioFreadInt(benchmark::State& state) {
  for (auto _ : state) {
    FILE* f = std::fopen(IntFile().c_str(), "rb");
    Int sum = 0, v;
    for (Int i = 0; i < VALUES; i++) {
      // A failed read counts as 0, so v is never added while uninitialised.
      if (std::fread(&v, 4, 1, f) != 1) v = 0;
      sum += v;
    }
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_StdioFreadInt);

// Varints of mixed lengths, encoded into a disk File (the buffer is reused,
// as for putInt) and into fresh block memory, and decoded from a disk File.
void BM_CmpUIntV(benchmark::State& state) {
  std::string name = TempName("cmpuintv");
  for (auto _ : state) {
    File f;
    f.writeTry(Str(name.c_str()));
    // The product wraps modulo 2^32 and is then shifted by 0 to 31 bits, which spreads the values
    // over all magnitudes: i = 1 gives 2654435761 >> 1 = 1327217880, i = 31 leaves at most 1, and
    // i = 32 keeps all 32 bits.
    for (Int i = 0; i < VALUES; i++) f.cmpUIntV(UInt(i) * 2654435761u >> (i & 31));
    benchmark::DoNotOptimize(f.close());
  }
  std::remove(name.c_str());
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_CmpUIntV);

void BM_CmpUIntVMemory(benchmark::State& state) {
  for (auto _ : state) {
    // A new File in each pass makes the growth of its memory part of the measurement.
    File f;
    f.writeMem(1 << 20);
    for (Int i = 0; i < VALUES; i++) f.cmpUIntV(UInt(i) * 2654435761u >> (i & 31));
    benchmark::DoNotOptimize(f.size());
  }
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_CmpUIntVMemory);

void BM_DecUIntV(benchmark::State& state) {
  std::string name = TempName("varints");
  {
    File f;
    f.writeTry(Str(name.c_str()));
    // The same sequence as in BM_CmpUIntV, written untimed. The count must match the decoding loop
    // below, which calls decUIntV VALUES times without checking for the end.
    for (Int i = 0; i < VALUES; i++) f.cmpUIntV(UInt(i) * 2654435761u >> (i & 31));
    f.close();
  }
  for (auto _ : state) {
    File f;
    f.readStdTry(Str(name.c_str()));
    // Unsigned, so the sum may wrap; it exists only to keep the decoded values in use.
    UInt sum = 0;
    for (Int i = 0; i < VALUES; i++) sum += f.decUIntV();
    benchmark::DoNotOptimize(sum);
  }
  std::remove(name.c_str());
  state.SetItemsProcessed(state.iterations() * VALUES);
}
MV_BENCHMARK(BM_DecUIntV);

// --- sequential disk access: 256 MiB in calls of 1 byte, 16 bytes and 1 MiB ---

constexpr I64 SEQ_BYTES = I64(256) << 20;

const std::string& SeqFile() {
  static std::string name = [] {
    std::string n = MVBench::RemoveAtExit(TempName("seq"));
    std::vector<char> block(1 << 20, 'x');
    FILE* f = std::fopen(n.c_str(), "wb");
    // 256 blocks of 1 MiB. The block size has to divide SEQ_BYTES, or the file would come out
    // longer than the readers expect.
    for (I64 i = 0; i < SEQ_BYTES; i += I64(block.size())) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
    return n;
  }();
  return name;
}

void BM_FileSeqRead(benchmark::State& state) {
  Int call = Int(state.range(0));
  std::vector<Byte> buf(static_cast<size_t>(call));
  Str name = Str(SeqFile().c_str());
  for (auto _ : state) {
    File f;
    f.readStdTry(name);
    // Sizes 1, 16 and 1 MiB mean 268,435,456, 16,777,216 and 256 calls. Each divides SEQ_BYTES; a
    // size that did not would ask for bytes past the end in its last call.
    for (I64 done = 0; done < SEQ_BYTES; done += call) f.get(buf.data(), call);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * SEQ_BYTES);
}
MV_BENCHMARK(BM_FileSeqRead)->Arg(1)->Arg(16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_PosixSeqRead(benchmark::State& state) {
  size_t call = size_t(state.range(0));
  std::vector<Byte> buf(call);
  for (auto _ : state) {
    int fd = ::open(SeqFile().c_str(), O_RDONLY);
    for (I64 done = 0; done < SEQ_BYTES; done += I64(call))
      if (::read(fd, buf.data(), call) <= 0) break;
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * SEQ_BYTES);
}
// Plain reads of 1 or 16 bytes are a system call each (minutes for 256 MiB):
// the small calls' pair is stdio below, with the same call sizes.
MV_BENCHMARK(BM_PosixSeqRead)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// What a caller reading in small pieces uses instead: buffered stdio, with
// each of File's call sizes.
void BM_StdioSeqRead(benchmark::State& state) {
  size_t            call = size_t(state.range(0));
  std::vector<Byte> buf(call);
  for (auto _ : state) {
    FILE* f = std::fopen(SeqFile().c_str(), "rb");
    if (!f) MVBench::Fail();
    for (I64 done = 0; done < SEQ_BYTES; done += I64(call))
      if (std::fread(buf.data(), 1, call, f) != call) break;
    std::fclose(f);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * SEQ_BYTES);
}
MV_BENCHMARK(BM_StdioSeqRead)->Arg(1)->Arg(16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FileSeqWrite(benchmark::State& state) {
  Int call = Int(state.range(0));
  std::vector<Byte> buf(static_cast<size_t>(call), 'y');
  std::string name = TempName("seqw");
  for (auto _ : state) {
    File f;
    f.writeTry(Str(name.c_str()));
    for (I64 done = 0; done < SEQ_BYTES; done += call) f.put(buf.data(), call);
    // Timed as well, so that the remainder in the buffer counts for small calls.
    benchmark::DoNotOptimize(f.close());
  }
  std::remove(name.c_str());
  state.SetBytesProcessed(state.iterations() * SEQ_BYTES);
}
MV_BENCHMARK(BM_FileSeqWrite)->Arg(1)->Arg(16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_PosixSeqWrite(benchmark::State& state) {
  size_t call = size_t(state.range(0));
  std::vector<Byte> buf(call, 'y');
  std::string name = TempName("seqw");
  for (auto _ : state) {
    // O_TRUNC starts each pass from an empty file. Nothing here calls fsync, so the time covers
    // handing the bytes to the system, not their arrival on the disk.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (I64 done = 0; done < SEQ_BYTES; done += I64(call))
      if (::write(fd, buf.data(), call) <= 0) break;
    ::close(fd);
  }
  std::remove(name.c_str());
  state.SetBytesProcessed(state.iterations() * SEQ_BYTES);
}
MV_BENCHMARK(BM_PosixSeqWrite)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_StdioSeqWrite(benchmark::State& state) {
  size_t            call = size_t(state.range(0));
  std::vector<Byte> buf(call, 'y');
  std::string       name = TempName("seqw");
  for (auto _ : state) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) MVBench::Fail();
    for (I64 done = 0; done < SEQ_BYTES; done += I64(call))
      if (std::fwrite(buf.data(), 1, call, f) != call) break;
    // fclose writes out what stdio still buffers, so it has to stay inside the loop.
    std::fclose(f);
  }
  std::remove(name.c_str());
  state.SetBytesProcessed(state.iterations() * SEQ_BYTES);
}
MV_BENCHMARK(BM_StdioSeqWrite)->Arg(1)->Arg(16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Block memory as the target of in-memory building (paks, decompression).
void BM_FileMembWrite(benchmark::State& state) {
  Int call = Int(state.range(0));
  std::vector<Byte> buf(static_cast<size_t>(call), 'z');
  // Smaller than the disk total because it is held in memory: 4,194,304 puts of 16 bytes or 64 of
  // 1 MiB.
  constexpr I64 BYTES = I64(64) << 20;
  for (auto _ : state) {
    File f;
    f.writeMem(65536);
    for (I64 done = 0; done < BYTES; done += call) f.put(buf.data(), call);
    benchmark::DoNotOptimize(f.size());
  }
  state.SetBytesProcessed(state.iterations() * BYTES);
}
MV_BENCHMARK(BM_FileMembWrite)->Arg(16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
// What the same bytes cost in fresh 64 KiB heap blocks, for reference.
void BM_HeapBlocksWrite(benchmark::State& state) {
  size_t call = size_t(state.range(0));
  std::vector<Byte> buf(call, 'z');
  constexpr size_t BYTES = size_t(64) << 20, BLOCK = 65536;
  for (auto _ : state) {
    std::vector<Byte*> blocks;
    for (size_t done = 0; done < BYTES; done += call) {
      // A new block starts whenever done reaches a multiple of 65,536: with 16-byte calls that is
      // every 4,096 copies, 1,024 blocks in all. Call sizes must divide BLOCK, or a copy would run
      // over the end of its block.
      if (done % BLOCK == 0 || blocks.empty()) blocks.push_back(static_cast<Byte*>(std::malloc(BLOCK)));
      std::memcpy(blocks.back() + done % BLOCK, buf.data(), call < BLOCK ? call : BLOCK);
    }
    benchmark::DoNotOptimize(blocks.data());
    // Freeing is timed too, as the File in BM_FileMembWrite is also destroyed within its pass.
    for (Byte* b : blocks) std::free(b);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * BYTES));
}
MV_BENCHMARK(BM_HeapBlocksWrite)->Arg(16)->Arg(65536)->Unit(benchmark::kMillisecond);
} // namespace
