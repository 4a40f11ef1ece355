// Builds small synthetic 32-bit PE images (i386) for the in-memory loader:
// a code section, a data section with 32-bit words to relocate, generated
// import, export and relocation sections and an uninitialised section, at
// fixed addresses. The layout is described by PeImageLayout so that tests
// can corrupt chosen fields.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MVTest {
struct PeImport {
  std::string              dll;
  std::vector<std::string> names;    // imported by name
  std::vector<uint16_t>    ordinals; // imported by ordinal
};

struct PeExport {
  std::string name;
  uint32_t    rva;
};

struct PeRecipe {
  uint32_t              imageBase = 0x20000000;
  uint32_t              entry = 0; // RVA of the entry point; 0: none
  std::vector<uint8_t>  code{0x90, 0x90, 0xC3};
  std::vector<uint32_t> data;            // words of the data section
  std::vector<uint32_t> relocatedWords;  // indexes into `data` that hold addresses
  std::vector<PeImport> imports;
  std::vector<PeExport> exports;         // in name-table order (a name may repeat)
  bool                  paddingRelocs = true; // a type-0 entry ends each block, as linkers write
  uint32_t              codeFlags = 0x60000020;  // code, execute, read
  uint32_t              dataFlags = 0xC0000040;  // initialised data, read, write
  uint32_t              bssSize = 0x100;          // SizeOfUninitializedData
};

// Where the builder puts things (file offsets and RVAs).
struct PeImageLayout {
  static constexpr uint32_t PE = 0x40;               // e_lfanew
  static constexpr uint32_t OPT = PE + 24;           // optional header
  static constexpr uint32_t SECTIONS = OPT + 224;    // section table
  static constexpr uint32_t HEADERS = 0x200;         // SizeOfHeaders
  static constexpr uint32_t FILE_ALIGN = 0x200;
  static constexpr uint32_t TEXT = 0x1000, DATA = 0x2000, IDATA = 0x3000, EDATA = 0x4000, RELOC = 0x5000, BSS = 0x6000;
  static constexpr uint32_t IMAGE_SIZE = 0x7000;
  static constexpr int      SECTION_COUNT = 6;
  // File offset of section i's header and its fields.
  static constexpr uint32_t Section(int i) { return SECTIONS + uint32_t(i) * 40; }
};

class PeImageBuilder {
 public:
  static std::vector<uint8_t> Build(const PeRecipe& recipe) {
    using L = PeImageLayout;
    struct Sec {
      const char*          name;
      uint32_t             va;
      std::vector<uint8_t> raw;
      uint32_t             flags;
    };
    std::vector<uint8_t> text = recipe.code, data(recipe.data.size() * 4), idata, edata, reloc;
    for (size_t i = 0; i < recipe.data.size(); i++) Put32(data, i * 4, recipe.data[i]);

    // Imports: descriptors (one per library and a zero one), then per library
    // its lookup table and address table, then the hint/name entries and names.
    size_t desc_bytes = (recipe.imports.size() + 1) * 20;
    idata.assign(desc_bytes, 0);
    for (size_t d = 0; d < recipe.imports.size(); d++) {
      const PeImport& imp = recipe.imports[d];
      size_t count = imp.names.size() + imp.ordinals.size();
      uint32_t lookup = uint32_t(L::IDATA + idata.size());
      idata.resize(idata.size() + (count + 1) * 4);
      uint32_t address = uint32_t(L::IDATA + idata.size());
      idata.resize(idata.size() + (count + 1) * 4);
      std::vector<uint32_t> entries;
      for (const std::string& n : imp.names) {
        uint32_t at = uint32_t(L::IDATA + idata.size());
        idata.push_back(0);
        idata.push_back(0); // hint
        idata.insert(idata.end(), n.begin(), n.end());
        idata.push_back(0);
        if (idata.size() & 1) idata.push_back(0);
        entries.push_back(at);
      }
      for (uint16_t o : imp.ordinals) entries.push_back(0x80000000u | o);
      for (size_t k = 0; k < entries.size(); k++) {
        Put32(idata, lookup - L::IDATA + k * 4, entries[k]);
        Put32(idata, address - L::IDATA + k * 4, entries[k]);
      }
      uint32_t name = uint32_t(L::IDATA + idata.size());
      idata.insert(idata.end(), imp.dll.begin(), imp.dll.end());
      idata.push_back(0);
      Put32(idata, d * 20 + 0, lookup);
      Put32(idata, d * 20 + 12, name);
      Put32(idata, d * 20 + 16, address);
    }

    // Exports: the directory, the function table (one function per name,
    // in order), the name table, the ordinal table, the names.
    if (!recipe.exports.empty()) {
      size_t n = recipe.exports.size();
      edata.assign(40 + n * 4 + n * 4 + n * 2, 0);
      uint32_t functions = L::EDATA + 40, names = uint32_t(functions + n * 4), ordinals = uint32_t(names + n * 4);
      Put32(edata, 16, 1);            // ordinal base
      Put32(edata, 20, uint32_t(n));  // functions
      Put32(edata, 24, uint32_t(n));  // names
      Put32(edata, 28, functions);
      Put32(edata, 32, names);
      Put32(edata, 36, ordinals);
      for (size_t i = 0; i < n; i++) {
        Put32(edata, functions - L::EDATA + i * 4, recipe.exports[i].rva);
        uint32_t at = uint32_t(L::EDATA + edata.size());
        edata.insert(edata.end(), recipe.exports[i].name.begin(), recipe.exports[i].name.end());
        edata.push_back(0);
        Put32(edata, names - L::EDATA + i * 4, at);
        Put16(edata, ordinals - L::EDATA + i * 2, uint16_t(i));
      }
    }

    // Relocations: one block for the data page.
    if (!recipe.relocatedWords.empty()) {
      size_t entries = recipe.relocatedWords.size() + (recipe.paddingRelocs ? 1 : 0);
      if (entries & 1) entries++; // blocks are 32-bit aligned
      reloc.assign(8 + entries * 2, 0);
      Put32(reloc, 0, L::DATA);
      Put32(reloc, 4, uint32_t(reloc.size()));
      for (size_t i = 0; i < recipe.relocatedWords.size(); i++)
        Put16(reloc, 8 + i * 2, uint16_t(0x3000 | (recipe.relocatedWords[i] * 4)));
    }

    std::vector<Sec> secs = {{".text", L::TEXT, text, recipe.codeFlags},
                             {".data", L::DATA, data, recipe.dataFlags},
                             {".idata", L::IDATA, idata, 0xC0000040},
                             {".edata", L::EDATA, edata, 0x40000040},
                             {".reloc", L::RELOC, reloc, 0x42000040}, // discardable
                             {".bss", L::BSS, {}, 0xC0000080}};

    std::vector<uint8_t> out(L::HEADERS + L::PE, 0);
    uint32_t raw = uint32_t(Align(out.size(), L::FILE_ALIGN));
    out.resize(raw, 0);
    std::vector<uint32_t> raw_at(secs.size()), raw_size(secs.size());
    for (size_t i = 0; i < secs.size(); i++) {
      raw_size[i] = uint32_t(Align(secs[i].raw.size(), L::FILE_ALIGN));
      raw_at[i] = raw_size[i] ? uint32_t(out.size()) : 0;
      out.insert(out.end(), secs[i].raw.begin(), secs[i].raw.end());
      out.resize(out.size() + (raw_size[i] - secs[i].raw.size()), 0);
    }

    // DOS header, PE signature, file header.
    Put16(out, 0, 0x5A4D);
    Put32(out, 60, L::PE);
    Put32(out, L::PE, 0x00004550);
    Put16(out, L::PE + 4, 0x014C);
    Put16(out, L::PE + 6, uint16_t(secs.size()));
    Put16(out, L::PE + 20, 224);
    Put16(out, L::PE + 22, 0x2102); // executable, 32-bit, DLL
    // Optional header.
    uint32_t o = L::OPT;
    Put16(out, o + 0, 0x10B);
    Put32(out, o + 4, raw_size[0]);
    Put32(out, o + 8, raw_size[1] + raw_size[2] + raw_size[3]);
    Put32(out, o + 12, recipe.bssSize);
    Put32(out, o + 16, recipe.entry);
    Put32(out, o + 20, L::TEXT);
    Put32(out, o + 24, L::DATA);
    Put32(out, o + 28, recipe.imageBase);
    Put32(out, o + 32, 0x1000);
    Put32(out, o + 36, L::FILE_ALIGN);
    Put16(out, o + 40, 5);
    Put16(out, o + 48, 5);
    Put32(out, o + 56, L::IMAGE_SIZE);
    Put32(out, o + 60, L::HEADERS);
    Put16(out, o + 68, 2);
    Put32(out, o + 92, 16);
    if (!edata.empty()) SetDir(out, 0, L::EDATA, uint32_t(edata.size()));
    if (!recipe.imports.empty()) SetDir(out, 1, L::IDATA, uint32_t(desc_bytes));
    if (!reloc.empty()) SetDir(out, 5, L::RELOC, uint32_t(reloc.size()));
    // Section table.
    for (size_t i = 0; i < secs.size(); i++) {
      uint32_t s = L::Section(int(i));
      std::memcpy(out.data() + s, secs[i].name, std::strlen(secs[i].name));
      Put32(out, s + 8, 0x1000);
      Put32(out, s + 12, secs[i].va);
      Put32(out, s + 16, raw_size[i]);
      Put32(out, s + 20, raw_at[i]);
      Put32(out, s + 36, secs[i].flags);
    }
    return out;
  }

  static void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  }
  static void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
  }
  static uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  }
  // File offset of data directory i's RVA (its size follows).
  static constexpr uint32_t Dir(int i) { return PeImageLayout::OPT + 96 + uint32_t(i) * 8; }

 private:
  static size_t Align(size_t v, size_t a) { return (v + a - 1) / a * a; }
  static void SetDir(std::vector<uint8_t>& b, int i, uint32_t rva, uint32_t size) {
    Put32(b, Dir(i), rva);
    Put32(b, Dir(i) + 4, size);
  }
};
} // namespace MVTest
