// Shared by the version-control tests: the program-wide set-up (a private
// Trash, the cheapest password hashes), a repository in a fresh folder on
// the manual clock, and a client that speaks the commands to a server.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/date_time.h"
#include "net/connection.h"
#include "net/version_control_protocol.h"
#include "net_testing.h"
#include "testing/temp_dir.h"

namespace MV {
struct VersionControlServer;
}

namespace MVTest {
// The folder that XDG_DATA_HOME names for this program (its Trash is below).
const std::string& VcDataHome();

// The manual clock at a fixed UTC time, restored to the real one after.
struct VcClock {
  explicit VcClock(MV::I64 unix_seconds = 1300000000); // 2011-03-13 07:06:40 UTC
  ~VcClock();
  static void Advance(MV::I64 ms);
};

// A file of the repository's disk layout, joined under `root`.
std::string VcDiskPath(const std::string& root, const std::string& rel);

// Everything below `folder`, as "relative/name" lines, sorted.
std::string VcTreeListing(const std::string& folder);

// A client of a server on the loopback address.
struct VcClient {
  MV::Connection c;

  bool connect(MV::VersionControlServer& server);
  // Command 0 with `version`, then its reply.
  bool version(MV::UInt v = MV::VC_PROTOCOL_VERSION);
  // Command 1, then the level of its reply (-999 when none came).
  MV::Int login(const MV::Str& user, const MV::Str& password);
  // Connect, version 3, login; true when the level is not 0.
  bool open(MV::VersionControlServer& server, const MV::Str& user, const MV::Str& password);
  // The next block, its command byte read; false when none came in time.
  bool reply(MV::Byte& command, double seconds = 10);
  bool reply(MV::VC_COMMAND expected, double seconds = 10);
  // The server closed the connection (within seconds), sending nothing more.
  bool dropped(double seconds = 10);
  // Raw bytes as one full message.
  bool sendRaw(const Bytes& message);
};
} // namespace MVTest
