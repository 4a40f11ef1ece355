// Mapping a library from memory: DLL::createMem of a 4 MiB image with 10^5
// base relocations, loaded away from its preferred base, against what a
// program would do by hand without any checks (mmap, memcpy, a plain
// relocation loop). The "vs_plain" counter is the engine's time over the
// plain one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <sys/mman.h>
#include <vector>

#include "application/dll.h"
#include "application/mem_module.h"
#include "platform/win32/api_log.h"
#include "platform/win32/virtual_memory.h"
#include "bench_util.h"

namespace {
namespace PW = Platform::Win32;

// Builds a 32-bit PE image in memory whose data words all hold absolute addresses, with a
// relocation table listing a share of them. Each iteration loads the same bytes twice, through the
// engine's DLL class and then through a bare map, copy and relocate routine. Only the engine's
// part is reported as the iteration's time, while both sums feed the ratio counter.
constexpr uint32_t DATA_SIZE = 4u << 20, RELOCATIONS = 100000, PREFERRED = 0x20000000;
// The data section's offset once mapped and its offset in the file. The headers end at 0x188,
// below both.
constexpr uint32_t DATA_VA = 0x1000, DATA_RAW = 0x400;

// Writes in place without growing the buffer, so it must already be sized; memcpy allows any
// alignment.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

struct Image {
  std::vector<uint8_t> bytes;
  uint32_t             size = 0, relocVa = 0, relocRaw = 0, relocSize = 0;
};

// Headers, one 4 MiB data section of addresses, one relocation section.
Image MakeImage() {
  Image img;
  std::vector<uint8_t> reloc;
  // 1024 pages at 98 entries each, rounded up, would exceed the total, so the loop stops early:
  // 1020 full pages take 99960 and the next one the last 40.
  uint32_t pages = DATA_SIZE / 0x1000, per_page = (RELOCATIONS + pages - 1) / pages, left = RELOCATIONS;
  for (uint32_t p = 0; p < pages && left; p++) {
    uint32_t n = per_page < left ? per_page : left;
    // An odd count gets one zero entry, keeping blocks a multiple of 4 bytes; its type 0 is
    // skipped when relocating.
    uint32_t entries = n + (n & 1);
    size_t at = reloc.size();
    reloc.resize(at + 8 + entries * 2, 0);
    Put32(reloc, at, DATA_VA + p * 0x1000);
    Put32(reloc, at + 4, 8 + entries * 2);
    // Type 3 sits in the top four bits, the offset within the page in the low twelve. With 98 per
    // page the step is 4 * 10 = 40 bytes, so the last offset is 97 * 40 = 3880, still inside the
    // page.
    for (uint32_t i = 0; i < n; i++) Put16(reloc, at + 8 + i * 2, uint16_t(0x3000 | (i * 4 * (1024 / per_page))));
    left -= n;
  }
  img.relocVa = DATA_VA + DATA_SIZE;
  img.relocSize = uint32_t(reloc.size());
  img.size = img.relocVa + ((img.relocSize + 0xFFF) & ~0xFFFu);
  img.relocRaw = DATA_RAW + DATA_SIZE;
  uint32_t reloc_raw_size = (img.relocSize + 0x1FF) & ~0x1FFu;
  img.bytes.assign(img.relocRaw + reloc_raw_size, 0);
  // Each word holds its own address at the preferred base, so a relocated word ends up holding its
  // own new address.
  for (uint32_t i = 0; i < DATA_SIZE / 4; i++) Put32(img.bytes, DATA_RAW + i * 4, PREFERRED + DATA_VA + i * 4);
  std::memcpy(img.bytes.data() + img.relocRaw, reloc.data(), reloc.size());
  // DOS and PE headers, the optional header, two sections.
  const uint32_t pe = 0x40, opt = pe + 24, sections = opt + 224;
  Put16(img.bytes, 0, 0x5A4D);
  Put32(img.bytes, 60, pe);
  Put32(img.bytes, pe, 0x00004550);
  Put16(img.bytes, pe + 4, 0x014C);
  Put16(img.bytes, pe + 6, 2);
  Put16(img.bytes, pe + 20, 224);
  Put16(img.bytes, opt, 0x10B);
  Put32(img.bytes, opt + 28, PREFERRED);
  Put32(img.bytes, opt + 32, 0x1000);
  Put32(img.bytes, opt + 36, 0x200);
  Put32(img.bytes, opt + 56, img.size);
  Put32(img.bytes, opt + 60, 0x200);
  Put32(img.bytes, opt + 92, 16);
  // Directory entry 5 is the base relocation table, at 8 bytes an entry. Sixteen entries after the
  // first 96 bytes give the 224 bytes declared as the optional header's size.
  Put32(img.bytes, opt + 96 + 5 * 8, img.relocVa);
  Put32(img.bytes, opt + 96 + 5 * 8 + 4, img.relocSize);
  Put32(img.bytes, sections + 12, DATA_VA);
  Put32(img.bytes, sections + 16, DATA_SIZE);
  Put32(img.bytes, sections + 20, DATA_RAW);
  Put32(img.bytes, sections + 36, 0xC0000040);
  Put32(img.bytes, sections + 40 + 12, img.relocVa);
  Put32(img.bytes, sections + 40 + 16, reloc_raw_size);
  Put32(img.bytes, sections + 40 + 20, img.relocRaw);
  Put32(img.bytes, sections + 40 + 36, 0x42000040);
  return img;
}

// What one would write without the loader: map, copy, relocate, unmap.
void PlainLoad(const Image& img) {
  // MAP_32BIT keeps the mapping at an address the image's 32-bit words can hold.
  void* p = mmap(nullptr, img.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  auto* base = static_cast<uint8_t*>(p);
  std::memcpy(base, img.bytes.data(), 0x240);
  std::memcpy(base + DATA_VA, img.bytes.data() + DATA_RAW, DATA_SIZE);
  std::memcpy(base + img.relocVa, img.bytes.data() + img.relocRaw, img.relocSize);
  // Unsigned wrap makes lower bases work too: for 0x10000000 delta is 0xF0000000, and 0x20001000
  // becomes 0x10001000.
  uint32_t delta = uint32_t(uintptr_t(base)) - PREFERRED;
  // Each block's stored length leads to the next, so the lengths must add up to relocSize, as
  // MakeImage ensures.
  for (uint32_t at = img.relocVa; at < img.relocVa + img.relocSize;) {
    uint32_t page, block;
    std::memcpy(&page, base + at, 4);
    std::memcpy(&block, base + at + 4, 4);
    for (uint32_t e = 8; e < block; e += 2) {
      uint16_t entry;
      std::memcpy(&entry, base + at + e, 2);
      if ((entry >> 12) != 3) continue;
      uint32_t* target = reinterpret_cast<uint32_t*>(base + page + (entry & 0xFFF));
      *target += delta;
    }
    at += block;
  }
  benchmark::DoNotOptimize(base[DATA_VA]);
  munmap(p, img.size);
}

void BM_DllCreateMem(benchmark::State& state) {
  PW::SetLogging(false);
  Image img = MakeImage();
  // The preferred base is taken, so every load relocates.
  void* blocker = PW::VirtualAlloc(reinterpret_cast<void*>(uintptr_t(PREFERRED)), 0x1000, PW::MEM_RESERVE, PW::PAGE_READWRITE);
  double engine = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      // The inner scope destroys the DLL before t1 is taken, so its clean-up is timed, as munmap
      // is in PlainLoad.
      MV::DLL dll;
      if (!dll.createMem(img.bytes.data(), img.bytes.size())) state.SkipWithError("the image did not load");
    }
    auto t1 = std::chrono::steady_clock::now();
    PlainLoad(img);
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_plain"] = plain > 0 ? engine / plain : 0;
  state.SetItemsProcessed(state.iterations() * RELOCATIONS);
  // Released only after the last load, since the reservation is what keeps the preferred base
  // occupied.
  PW::VirtualFree(blocker, 0, PW::MEM_RELEASE);
  PW::SetLogging(true);
}
MV_BENCHMARK(BM_DllCreateMem)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
