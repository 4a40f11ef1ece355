// The byte forms shared by the repository's index and the version-control
// commands: a checked reader for bytes from outside (a peer's message, a
// stored index), and the writers of the records that both carry.
#pragma once
#include "file/file.h"
#include "net/version_control.h"

namespace MV {
// Every field is held against the bytes left before it is taken, and every
// count against the smallest size of what it counts before anything is
// allocated. The first failure sticks: later reads give zeros and empty
// texts, and ok() stays false.
struct VcReader {
  explicit VcReader(File& f) : _f(f) {}

  Bool ok() const { return _ok; }
  Bool fail() { return _ok = false; }
  I64  left() const { return _f.left(); }
  // n more bytes are there.
  Bool need(I64 n);
  // 0 <= n and n items of at least min_bytes each fit in what is left.
  Bool count(Int n, Int min_bytes);

  Byte byte();
  Bool boolean(); // 0 or 1; any other byte fails
  Int  i32();
  UInt u32();
  UInt uintV(); // File::cmpUIntV's form, at most 5 bytes
  Int  intV();  // File::cmpIntV's form
  void str(Str& s); // File::putStr's form: the length must fit, UTF-16 units whole
  Str  str() { Str s; str(s); return s; }
  Bool bytes(Ptr dest, Int n);
  // DateTime::save's 9 bytes, stored as read (range checks belong to the user).
  void time(DateTime& t);
  void history(VersionControl::History& h);

 private:
  File& _f;
  Bool  _ok = true;
};

// The wire forms of the listings (see version_control_protocol.h).
void VcPutElementHistory(File& f, const VersionControl::ElementHistory& e);
void VcPutNode(File& f, const VersionControl::ElementHistoryNode& n);
Bool VcGetElementHistory(VcReader& r, VersionControl::ElementHistory& e);
// Nodes nest at most `depth` levels below this one.
Bool VcGetNode(VcReader& r, VersionControl::ElementHistoryNode& n, Int depth);

// The smallest records on the wire, for holding counts against what is left:
// an ElementHistory (type, an empty name, flags, user, two times, a one-byte
// size) and a node (one more byte for its child count).
constexpr Int VC_ELEMENT_HISTORY_MIN = 1 + 4 + 1 + 40 + 9 + 9 + 1;
constexpr Int VC_NODE_MIN = VC_ELEMENT_HISTORY_MIN + 1;

// Deeper trees than this cannot exist on disk (a path of 4,096 bytes holds
// at most 1,024 components of "D-x/"), so a message holding one is refused
// before its nesting could exhaust a thread's stack.
constexpr Int VC_TREE_DEPTH_MAX = 1024;
} // namespace MV
