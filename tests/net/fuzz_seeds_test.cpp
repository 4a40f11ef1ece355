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
#include "file/file_text.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/net_obj.h"
#include "net/version_control_index.h"
#include "net/version_control_protocol.h"
#include "net/version_control_server.h"
#include "net_testing.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "testing/vc_users.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

namespace {
using namespace MV;
using MVTest::Bytes;

// One corpus file: target is the folder under fuzz/corpus/, name the file in it. Random bytes,
// where a seed has them, are a single run that never starts the file, so a keyAt of 0 is free to
// mean none.
struct Seed {
  std::string target, name;
  Bytes       bytes;
  size_t      keyAt = 0; // a random key sits here (not compared), 0: none
  size_t      keyLength = 32;
};

// The byte in front tells the forms of one target apart, such as 0 for a plain pak and 1 for a
// compressed one. It shifts all later offsets by one.
Bytes With(Byte first, const Bytes& rest) {
  Bytes b{first};
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// The version-control commands as peers send them, an index in both of its
// forms, an authorizations file with plain and with hashed passwords, and a
// stored pak plain and compressed.
void VcSeeds(std::vector<Seed>& seeds) {
  typedef VersionControlProtocol VCP;
  // Fixed times, since the current time would change the bytes on each run.
  const DateTime T = MVTest::Date(2011, 3, 7, 9, 5, 41), M = MVTest::Date(2010, 10, 10, 10, 10, 10);
  VersionControl::History h;
  h.flags = VersionControl::History::COMPRESSED;
  h.setUser(u"ann");
  h.time = T;
  h.modifyTime = M;
  Memc<VersionControl::ElementHistoryNode> tree;
  VersionControl::ElementHistoryNode&      dir = tree.New();
  dir.name = u"Ordner";
  dir.history = h;
  VersionControl::ElementHistoryNode& file = dir.children.New();
  file.type = VC_ELM_FILE;
  file.name = u"Bild \u00e4.gfx";
  file.history = h;
  Memc<VersionControl::ElementHistory> elms;
  elms.New() = tree[0];
  Memc<VCP::FileHistory> histories;
  histories.New().name = u"a.txt";
  histories[0].history.New() = h;
  Memb<PakFileData> files;
  // Entry 0 is a.txt; entries 1 and 2 share the name sub/b.txt and differ in type, so each type
  // value from 0 to 2 occurs once.
  for (Int i = 0; i < 3; i++) {
    PakFileData& e = files.New();
    e.name = i ? u"sub/b.txt" : u"a.txt";
    e.type = i;
    e.modifyTime = M;
    e.data.writeMem();
    e.data.put("pak bytes", 9);
  }
  Pak pak;
  pak.create(files, u"unused", PAK_NO_FILE);
  Memc<VCP::PakFileInfo> infos;
  infos.New().name = u"a.txt";
  Memc<Str> names;
  names.New() = u"a.txt";

  MVTest::ConnectionPair pair;
  // Sends one command from the client and keeps the block as the server end received it, with
  // message framing and cipher already taken off; the raw wire bytes would depend on the random
  // keys. Receiving after each send keeps one command per seed.
  auto command = [&](const char* name, const std::function<bool(Connection&)>& send) {
    if (!send(pair.client) || !MVTest::ReceiveBlock(pair.server)) return;
    seeds.push_back({"net_vc_commands", name, MVTest::DataBytes(pair.server)});
  };
  command("version", [](Connection& c) { return VCP::SendVersionCheck(c); });
  command("login", [](Connection& c) { return VCP::SendLogin(c, u"ann", u"secret"); });
  command("list", [&](Connection& c) { return VCP::SendList(c, u"Data", true, elms); });
  command("list_recursive", [&](Connection& c) { return VCP::SendListRecursive(c, u"", true, tree, u"tag"); });
  command("elm_contents", [&](Connection& c) { return VCP::SendElmContents(c, u"Ordner", tree, u"tag"); });
  command("file", [&](Connection& c) {
    File data;
    data.writeMem();
    data.put("file bytes", 10);
    data.pos(0);
    return VCP::SendFile(c, u"dir/f.txt", data, true, false, M, u"tag", true);
  });
  command("file_version_request", [&](Connection& c) { return VCP::SendFileVersionRequest(c, u"f", T, u"t"); });
  command("history_files_request", [&](Connection& c) { return VCP::SendHistoryFilesRequest(c, names); });
  command("history_files", [&](Connection& c) { return VCP::SendHistoryFiles(c, histories); });
  command("create_dir", [&](Connection& c) { return VCP::SendCreateDir(c, u"d", &T); });
  command("remove_file", [&](Connection& c) { return VCP::SendRemoveFile(c, u"f", &T, true); });
  command("pak_list", [&](Connection& c) { return VCP::SendPakList(c, u"p.pak", u"", true, infos); });
  command("pak_header", [&](Connection& c) { return VCP::SendPakHeader(c, u"p.pak", true, M, pak); });
  command("pak_files_request", [&](Connection& c) { return VCP::SendPakFilesRequest(c, u"p.pak", names); });
  command("pak_files", [&](Connection& c) { return VCP::SendPakFiles(c, u"p.pak", files, true); });

  MVTest::TempDir dir_files;
  Str             folder = Str(dir_files.path().c_str());
  Memc<VersionControl::History> records;
  records.New() = h;
  records.New() = h;
  records[1].flags = VersionControl::History::REMOVED;
  VcWriteIndex(folder, records);
  seeds.push_back({"net_vc_index", "form_1", Bytes(0)});
  std::string index = MVTest::ReadFile(dir_files.file("index"));
  seeds.back().bytes.assign(index.begin(), index.end());
  // Put together by hand, as VcWriteIndex gave form_1 above: five head bytes and one record cut
  // from 68 to 56 bytes, 61 in all.
  Bytes form0 = {0, 1, 0, 0, 0};
  Byte  record[68];
  h.save(record);
  form0.insert(form0.end(), record, record + 56); // the older record: no modify time
  seeds.push_back({"net_vc_index", "form_0", form0});

  // Users: as an older file holds them, and as the server writes them.
  {
    FileText t;
    t.writeMem(UTF_16);
    MVTest::PutVcUsers(t, {{u"ann", u"secret"}});
    seeds.push_back({"net_vc_users", "plain", MVTest::Written(t.file)});
    // The server loads the same bytes that the plain seed holds and saves them again, which turns
    // the plain password into a hashed one with a random salt.
    VersionControlServer server;
    std::string          plain = dir_files.file("plain.txt"), saved = dir_files.file("saved.txt");
    std::string          text(seeds.back().bytes.begin(), seeds.back().bytes.end());
    MVTest::WriteFile(plain, text);
    server.authorizationsLoad(Str(plain.c_str()));
    server.authorizationsSave(Str(saved.c_str()));
    std::string b = MVTest::ReadFile(saved);
    // The salt and the digest after the last "$" of the parameters vary.
    std::u16string u(b.size() / 2, u'\0');
    std::memcpy(u.data(), b.data(), u.size() * 2);
    size_t params = u.find(u"$argon2id$");
    // Goes from the $argon2id$ mark to p= and then just past the next $, where the salt starts.
    // Without the mark the result is 0, which as keyAt means that the whole file is compared.
    size_t salt = params == std::u16string::npos ? 0 : u.find(u'$', u.find(u"p=", params)) + 1;
    size_t end = u.find(u'"', salt);
    // UTF-16 units become bytes by doubling: a salt from unit 40 with the closing quote at 106
    // gives keyAt 80 and keyLength 132. The run covers the salt, the $ after it and the digest.
    seeds.push_back({"net_vc_users", "hashed", Bytes(b.begin(), b.end()), salt * 2, (end - salt) * 2});
  }

  // A stored pak, plain and as a compression container.
  {
    std::string name = dir_files.file("stored.pak");
    PakCreate(files, Str(name.c_str()));
    std::string bytes = MVTest::ReadFile(name);
    seeds.push_back({"net_vc_stored_pak", "plain", With(0, Bytes(bytes.begin(), bytes.end()))});
    File src, packed;
    src.readMem(bytes.data(), UInt(bytes.size()));
    packed.writeMem();
    Compress(src, packed, COMPRESS_ZLIB, 9, false);
    seeds.push_back({"net_vc_stored_pak", "compressed", With(1, MVTest::Written(packed))});
  }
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
    // The key starts at 11: one byte from With, one of length, one of kind, four of magic and four
    // of version. Its 32 bytes are the default keyLength.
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
    // Takes in the peer's handshake; until then the connection is not connected and lacks the keys
    // for the messages below.
    conn.receive(5000);
    conn.dataFull("full data", 9);
    // This stream is finished with all 6 announced bytes, the next is aborted after 1 of 100, so
    // both endings occur.
    conn.dataStreamStart(6);
    conn.dataStreamContinue("str", 3);
    conn.dataStreamContinue("eam", 3);
    conn.dataStreamFinished();
    conn.dataStreamStart(100);
    conn.dataStreamContinue("x", 1);
    conn.dataStreamAbort();
    // With 300 bytes the length no longer fits in one byte, so the seed also has a longer prefix.
    Bytes big(300, 'b');
    conn.dataFull(big.data(), 300);
    // Taken before bye, whose message has no payload and so adds just a length and a kind byte: n
    // + 2. The read deciphers, because the keys are new on each run.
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
    // The library holds worlds/a but not worlds/other, so the loop gives both a key written as a
    // reference and one written inline.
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
  VcSeeds(seeds);
  return seeds;
}

TEST(FuzzSeeds, AreWhatTheWritersMakeToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  // The variable's value is the root folder and not just a switch: fuzz/corpus/ is made below it.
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
    // A different size ends the test here, because the copy below uses the same offsets in both
    // strings.
    ASSERT_EQ(stored.size(), bytes.size()) << path;
    if (s.keyAt) {
      // Puts the new random bytes into the stored copy, so that only the rest is compared; in the
      // handshake seed bytes 11 to 42 drop out.
      for (size_t i = 0; i < s.keyLength; i++) stored[s.keyAt + i] = bytes[s.keyAt + i];
    }
    EXPECT_EQ(stored, bytes) << path;
  }
}
} // namespace
