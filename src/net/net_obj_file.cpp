// The object's record "NOBJ" and its compressed form. Every length is checked
// against what the file holds before anything is taken, so a record that is
// cut short or lies about a length changes nothing.
#include "base/str_library.h"
#include "file/file.h"
#include "net/net_obj.h"

namespace MV::Net {
namespace {
const Byte TAG[4] = {'N', 'O', 'B', 'J'};
const UInt VERSION = 0;

// A File string whose characters are all there.
Bool StrFits(File& f) {
  if (f.left() < 4) return false;
  I64  start = f.pos();
  UInt count = f.getUInt();
  f.pos(start);
  I64 chars = count & 0x7FFFFFFFu, bytes = (count & 0x80000000u) ? chars * 2 : chars;
  return f.left() - 4 >= bytes;
}

Bool ReadStr(File& f, Str& s) {
  if (!StrFits(f)) return false;
  f.getStr(s);
  return true;
}

// A reference written by StrLibrary::putStr/putPath, whose inline text (for
// a string the library does not hold) is all there.
Bool ReadStr(File& f, const StrLibrary& library, Str& s) {
  Int elms = library.elms();
  Int width = elms < 256 ? 1 : elms <= 0xFFFF ? 2 : elms > 0xFFFFFF ? 4 : 3;
  if (f.left() < width) return false;
  I64  start = f.pos();
  UInt ref = 0;
  f.get(&ref, width);
  Bool ok = ref < UInt(elms) || StrFits(f);
  f.pos(start);
  if (ok) library.getStr(f, s);
  return ok;
}
} // namespace

Str Obj::_worldKey() const {
  if (!_world) return Str();
  if (CChar* key = Worlds.name(_world)) return key;
  return _world->worldDir(); // a world made outside the cache: its folder loads it
}

// The world named by a record. A name the cache cannot give fails instead of
// ending the program: the record may come from anywhere.
Bool Obj::_takeWorld(const Str& key, World*& world) const {
  world = key.is() ? Worlds.get(key) : null;
  return world || !key.is();
}

void Obj::_setLoaded(World* world, const Vec& p) {
  if (world != _world && _area) leaveGame(); // its area belongs to the other world
  _world = world;
  _pos = p;
  if (_area) _placeChanged(); // still listed where it was, at its new place
}

Bool Obj::save(File& f) const {
  f.put(TAG, 4);
  f.cmpUIntV(VERSION);
  f.putStr(_worldKey());
  f.put(&_pos, 12);
  return f.writeOK();
}

Bool Obj::load(File& f) {
  if (f.decUIntV() != TAG[0]) return false;
  if (f.left() < 4) return false;
  f.skip(4); // the rest of the tag and the version
  Str key;
  if (!ReadStr(f, key) || f.left() < 12) return false;
  World* world;
  if (!_takeWorld(key, world)) return false;
  Vec p;
  f.get(&p, 12);
  _setLoaded(world, p);
  return true;
}

Bool Obj::compress(File& f, const StrLibrary* library) const {
  if (library) library->putPath(f, _worldKey());
  else f.putStr(_worldKey());
  f.put(&_pos, 12);
  return f.writeOK();
}

Bool Obj::decompress(File& f, const StrLibrary* library) {
  Str key;
  if (!(library ? ReadStr(f, *library, key) : ReadStr(f, key)) || f.left() < 12) return false;
  World* world;
  if (!_takeWorld(key, world)) return false;
  Vec p;
  f.get(&p, 12);
  _setLoaded(world, p);
  return true;
}
} // namespace MV::Net
