// Section index: reading the image; the module record; loading (signatures,
// address space, headers, sections, relocations, imports, protections, entry
// point); freeing; exports.
#include "application/mem_module.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/modules.h"
#include "platform/win32/virtual_memory.h"

namespace MV {
namespace PW = Platform::Win32;

// --- reading the image -----------------------------------------------------------------
namespace {
// Offsets in the PE format (PE32).
constexpr UInt DOS_SIGNATURE = 0x5A4D, PE_SIGNATURE = 0x00004550, MACHINE_I386 = 0x014C;
constexpr UInt FILE_HEADER = 4, OPTIONAL_HEADER = 24;       // from the PE signature
constexpr UInt OPT_INIT_DATA = 8, OPT_UNINIT_DATA = 12, OPT_ENTRY = 16, OPT_IMAGE_BASE = 28,
               OPT_SECTION_ALIGNMENT = 32, OPT_SIZE_OF_IMAGE = 56, OPT_SIZE_OF_HEADERS = 60,
               OPT_DIRECTORY_COUNT = 92, OPT_DIRECTORIES = 96; // from the optional header
constexpr UInt SECTION_SIZE = 40, SEC_MISC = 8, SEC_VA = 12, SEC_RAW_SIZE = 16, SEC_RAW_PTR = 20, SEC_FLAGS = 36;
constexpr UInt DIR_EXPORT = 0, DIR_IMPORT = 1, DIR_RELOC = 5, DIRECTORIES = 6;
constexpr UInt SCN_INIT_DATA = 0x40, SCN_UNINIT_DATA = 0x80, SCN_DISCARDABLE = 0x02000000, SCN_NOT_CACHED = 0x04000000,
               SCN_EXECUTE = 0x20000000, SCN_READ = 0x40000000, SCN_WRITE = 0x80000000;
constexpr UInt RELOC_HIGHLOW = 3;
// An i386 image cannot be larger than its address space allows; this bound
// also keeps a damaged header from asking for more than that.
constexpr UInt MAX_IMAGE = 256u << 20;
constexpr UInt PAGE = 4096;

UInt Read16(const Byte* p) { return UInt(p[0]) | UInt(p[1]) << 8; }
UInt Read32(const Byte* p) { return UInt(p[0]) | UInt(p[1]) << 8 | UInt(p[2]) << 16 | UInt(p[3]) << 24; }
void Put32(Byte* p, UInt v) {
  p[0] = Byte(v);
  p[1] = Byte(v >> 8);
  p[2] = Byte(v >> 16);
  p[3] = Byte(v >> 24);
}

// [offset, offset + size) lies inside a block of `limit` bytes.
Bool Inside(ULong offset, ULong size, ULong limit) { return offset <= limit && size <= limit - offset; }

// Protection by executable, readable, writable.
const PW::DWORD Protections[2][2][2] = {
    {{PW::PAGE_NOACCESS, PW::PAGE_WRITECOPY}, {PW::PAGE_READONLY, PW::PAGE_READWRITE}},
    {{PW::PAGE_EXECUTE, PW::PAGE_EXECUTE_WRITECOPY}, {PW::PAGE_EXECUTE_READ, PW::PAGE_EXECUTE_READWRITE}},
};

struct Directory {
  UInt va = 0, size = 0;
};
} // namespace

// --- the module record -------------------------------------------------------------------
struct MemModule {
  Byte*        headers;   // the PE headers inside the mapped image
  Byte*        base;      // the reserved block
  PW::HMODULE* modules;   // imported libraries, one per import descriptor
  Int          moduleCount;
  Int          attached;  // the entry point was called for attachment

  // Taken from the image as it was checked, so that later damage to the
  // mapped headers cannot move a later read outside the image.
  UInt       size, entry, sectionTable, sections;
  Directory  dirs[DIRECTORIES];
  Byte*      readable; // one flag per page: the page can be read

  Bool inImage(ULong offset, ULong bytes) const { return Inside(offset, bytes, size); }
  // Inside the image and on pages that can be read.
  Bool canRead(ULong offset, ULong bytes) const {
    if (!inImage(offset, bytes)) return false;
    if (!bytes) return true;
    for (ULong p = offset / PAGE, last = (offset + bytes - 1) / PAGE; p <= last; p++)
      if (!readable[p]) return false;
    return true;
  }
  // A zero-terminated text at the offset, wholly inside readable memory.
  CChar8* text(ULong offset) const {
    for (ULong at = offset; at < size; at++) {
      if ((at == offset || at % PAGE == 0) && !readable[at / PAGE]) return null;
      if (!base[at]) return reinterpret_cast<CChar8*>(base + offset);
    }
    return null;
  }
  void markPages(ULong offset, ULong bytes, Bool can_read) {
    if (!bytes) return;
    for (ULong p = offset / PAGE, last = (offset + bytes - 1) / PAGE; p <= last; p++) readable[p] = can_read;
  }
};

// --- loading -------------------------------------------------------------------------------
static Bool Relocate(MemModule& m, UInt delta) {
  const Directory& d = m.dirs[DIR_RELOC];
  if (!d.size) return true;
  if (!m.inImage(d.va, d.size)) return false;
  ULong at = d.va, end = ULong(d.va) + d.size;
  while (end - at >= 8) {
    UInt page = Read32(m.base + at), block = Read32(m.base + at + 4);
    if (!page) break; // the end marker
    if (block < 8 || block > end - at) return false;
    for (ULong e = at + 8; e + 2 <= at + block; e += 2) {
      UInt entry = Read16(m.base + e);
      if ((entry >> 12) != RELOC_HIGHLOW) continue;
      ULong target = ULong(page) + (entry & 0xFFF);
      if (!m.inImage(target, 4)) return false;
      Put32(m.base + target, Read32(m.base + target) + delta);
    }
    at += block;
  }
  return true;
}

static Bool BindImports(MemModule& m) {
  const Directory& d = m.dirs[DIR_IMPORT];
  if (!d.size) return true;
  for (ULong desc = d.va;; desc += 20) {
    if (!m.inImage(desc, 20)) return false;
    UInt name = Read32(m.base + desc + 12);
    if (!name) break;
    CChar8* library = m.text(name);
    if (!library) return false;
    PW::HMODULE h = PW::LoadLibraryA(library);
    if (!h) return false;
    auto* grown = static_cast<PW::HMODULE*>(std::realloc(m.modules, sizeof(PW::HMODULE) * (m.moduleCount + 1)));
    if (!grown) {
      PW::FreeLibrary(h);
      return false;
    }
    m.modules = grown;
    m.modules[m.moduleCount++] = h;

    UInt original = Read32(m.base + desc), first = Read32(m.base + desc + 16);
    UInt lookup = original ? original : first;
    for (ULong i = 0;; i++) {
      ULong from = lookup + i * 4, to = first + i * 4;
      if (!m.inImage(from, 4)) return false;
      UInt entry = Read32(m.base + from);
      if (!entry) break;
      if (!m.inImage(to, 4)) return false;
      PW::FARPROC f;
      if (entry & 0x80000000u) {
        f = PW::GetProcAddress(h, reinterpret_cast<const char*>(UIntPtr(entry & 0xFFFF)));
      } else {
        CChar8* function = m.text(ULong(entry) + 2); // past the 2-byte hint
        if (!function) return false;
        f = PW::GetProcAddress(h, function);
      }
      // The slot holds a 32-bit address: one that does not fit fails the load.
      UIntPtr address = reinterpret_cast<UIntPtr>(f);
      if (!f || address > 0xFFFFFFFFu) return false;
      Put32(m.base + to, UInt(address));
    }
  }
  return true;
}

static Bool Protect(MemModule& m, UInt init_data, UInt uninit_data) {
  for (UInt i = 0; i < m.sections; i++) {
    // A section may have covered the headers with pages that cannot be read.
    if (!m.canRead(m.sectionTable + ULong(i) * SECTION_SIZE, SECTION_SIZE)) return false;
    const Byte* s = m.base + m.sectionTable + i * SECTION_SIZE;
    UInt va = Read32(s + SEC_VA), raw = Read32(s + SEC_RAW_SIZE), flags = Read32(s + SEC_FLAGS);
    if (flags & SCN_DISCARDABLE) {
      if (!raw) continue;
      if (!m.inImage(va, raw)) return false;
      if (PW::VirtualFree(m.base + va, raw, PW::MEM_DECOMMIT)) m.markPages(va, raw, false);
      continue;
    }
    PW::DWORD protect = Protections[(flags & SCN_EXECUTE) != 0][(flags & SCN_READ) != 0][(flags & SCN_WRITE) != 0];
    if (flags & SCN_NOT_CACHED) protect |= PW::PAGE_NOCACHE;
    UInt size = raw ? raw : (flags & SCN_INIT_DATA) ? init_data : (flags & SCN_UNINIT_DATA) ? uninit_data : 0;
    if (!size) continue;
    if (!m.inImage(va, size)) return false;
    PW::DWORD old;
    if (PW::VirtualProtect(m.base + va, size, protect, &old)) m.markPages(va, size, (flags & SCN_READ) != 0);
  }
  return true;
}

MemModule* MemLoadLibrary(CPtr data_ptr, UIntPtr size) {
  const Byte* data = static_cast<const Byte*>(data_ptr);
  // 1. Signatures.
  if (!data || size < 64 || Read16(data) != DOS_SIGNATURE) return null;
  ULong pe = Read32(data + 60);
  if (!Inside(pe, OPTIONAL_HEADER, size) || Read32(data + pe) != PE_SIGNATURE || Read16(data + pe + FILE_HEADER) != MACHINE_I386)
    return null;
  UInt  sections = Read16(data + pe + FILE_HEADER + 2), opt_size = Read16(data + pe + FILE_HEADER + 16);
  ULong opt = pe + OPTIONAL_HEADER;
  if (opt_size < OPT_DIRECTORIES || !Inside(opt, opt_size, size)) return null;
  const Byte* o = data + opt;
  UInt image_size = Read32(o + OPT_SIZE_OF_IMAGE), preferred = Read32(o + OPT_IMAGE_BASE);
  ULong header_copy = pe + ULong(Read32(o + OPT_SIZE_OF_HEADERS));
  ULong table = opt + opt_size;
  if (!image_size || image_size > MAX_IMAGE || header_copy > size || header_copy > image_size ||
      !Inside(table, ULong(sections) * SECTION_SIZE, header_copy))
    return null;
  MemModule layout{};
  layout.size = image_size;
  layout.entry = Read32(o + OPT_ENTRY);
  layout.sectionTable = UInt(table);
  layout.sections = sections;
  UInt directories = Read32(o + OPT_DIRECTORY_COUNT);
  for (UInt i = 0; i < DIRECTORIES; i++)
    if (i < directories && OPT_DIRECTORIES + (i + 1) * 8 <= opt_size)
      layout.dirs[i] = Directory{Read32(o + OPT_DIRECTORIES + i * 8), Read32(o + OPT_DIRECTORIES + i * 8 + 4)};
  if (layout.entry && layout.entry >= image_size) return null;
  // Sections: the raw data must be in the buffer and the memory in the image.
  UInt alignment = Read32(o + OPT_SECTION_ALIGNMENT);
  for (UInt i = 0; i < sections; i++) {
    const Byte* s = data + table + i * SECTION_SIZE;
    UInt va = Read32(s + SEC_VA), raw = Read32(s + SEC_RAW_SIZE), raw_ptr = Read32(s + SEC_RAW_PTR);
    if (raw ? !(Inside(raw_ptr, raw, size) && Inside(va, raw, image_size)) : (alignment && !Inside(va, alignment, image_size)))
      return null;
  }

  // 2. Address space: the preferred base, else anywhere.
  Byte* base = static_cast<Byte*>(PW::VirtualAlloc(reinterpret_cast<Ptr>(UIntPtr(preferred)), image_size,
                                                   PW::MEM_RESERVE, PW::PAGE_READWRITE));
  if (!base) base = static_cast<Byte*>(PW::VirtualAlloc(null, image_size, PW::MEM_RESERVE, PW::PAGE_READWRITE));
  if (!base) return null;

  // 3. The record.
  auto* m = static_cast<MemModule*>(std::calloc(1, sizeof(MemModule)));
  Byte* readable = static_cast<Byte*>(std::malloc((image_size + PAGE - 1) / PAGE));
  if (!m || !readable) {
    std::free(m);
    std::free(readable);
    PW::VirtualFree(base, 0, PW::MEM_RELEASE);
    return null;
  }
  *m = layout;
  m->base = base;
  m->readable = readable;
  std::memset(readable, 1, (image_size + PAGE - 1) / PAGE);

  // 4. Commit everything; the headers with the section table; the actual base.
  // An i386 image addresses itself in 32 bits: a block above 4 GiB cannot hold it.
  if (UIntPtr(base) + image_size > 0x100000000ull || !PW::VirtualAlloc(base, image_size, PW::MEM_COMMIT, PW::PAGE_READWRITE)) {
    MemFreeLibrary(m);
    return null;
  }
  std::memcpy(base, data, header_copy);
  m->headers = base + pe;
  Put32(base + opt + OPT_IMAGE_BASE, UInt(UIntPtr(base)));

  // 5. Sections, from the table as copied.
  for (UInt i = 0; i < sections; i++) {
    Byte* s = base + table + i * SECTION_SIZE;
    UInt  va = Read32(s + SEC_VA), raw = Read32(s + SEC_RAW_SIZE), raw_ptr = Read32(s + SEC_RAW_PTR);
    if (!raw) {
      if (!alignment) continue;
      if (!m->inImage(va, alignment) || !PW::VirtualAlloc(base + va, alignment, PW::MEM_COMMIT, PW::PAGE_READWRITE)) {
        MemFreeLibrary(m);
        return null;
      }
      std::memset(base + va, 0, alignment);
    } else {
      if (!m->inImage(va, raw) || !Inside(raw_ptr, raw, size) ||
          !PW::VirtualAlloc(base + va, raw, PW::MEM_COMMIT, PW::PAGE_READWRITE)) {
        MemFreeLibrary(m);
        return null;
      }
      std::memcpy(base + va, data + raw_ptr, raw);
    }
    // An earlier section may have overwritten the table: write only inside the headers.
    if (Inside(ULong(s - base) + SEC_MISC, 4, header_copy)) Put32(s + SEC_MISC, UInt(UIntPtr(base + va)));
  }

  // 6. Relocations, 7. imports, 8. protections.
  if ((UIntPtr(base) != preferred && !Relocate(*m, UInt(UIntPtr(base)) - preferred)) || !BindImports(*m) ||
      !Protect(*m, Read32(o + OPT_INIT_DATA), Read32(o + OPT_UNINIT_DATA))) {
    MemFreeLibrary(m);
    return null;
  }

  // 9. The entry point.
  if (m->entry) {
    if (!PW::CallDllEntry(base, m->entry, PW::DLL_PROCESS_ATTACH, null)) {
      MemFreeLibrary(m);
      return null;
    }
    m->attached = 1;
  }
  return m;
}

// --- freeing ---------------------------------------------------------------------------------
void MemFreeLibrary(MemModule* m) {
  if (!m) return;
  if (m->attached) {
    PW::CallDllEntry(m->base, m->entry, PW::DLL_PROCESS_DETACH, null);
    m->attached = 0;
  }
  for (Int i = 0; i < m->moduleCount; i++)
    if (m->modules[i] != reinterpret_cast<PW::HMODULE>(IntPtr(-1))) PW::FreeLibrary(m->modules[i]);
  std::free(m->modules);
  PW::VirtualFree(m->base, 0, PW::MEM_RELEASE);
  std::free(m->readable);
  std::free(m);
}

// --- exports -----------------------------------------------------------------------------------
Ptr MemGetProcAddress(const MemModule* m, CChar8* name) {
  if (!m || !name) return null;
  const Directory& d = m->dirs[DIR_EXPORT];
  if (!d.size || !m->canRead(d.va, 40)) return null;
  const Byte* e = m->base + d.va;
  UInt functions = Read32(e + 20), names = Read32(e + 24), function_table = Read32(e + 28), name_table = Read32(e + 32),
       ordinal_table = Read32(e + 36);
  if (!names || !functions) return null;
  // The name and ordinal tables are part of the export data: inside its
  // directory, which bounds the names walked by the bytes the directory
  // spans, not by the size the image announces.
  const ULong dir_end = ULong(d.va) + d.size;
  auto in_dir = [&](ULong offset, ULong bytes) { return offset >= d.va && offset <= dir_end && bytes <= dir_end - offset; };
  if (!in_dir(name_table, ULong(names) * 4) || !in_dir(ordinal_table, ULong(names) * 2)) return null;
  if (!m->canRead(name_table, ULong(names) * 4) || !m->canRead(ordinal_table, ULong(names) * 2)) return null;
  for (UInt i = 0; i < names; i++) {
    CChar8* exported = m->text(Read32(m->base + name_table + ULong(i) * 4));
    if (!exported || std::strcmp(exported, name)) continue;
    UInt index = Read16(m->base + ordinal_table + ULong(i) * 2);
    if (index >= functions || !m->canRead(function_table + ULong(index) * 4, 4)) return null;
    UInt rva = Read32(m->base + function_table + ULong(index) * 4);
    return rva < m->size ? m->base + rva : null;
  }
  return null;
}

Ptr  MemModuleBase(const MemModule* m) { return m ? m->base : null; }
UInt MemModuleSize(const MemModule* m) { return m ? m->size : 0; }
} // namespace MV
