// A patch folder as a server publishes it, made with the engine's own pak,
// compression and file writers, ready to be served by the test HTTP server.
#pragma once
#include <string>
#include <vector>

#include "file/pak.h"
#include "testing/temp_dir.h"

namespace MV {
struct Secure;
}

namespace MVTest {
struct PatchEntry {
  std::string path;        // the full path in the index, folders joined by "\"
  std::string data;        // none: an empty file, or a folder
  bool        compressed = false;
  bool        folder = false;
  int         year = 2020; // modified on 1 March of the year, 12:00:00 UTC
};

struct PatchSite {
  TempDir     dir;
  std::string root = dir.path() + "/"; // served as the server's folder
  MV::Pak     index;                   // what the published index holds

  // Writes into `folder` (below root): name.index.pak and one file per entry
  // with data below the lower-case name, each enciphered with the cipher when
  // one is given, and with `hashes` the list name.index.sha256.
  void publish(const std::string& folder, const std::string& name, const std::vector<PatchEntry>& entries,
               MV::Secure* cipher = nullptr, bool hashes = false);
  // The index bytes as published (container, enciphered), before compression (the header), and the hash list.
  std::string indexBytes, headerBytes, hashList;

  int         entry(const std::string& path) const; // its index in `index`, -1 when absent
  std::string entryFile(const std::string& folder, const std::string& name, const std::string& path) const;
  void        write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;
};

// The same bytes with the last four changed so that their CRC-32 is `crc`.
std::string WithCrc(std::string bytes, uint32_t crc);
uint32_t    Crc(const std::string& bytes);
} // namespace MVTest
