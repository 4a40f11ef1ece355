// The seed corpora of the network fuzz targets are made by the project's own
// writers. This test makes them again and compares them with the files in
// fuzz/corpus/, so a change of a wire or file form shows here; with
// MV_WRITE_FUZZ_CORPUS set it writes them instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/memc.h"
#include "base/str_library.h"
#include "file/file.h"
#include "net/connection.h"
#include "net/net_obj.h"
#include "net_testing.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

namespace {
using namespace MV;
using MVTest::Bytes;

struct Seed {
  std::string target, name;
  Bytes       bytes;
  size_t      keyAt = 0; // a random 32-byte key sits here (not compared), 0: none
};

Bytes With(Byte first, const Bytes& rest) {
  Bytes b{first};
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  // A connection's own handshake, as a peer would send it.
  {
    Socket listener;
    MVTest::Listen(listener);
    Connection      conn;
    MVTest::RawPeer peer;
    peer.connect(listener, conn);
    Bytes hello = MVTest::Handshake(1, peer.theirKey);
    seeds.push_back({"net_connection_messages", "handshake", With(0, hello), 11});
  }
  // Every kind of message, in the clear, as a connection writes them.
  {
    Socket listener;
    MVTest::Listen(listener);
    Connection      conn;
    MVTest::RawPeer peer;
    peer.connect(listener, conn);
    peer.handshake();
    conn.receive(5000);
    conn.dataFull("full data", 9);
    conn.dataStreamStart(6);
    conn.dataStreamContinue("str", 3);
    conn.dataStreamContinue("eam", 3);
    conn.dataStreamFinished();
    conn.dataStreamStart(100);
    conn.dataStreamContinue("x", 1);
    conn.dataStreamAbort();
    Bytes big(300, 'b');
    conn.dataFull(big.data(), 300);
    Int n = conn.sent();
    conn.bye();
    seeds.push_back({"net_connection_messages", "messages", With(1, peer.read(n + 2, true))});
  }
  seeds.push_back({"net_fast_connection_datagram", "plain", With(0, {'d', 'a', 't', 'a', 'g', 'r', 'a', 'm'})});
  seeds.push_back({"net_fast_connection_datagram", "ciphered", With(1, Bytes(100, 0x5A))});
  // The object's record and compressed forms.
  {
    Memc<Str> names;
    names.New() = u"worlds/a";
    names.New() = u"worlds/b";
    StrLibrary lib(names, false);
    Net::Obj   obj;
    for (CChar* world : {u"worlds/a", u"worlds/other"}) {
      obj.setWorld(Net::Worlds.get(world), Vec(1.5f, -2, 300));
      std::string tag = world[7] == u'a' ? "a" : "other";
      File        f;
      f.writeMem();
      obj.save(f);
      seeds.push_back({"net_obj_record", "record_" + tag, With(0, MVTest::Written(f))});
      f.reset();
      obj.compress(f, null);
      seeds.push_back({"net_obj_record", "compressed_" + tag, With(1, MVTest::Written(f))});
      f.reset();
      obj.compress(f, &lib);
      seeds.push_back({"net_obj_record", "library_" + tag, With(2, MVTest::Written(f))});
    }
  }
  return seeds;
}

TEST(FuzzSeeds, AreWhatTheWritersMakeToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const Seed& s : Seeds()) {
    std::string path = root + "/fuzz/corpus/" + s.target + "/" + s.name;
    std::string bytes(s.bytes.begin(), s.bytes.end());
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + root + "/fuzz/corpus/" + s.target).c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, bytes));
      continue;
    }
    std::string stored = MVTest::ReadFile(path);
    ASSERT_EQ(stored.size(), bytes.size()) << path;
    if (s.keyAt) {
      for (size_t i = 0; i < 32; i++) stored[s.keyAt + i] = bytes[s.keyAt + i];
    }
    EXPECT_EQ(stored, bytes) << path;
  }
}
} // namespace
