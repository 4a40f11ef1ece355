// PakSet: several mounted paks presented as one tree. A path is looked up
// once in a merged table; later paks override files of earlier ones, a
// removed marker of a later pak hides the entry (and everything below it) of
// earlier ones, and folders present in several paks show the union of their
// contents. The global Paks is consulted by every open by name (File::read)
// before the disk.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"
#include "base/meml.h"
#include "file/pak.h"

namespace MV {
// One entry of the merged table.
struct PaksFile {
  const Pak*     pak = null;  // the last mounted pak that has the entry
  const PakFile* file = null; // the entry inside that pak
  Int            childrenOffset = 0, childrenNum = 0; // in the merged table

  Str fullName() const { return pak->fullName(*file); }
};

struct PakSet {
  PakSet() = default;
  // Leaves an empty set behind, so that a late lookup during shut-down finds nothing.
  ~PakSet() { del(); }
  PakSet(const PakSet&) = delete;
  PakSet& operator=(const PakSet&) = delete;

  // Loads the pak (Pak::load, which may find it inside an already mounted
  // pak) outside the lock and appends it under the lock; with auto_rebuild
  // the merged table is rebuilt. A pak that fails to load leaves the set as
  // it was.
  Bool    addTry(const Str& name, Secure* cipher = null, Bool auto_rebuild = true);
  PakSet& add(const Str& name, Secure* cipher = null, Bool auto_rebuild = true); // "Can't load pak \"name\""
  // The memory stays the caller's and must outlive the set.
  Bool    addMemTry(CPtr data, Int size, Secure* cipher = null, Bool auto_rebuild = true);
  PakSet& addMem(CPtr data, Int size, Secure* cipher = null, Bool auto_rebuild = true); // "Can't load pak from memory"
  // Merges the tables of all mounted paks, under the lock.
  PakSet& rebuild();

  // The merged entry at the path, or null; names are data names (DataName:
  // "../data/x" under the data path "data" is "x"). Takes no lock: callers that may
  // race an add hold lock() and copy the pak and file pointers before
  // letting go (entries live only until the next rebuild).
  const PaksFile* find(CChar* path) const;

  Int             rootFiles() const { return _rootCount; }
  Int             files() const { return _table.elms(); }
  const PaksFile& file(Int i) const { return _table[i]; } // no range check
  const PaksFile* file() const { return _table.data(); }
  Str             fullName(Int i) const; // empty outside 0 .. files()-1
  Int             paks() const { return _paks.elms(); }

  // Empties the table and destroys the paks; takes no lock and must not
  // overlap other use of the set.
  PakSet& del();

  const CritSect& lock() const { return _lock; }

 private:
  Int            _rootCount = 0;
  CritSect       _lock;
  Meml<Pak>      _paks; // in mounting order; a pak never moves
  Memc<PaksFile> _table;

  Bool _append(Pak& loaded, Bool auto_rebuild);
};

inline Int Elms(const PakSet& paks) { return paks.files(); }

// The engine's set, consulted by every open by name.
extern PakSet Paks;

// Mounts every "PAK" resource of the executable into Paks with the cipher
// App.paksSecure. A resource that fails to mount ends the program with
// "Can't load pak from memory"; one without data with "Can't load resource
// data from exe".
void AddExeResourcePaks();
} // namespace MV
