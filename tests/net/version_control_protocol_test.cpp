// The version-control commands: every command through a loopback
// connection and back, their exact bytes where peers depend on them, and
// messages cut short or lying about their counts and lengths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "net/version_control_protocol.h"
#include "net/version_control_wire.h"
#include "net_testing.h"
#include "testing/date.h"

namespace {
using namespace MV;
using MVTest::Bytes;
using MVTest::Date;
typedef VersionControlProtocol VCP;
typedef VersionControl::History          History;
typedef VersionControl::ElementHistory   ElementHistory;
typedef VersionControl::ElementHistoryNode Node;

History VcWireRecord(Byte flags, CChar* user, const DateTime& t, const DateTime& m) {
  History h;
  h.flags = flags;
  h.setUser(user);
  h.time = t;
  h.modifyTime = m;
  return h;
}

// Two folders, a file in each, one of them a removal.
void VcWireTree(Memc<Node>& nodes) {
  nodes.clear();
  Node& a = nodes.New();
  a.type = VC_ELM_DIR;
  a.name = u"Ordner";
  a.history = VcWireRecord(0, u"ann", Date(2011, 1, 2, 3, 4, 5), Date(2011, 1, 2, 3, 4, 5));
  Node& f = a.children.New();
  f.type = VC_ELM_FILE;
  f.name = u"Bild \u00e4.gfx";
  f.history = VcWireRecord(History::COMPRESSED, u"bob", Date(2011, 2, 3), Date(2010, 12, 1));
  f.size = 12345;
  Node& b = nodes.New();
  b.type = VC_ELM_DIR;
  b.name = u"b";
  b.history = VcWireRecord(History::REMOVED, u"cy", Date(2012, 1, 1), Date(2012, 1, 1));
  Node& g = b.children.New();
  g.type = VC_ELM_FILE;
  // g gets no history or size, so the comparison after a round trip also covers a record left as
  // it was constructed.
  g.name = u"g";
}

void VcWireExpectSame(const ElementHistory& a, const ElementHistory& b) {
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(Compare(a.name(), b.name(), true), 0);
  EXPECT_EQ(a.history.flags, b.history.flags);
  EXPECT_EQ(a.history.userName(), b.history.userName());
  EXPECT_EQ(a.history.time, b.history.time);
  EXPECT_EQ(a.history.modifyTime, b.history.modifyTime);
  EXPECT_EQ(a.size, b.size);
}

// Walks both trees in step, a node's own fields before its children. The count is asserted first
// because b[i] is read for each i below a.elms(); a mismatch leaves just this call, and the levels
// above go on comparing.
void VcWireExpectSame(const Memc<Node>& a, const Memc<Node>& b) {
  ASSERT_EQ(a.elms(), b.elms());
  for (Int i = 0; i < a.elms(); i++) {
    VcWireExpectSame(static_cast<const ElementHistory&>(a[i]), static_cast<const ElementHistory&>(b[i]));
    VcWireExpectSame(a[i].children, b[i].children);
  }
}

// One command: how it is sent, how it is read back into the case's own
// outputs, and what those must then hold. The last `tail` bytes of the
// message may be cut without making it malformed (a file's data).
struct VcWireCase {
  const char*                      name;
  VC_COMMAND                       command;
  // Both get a connection: `send` the client's end, `recv` one whose data stands just past the
  // command byte. The tests take that byte off first, since the Recv operations start at the body.
  std::function<bool(Connection&)> send, recv;
  std::function<void()>            check;
  // The cut test stops where n + tail reaches the message size, so 0 means that even the last byte
  // must be there.
  int                              tail = 0;
};

// What the cases send and what they read back.
struct VcWireData {
  // One set of outputs serves all the cases of a run, so `check` has to run before the next `recv`
  // writes over them. A value left by an earlier case could also pass for one that was read, which
  // some cases below guard against.
  Str            s1, s2, s3;
  Bool           b1 = false, b2 = false, b3 = false;
  Int            i1 = 0;
  UInt           u1 = 0;
  DateTime       t1, t2;
  Memc<Str>      list;
  Memc<ElementHistory> elms;
  Memc<Node>     nodes, sentNodes;
  Memc<VCP::FileHistory> histories;
  Memc<VCP::PakFileInfo> infos;
  Memb<PakFileData> pakFiles;
  Pak            pak, sentPak;
  File           file;
};

// The cases hold references to `d`, so it must outlive the returned vector. T and M are locals of
// this function and are captured by value; a reference to them would dangle once it returns.
std::vector<VcWireCase> VcWireCases(VcWireData& d) {
  const DateTime T = Date(2011, 3, 7, 9, 5, 41), M = Date(2010, 10, 10, 10, 10, 10);
  VcWireTree(d.sentNodes);
  std::vector<VcWireCase> c;
  c.push_back({"version check", VC_VERSION, [](Connection& x) { return VCP::SendVersionCheck(x); },
               [&d](Connection& x) { return VCP::RecvVersionCheck(x, d.u1); }, [&d] { EXPECT_EQ(d.u1, 3u); }});
  c.push_back({"version reply", VC_VERSION, [](Connection& x) { return VCP::SendVersionReply(x, true); },
               [&d](Connection& x) { return VCP::RecvVersionReply(x, d.b1); }, [&d] { EXPECT_TRUE(d.b1); }});
  c.push_back({"login", VC_LOGIN, [](Connection& x) { return VCP::SendLogin(x, u"Ann", u"p\u00e4ss w\u00f6rd"); },
               [&d](Connection& x) { return VCP::RecvLogin(x, d.s1, d.s2); },
               [&d] {
                 EXPECT_EQ(Compare(d.s1(), u"Ann", true), 0);
                 EXPECT_EQ(Compare(d.s2(), u"p\u00e4ss w\u00f6rd", true), 0);
               }});
  c.push_back({"authorization", VC_AUTHORIZATION, [](Connection& x) { return VCP::SendAuthorization(x, -1); },
               [&d](Connection& x) { return VCP::RecvAuthorization(x, d.i1); }, [&d] { EXPECT_EQ(d.i1, -1); }});
  c.push_back({"list request", VC_LIST_REQUEST, [](Connection& x) { return VCP::SendListRequest(x, u"Data/Images"); },
               [&d](Connection& x) { return VCP::RecvListRequest(x, d.s1); },
               [&d] { EXPECT_EQ(d.s1, Str(u"Data/Images")); }});
  c.push_back({"list", VC_LIST,
               [&d](Connection& x) {
                 Memc<ElementHistory> e;
                 // Assigning a Node to an ElementHistory copies just that part of it, so the flat
                 // list carries the 2 folders and not the 2 files inside them.
                 for (Int i = 0; i < d.sentNodes.elms(); i++) e.New() = d.sentNodes[i];
                 return VCP::SendList(x, u"Data", true, e);
               },
               [&d](Connection& x) { return VCP::RecvList(x, d.s1, d.b1, d.elms); },
               [&d] {
                 EXPECT_EQ(d.s1, Str(u"Data"));
                 EXPECT_TRUE(d.b1);
                 ASSERT_EQ(d.elms.elms(), 2);
                 VcWireExpectSame(d.elms[0], d.sentNodes[0]);
                 VcWireExpectSame(d.elms[1], d.sentNodes[1]);
               }});
  c.push_back({"list recursive request", VC_LIST_RECURSIVE_REQUEST,
               [](Connection& x) { return VCP::SendListRecursiveRequest(x, u"a", u"tag 1"); },
               [&d](Connection& x) { return VCP::RecvListRecursiveRequest(x, d.s1, d.s2); },
               [&d] { EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"a|tag 1")); }});
  c.push_back({"list recursive", VC_LIST_RECURSIVE,
               [&d](Connection& x) { return VCP::SendListRecursive(x, u"a", true, d.sentNodes, u"tag 2"); },
               [&d](Connection& x) { return VCP::RecvListRecursive(x, d.s1, d.b1, d.nodes, &d.s2); },
               [&d] {
                 EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"a|tag 2"));
                 EXPECT_TRUE(d.b1);
                 VcWireExpectSame(d.nodes, d.sentNodes);
               }});
  c.push_back({"element contents request", VC_ELM_CONTENTS_REQUEST,
               [](Connection& x) { return VCP::SendElmContentsRequest(x, u"e", u"t"); },
               [&d](Connection& x) { return VCP::RecvElmContentsRequest(x, d.s1, d.s2); },
               [&d] { EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"e|t")); }});
  c.push_back({"element contents", VC_ELM_CONTENTS,
               [&d](Connection& x) { return VCP::SendElmContents(x, u"e", d.sentNodes, u"t3"); },
               [&d](Connection& x) { return VCP::RecvElmContents(x, d.s1, d.nodes, &d.s2); },
               [&d] {
                 EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"e|t3"));
                 VcWireExpectSame(d.nodes, d.sentNodes);
               }});
  c.push_back({"file request", VC_FILE_REQUEST, [](Connection& x) { return VCP::SendFileRequest(x, u"f", u"t"); },
               [&d](Connection& x) { return VCP::RecvFileRequest(x, d.s1, d.s2); },
               [&d] { EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"f|t")); }});
  // The message ends with the 21 data bytes, which RecvFile leaves in the connection's data for
  // its caller to read. They are the tail: the header can be read without them.
  c.push_back({"file", VC_FILE,
               [M](Connection& x) {
                 File data;
                 data.writeMem();
                 data.put("0123456789 file bytes", 21);
                 data.pos(0);
                 return VCP::SendFile(x, u"dir/f.txt", data, true, true, M, u"tag", true);
               },
               [&d](Connection& x) { return VCP::RecvFile(x, d.s1, d.b1, d.b2, d.t1, &d.s2, &d.b3); },
               [&d, M] {
                 EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"dir/f.txt|tag"));
                 EXPECT_TRUE(d.b1 && d.b2 && d.b3);
                 EXPECT_EQ(d.t1, M);
               },
               21});
  c.push_back({"file version request", VC_FILE_VERSION_REQUEST,
               [T](Connection& x) { return VCP::SendFileVersionRequest(x, u"f", T, u"t"); },
               [&d](Connection& x) { return VCP::RecvFileVersionRequest(x, d.s1, d.s2, d.t1); },
               [&d, T] {
                 EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"f|t"));
                 EXPECT_EQ(d.t1, T);
               }});
  c.push_back({"history files request", VC_HISTORY_FILES_REQUEST,
               [](Connection& x) {
                 // The empty text in the middle must keep its place, or the path with the umlaut
                 // would not come third. That path goes as UTF-16 and "a" as 8-bit text, so one
                 // message mixes both forms.
                 Memc<Str> paths;
                 paths.New() = u"a";
                 paths.New() = u"";
                 paths.New() = u"b/\u00fc";
                 return VCP::SendHistoryFilesRequest(x, paths);
               },
               [&d](Connection& x) { return VCP::RecvHistoryFilesRequest(x, d.list); },
               [&d] {
                 ASSERT_EQ(d.list.elms(), 3);
                 EXPECT_EQ(d.list[2], Str(u"b/\u00fc"));
                 EXPECT_FALSE(d.list[1].is());
               }});
  c.push_back({"history files", VC_HISTORY_FILES,
               [T, M](Connection& x) {
                 Memc<VCP::FileHistory> h;
                 // A file without history still takes an entry with a count of 0; leaving it out
                 // would move "known" to index 0.
                 h.New().name = u"unknown";
                 VCP::FileHistory& k = h.New();
                 k.name = u"known";
                 k.history.New() = VcWireRecord(History::REMOVED, u"ann", T, T);
                 k.history.New() = VcWireRecord(History::COMPRESSED, u"bob", Date(2011, 1, 1), M);
                 return VCP::SendHistoryFiles(x, h);
               },
               [&d](Connection& x) { return VCP::RecvHistoryFiles(x, d.histories); },
               [&d, M] {
                 ASSERT_EQ(d.histories.elms(), 2);
                 EXPECT_EQ(d.histories[0].history.elms(), 0);
                 ASSERT_EQ(d.histories[1].history.elms(), 2);
                 EXPECT_TRUE(d.histories[1].history[0].removed());
                 EXPECT_EQ(d.histories[1].history[1].userName(), Str(u"bob"));
                 EXPECT_EQ(d.histories[1].history[1].modifyTime, M);
               }});
  c.push_back({"exist dir request", VC_EXIST_DIR_REQUEST, [](Connection& x) { return VCP::SendExistDirRequest(x, u"d"); },
               [&d](Connection& x) { return VCP::RecvExistDirRequest(x, d.s1); }, [&d] { EXPECT_EQ(d.s1, Str(u"d")); }});
  c.push_back({"exist dir", VC_EXIST_DIR, [](Connection& x) { return VCP::SendExistDir(x, u"d", true); },
               [&d](Connection& x) { return VCP::RecvExistDir(x, d.s1, d.b1); }, [&d] { EXPECT_TRUE(d.b1); }});
  c.push_back({"exist file request", VC_EXIST_FILE_REQUEST,
               [](Connection& x) { return VCP::SendExistFileRequest(x, u"f"); },
               [&d](Connection& x) { return VCP::RecvExistFileRequest(x, d.s1); }, [&d] { EXPECT_EQ(d.s1, Str(u"f")); }});
  c.push_back({"exist file", VC_EXIST_FILE, [](Connection& x) { return VCP::SendExistFile(x, u"f", true); },
               [&d](Connection& x) { return VCP::RecvExistFile(x, d.s1, d.b1); }, [&d] { EXPECT_TRUE(d.b1); }});
  c.push_back({"create dir with a time", VC_CREATE_DIR, [T](Connection& x) { return VCP::SendCreateDir(x, u"d", &T); },
               [&d](Connection& x) { return VCP::RecvCreateDir(x, d.s1, &d.b1, &d.t1); },
               [&d, T] {
                 EXPECT_TRUE(d.b1);
                 EXPECT_EQ(d.t1, T);
               }});
  // In the round trip d.b1 is still true from the case before, so false can come just from reading
  // the flag that says no time follows.
  c.push_back({"create dir", VC_CREATE_DIR, [](Connection& x) { return VCP::SendCreateDir(x, u"d"); },
               [&d](Connection& x) { return VCP::RecvCreateDir(x, d.s1, &d.b1, &d.t1); },
               [&d] { EXPECT_FALSE(d.b1); }});
  c.push_back({"remove dir", VC_REMOVE_DIR, [](Connection& x) { return VCP::SendRemoveDir(x, u"d", true); },
               [&d](Connection& x) { return VCP::RecvRemoveDir(x, d.s1, &d.b1); }, [&d] { EXPECT_TRUE(d.b1); }});
  c.push_back({"remove file with a time", VC_REMOVE_FILE,
               [T](Connection& x) { return VCP::SendRemoveFile(x, u"f", &T, true); },
               [&d](Connection& x) { return VCP::RecvRemoveFile(x, d.s1, &d.b1, &d.t1, &d.b2); },
               [&d, T] {
                 EXPECT_TRUE(d.b1 && d.b2);
                 EXPECT_EQ(d.t1, T);
               }});
  c.push_back({"remove file", VC_REMOVE_FILE, [](Connection& x) { return VCP::SendRemoveFile(x, u"f", null, true); },
               [&d](Connection& x) {
                 // Set to true so that the check proves RecvRemoveFile writes false. The true
                 // passed to SendRemoveFile does not travel: without a time the message ends at
                 // the flag byte, and the reader has to fill in the rest.
                 d.b2 = true;
                 return VCP::RecvRemoveFile(x, d.s1, &d.b1, &d.t1, &d.b2);
               },
               [&d] { EXPECT_FALSE(d.b1 || d.b2); }});
  c.push_back({"rename", VC_RENAME, [](Connection& x) { return VCP::SendRename(x, u"a", u"b"); },
               [&d](Connection& x) { return VCP::RecvRename(x, d.s1, d.s2); },
               [&d] { EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"a|b")); }});
  c.push_back({"pak list request", VC_PAK_LIST_REQUEST,
               [](Connection& x) { return VCP::SendPakListRequest(x, u"p.pak", u"folder"); },
               [&d](Connection& x) { return VCP::RecvPakListRequest(x, d.s1, d.s2); },
               [&d] { EXPECT_EQ(d.s1 + u"|" + d.s2, Str(u"p.pak|folder")); }});
  c.push_back({"pak list", VC_PAK_LIST,
               [M](Connection& x) {
                 Memc<VCP::PakFileInfo> infos;
                 VCP::PakFileInfo&      i = infos.New();
                 i.name = u"x.txt";
                 i.size = 77;
                 i.children = 0;
                 i.modifyTime = M;
                 VCP::PakFileInfo& j = infos.New();
                 j.name = u"sub";
                 j.children = 3;
                 return VCP::SendPakList(x, u"p.pak", u"", true, infos);
               },
               [&d](Connection& x) { return VCP::RecvPakList(x, d.s1, d.s2, d.b1, d.infos); },
               [&d, M] {
                 EXPECT_TRUE(d.b1);
                 ASSERT_EQ(d.infos.elms(), 2);
                 EXPECT_EQ(d.infos[0].size, 77);
                 EXPECT_EQ(d.infos[0].modifyTime, M);
                 EXPECT_EQ(d.infos[1].children, 3);
               }});
  c.push_back({"pak header request", VC_PAK_HEADER_REQUEST,
               [](Connection& x) { return VCP::SendPakHeaderRequest(x, u"p.pak"); },
               [&d](Connection& x) { return VCP::RecvPakHeaderRequest(x, d.s1); }, [&d] { EXPECT_EQ(d.s1, Str(u"p.pak")); }});
  c.push_back({"pak header", VC_PAK_HEADER,
               [&d, M](Connection& x) {
                 Memb<PakFileData> changes;
                 for (CChar* name : {u"a.txt", u"sub/b.txt"}) {
                   PakFileData& e = changes.New();
                   e.name = name;
                   e.modifyTime = M;
                   e.data.writeMem();
                   e.data.put("12345", 5);
                 }
                 d.sentPak.create(changes, u"unused", PAK_NO_FILE);
                 return VCP::SendPakHeader(x, u"p.pak", true, M, d.sentPak);
               },
               [&d](Connection& x) { return VCP::RecvPakHeader(x, d.s1, d.b1, d.t1, d.pak); },
               [&d, M] {
                 EXPECT_TRUE(d.b1);
                 EXPECT_EQ(d.t1, M);
                 ASSERT_EQ(d.pak.files(), d.sentPak.files());
                 const PakFile* b = d.pak.find(u"sub/b.txt");
                 ASSERT_NE(b, null);
                 EXPECT_EQ(b->dataSize, 5u);
                 EXPECT_EQ(b->modifyTime, M);
                 File f; // a header alone has no data to open
                 EXPECT_FALSE(f.readTry(d.pak, *b));
               }});
  c.push_back({"pak files request", VC_PAK_FILES_REQUEST,
               [](Connection& x) {
                 Memc<Str> names;
                 names.New() = u"a.txt";
                 return VCP::SendPakFilesRequest(x, u"p.pak", names);
               },
               [&d](Connection& x) { return VCP::RecvPakFilesRequest(x, d.s1, d.list); },
               [&d] {
                 ASSERT_EQ(d.list.elms(), 1);
                 EXPECT_EQ(d.list[0], Str(u"a.txt"));
               }});
  c.push_back({"pak files", VC_PAK_FILES,
               [M](Connection& x) {
                 // Covers three entry types in one message: data with a time, a bare name, and a
                 // name with a time. No time is set for "gone", so the check leaves it out.
                 Memb<PakFileData> files;
                 PakFileData&      a = files.New();
                 a.name = u"a.txt";
                 a.type = PAK_DATA_REPLACE;
                 a.modifyTime = M;
                 a.data.writeMem();
                 a.data.put("pak bytes", 9);
                 a.data.pos(4); // sent from the start all the same
                 PakFileData& b = files.New();
                 b.name = u"gone";
                 b.type = PAK_DATA_REMOVE;
                 PakFileData& r = files.New();
                 r.name = u"marked";
                 r.type = PAK_DATA_MARK_REMOVED;
                 r.modifyTime = M;
                 return VCP::SendPakFiles(x, u"p.pak", files, true);
               },
               [&d](Connection& x) { return VCP::RecvPakFiles(x, d.s1, d.pakFiles, d.b1); },
               [&d, M] {
                 EXPECT_TRUE(d.b1);
                 ASSERT_EQ(d.pakFiles.elms(), 3);
                 EXPECT_EQ(d.pakFiles[0].type, PAK_DATA_REPLACE);
                 EXPECT_EQ(MVTest::ReadAll(d.pakFiles[0].data), "pak bytes");
                 EXPECT_EQ(d.pakFiles[0].modifyTime, M);
                 EXPECT_EQ(d.pakFiles[1].type, PAK_DATA_REMOVE);
                 EXPECT_EQ(d.pakFiles[2].type, PAK_DATA_MARK_REMOVED);
                 EXPECT_EQ(d.pakFiles[2].modifyTime, M);
               }});
  return c;
}

// The whole message a Send operation puts on the wire, as the peer's
// connection receives it.
Bytes VcWireSent(MVTest::ConnectionPair& pair, const std::function<bool(Connection&)>& send) {
  // An empty result means that sending or receiving failed. A real message has at least its
  // command byte, which is the first byte returned.
  if (!send(pair.client) || !MVTest::ReceiveBlock(pair.server)) return {};
  return MVTest::DataBytes(pair.server);
}

// c.data holding `bytes`, positioned after the command byte.
void VcWireLoad(Connection& c, const Bytes& bytes, size_t n) {
  // Just the first n bytes go in, which is how a message is cut short. n must be at least 1,
  // because the position then moves past the command byte, where a Recv call expects to start.
  c.data.writeMem();
  c.data.put(bytes.data(), Int(n));
  c.data.pos(1);
}

TEST(VersionControlProtocol, EveryCommandRoundTripsOverAConnection) {
  MVTest::ConnectionPair pair;
  VcWireData             d;
  for (VcWireCase& c : VcWireCases(d)) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.send(pair.client));
    ASSERT_TRUE(MVTest::ReceiveBlock(pair.server));
    EXPECT_EQ(pair.server.data.getByte(), c.command);
    ASSERT_TRUE(c.recv(pair.server));
    c.check();
    // The data is read here and not in the check, which has no connection. It must happen before
    // the next message replaces pair.server.data.
    if (c.command == VC_FILE) {
      EXPECT_EQ(MVTest::ReadAll(pair.server.data), "0123456789 file bytes");
    }
  }
}

TEST(VersionControlProtocol, MessagesCutShortAreRefusedAtEveryByte) {
  MVTest::ConnectionPair pair;
  VcWireData             d;
  Connection             reader;
  for (VcWireCase& c : VcWireCases(d)) {
    SCOPED_TRACE(c.name);
    Bytes whole = VcWireSent(pair, c.send);
    ASSERT_FALSE(whole.empty());
    // n counts the bytes kept, from the command byte alone up to one short of the part that must
    // be there. The 5 bytes of the version check, with a tail of 0, are tried at 1, 2, 3 and 4.
    // For the file message the last cut leaves the header one byte short.
    for (size_t n = 1; n + c.tail < whole.size(); n++) {
      VcWireLoad(reader, whole, n);
      EXPECT_FALSE(c.recv(reader)) << "cut to " << n << " of " << whole.size();
    }
    // The whole message must pass with the same reader, which ties the refusals above to the cut
    // and shows that a failed read leaves nothing behind to spoil the next.
    VcWireLoad(reader, whole, whole.size());
    EXPECT_TRUE(c.recv(reader));
    // Every byte set to each of a few values: an answer either way, never a
    // read outside the message (the sanitizers watch).
    for (size_t at = 1; at < whole.size(); at++)
      for (Byte v : {Byte(0), Byte(1), Byte(2), Byte(0x7F), Byte(0x80), Byte(0xFF)}) {
        // A fresh copy each time, so one byte at most differs from the real message. Starting at 1
        // spares the command byte, which VcWireLoad skips. A version check of 5 bytes gives 4 * 6
        // = 24 messages.
        Bytes bent = whole;
        bent[at] = v;
        VcWireLoad(reader, bent, bent.size());
        c.recv(reader);
      }
  }
}

// --- exact bytes ------------------------------------------------------------------------------

TEST(VersionControlProtocol, BytesThatPeersDependOn) {
  MVTest::ConnectionPair pair;
  // Command 0, then the version 3 in four bytes, lowest byte first; the text lengths below have
  // the same form.
  EXPECT_EQ(VcWireSent(pair, [](Connection& x) { return VCP::SendVersionCheck(x); }), (Bytes{0, 3, 0, 0, 0}));
  // Without a time, the flag byte 0 ends the command.
  EXPECT_EQ(VcWireSent(pair, [](Connection& x) { return VCP::SendRemoveFile(x, u"ab"); }),
            (Bytes{20, 2, 0, 0, 0, 'a', 'b', 0}));
  // A file that does not exist: its header and nothing after it.
  EXPECT_EQ(VcWireSent(pair,
                       [](Connection& x) {
                         // These 6 bytes must stay out although the file is passed in: the message
                         // is 22 bytes, of which the last 9 are the time.
                         File none;
                         none.writeMem();
                         none.put("unsent", 6);
                         none.pos(0);
                         return VCP::SendFile(x, u"f", none, false, false, Date(2011, 3, 7, 9, 5, 41), u"", true);
                       }),
            (Bytes{10, 1, 0, 0, 0, 'f', 0, 0, 0, 0, 0, 0, 1, 41, 5, 9, 7, 3, 0xDB, 7, 0, 0}));
  // An empty list: found 1 and the count 0; a missing folder: found 0 alone.
  Memc<ElementHistory> none;
  EXPECT_EQ(VcWireSent(pair, [&](Connection& x) { return VCP::SendList(x, u"d", true, none); }),
            (Bytes{4, 1, 0, 0, 0, 'd', 1, 0}));
  // Now `none` has one element, and it must not appear in the message: with found 0 even the count
  // is left out.
  none.New().name = u"x";
  EXPECT_EQ(VcWireSent(pair, [&](Connection& x) { return VCP::SendList(x, u"d", false, none); }),
            (Bytes{4, 1, 0, 0, 0, 'd', 0}));
  // A text beyond 8 bits goes as UTF-16 with the top bit of its length set.
  EXPECT_EQ(VcWireSent(pair, [](Connection& x) { return VCP::SendListRequest(x, u"\u00e4z"); }),
            (Bytes{3, 2, 0, 0, 0x80, 0xE4, 0, 'z', 0}));
  // A time is its 9-byte form.
  DateTime t = Date(2011, 3, 7, 9, 5, 41);
  // Command 18, an empty path (length 0), the flag 1 and the time. The time is second 41, minute
  // 5, hour 9, day 7, month 3, the year 2011 = 0x7DB as 0xDB, 7, and two more bytes that are 0
  // here.
  EXPECT_EQ(VcWireSent(pair, [&](Connection& x) { return VCP::SendCreateDir(x, u"", &t); }),
            (Bytes{18, 0, 0, 0, 0, 1, 41, 5, 9, 7, 3, 0xDB, 7, 0, 0}));

  // A user name of 25 characters: its first 19 and a terminator in 40 bytes.
  ElementHistory e;
  e.type = VC_ELM_FILE;
  e.name = u"n";
  e.history.flags = History::COMPRESSED;
  e.history.setUser(u"ABCDEFGHIJKLMNOPQRSTUVWXY");
  e.history.time = e.history.modifyTime = t;
  e.size = -1;
  Memc<ElementHistory> one;
  one.New() = e;
  Bytes b = VcWireSent(pair, [&](Connection& x) { return VCP::SendList(x, u"", true, one); });
  // 4, empty path, found, count 1, then type, name "n", flags, the user.
  ASSERT_EQ(b.size(), size_t(1 + 4 + 1 + 1 + 1 + 5 + 1 + 40 + 9 + 9 + 1));
  // The user field starts after command 1, path length 4, found 1, count 1, type 1, name 4 + 1 and
  // flags 1, which is offset 14. At two bytes a character the 19th letter, S, is at 14 + 36 = 50
  // and the terminator at 52 and 53.
  size_t user = 1 + 4 + 1 + 1 + 1 + 5 + 1;
  EXPECT_EQ(b[user - 1], History::COMPRESSED);
  EXPECT_EQ(b[user], 'A');
  EXPECT_EQ(b[user + 2 * 18], 'S');
  EXPECT_EQ(b[user + 2 * 19], 0);
  EXPECT_EQ(b[user + 2 * 19 + 1], 0);
  EXPECT_EQ(b.back(), 1); // size -1 as IntV: no sign bit, magnitude 1
}

// --- lying messages ---------------------------------------------------------------------------

// Bytes from a writer of our own, for messages no Send would make.
struct VcWireBytes {
  // The writing methods return *this so that a message can be put together in one chain. bytes()
  // returns its result by value, so it outlives the temporary VcWireBytes that such a chain starts
  // from.
  File f;
  VcWireBytes() { f.writeMem(); }
  VcWireBytes& byte(Byte v) { f.putByte(v); return *this; }
  VcWireBytes& i32(Int v) { f.putInt(v); return *this; }
  VcWireBytes& uintV(UInt v) { f.cmpUIntV(v); return *this; }
  VcWireBytes& str(CChar* s) { f.putStr(s); return *this; }
  VcWireBytes& raw(const Bytes& b) { f.put(b.data(), Int(b.size())); return *this; }
  VcWireBytes& zeros(Int n) { f.put(null, n); return *this; }
  Bytes        bytes() { return MVTest::Written(f); }
};

// One element history (type, name, flags, user, two valid times, size 0).
VcWireBytes& VcWireElement(VcWireBytes& w, Byte type = VC_ELM_FILE) {
  // The layout is that of the list element in the bytes test: 1 + 5 + 1 + 40 + 9 + 9 + 1 = 66
  // bytes. The times are real dates, so that a refusal is not due to them. In a tree the caller
  // has to add the child count after it.
  DateTime t = Date(2011, 1, 1);
  w.byte(type).str(u"e").byte(0).zeros(40);
  t.save(w.f);
  t.save(w.f);
  w.f.cmpIntV(0);
  return w;
}

TEST(VersionControlProtocol, CountsAndLengthsThatLieAreRefused) {
  Connection reader;
  struct Lie {
    const char*                      what;
    Bytes                            message;
    std::function<bool(Connection&)> recv;
  };
  Str                  s, t;
  Bool                 b;
  Memc<ElementHistory> elms;
  Memc<Node>           nodes;
  Memc<Str>            list;
  Memc<VCP::FileHistory> histories;
  Memc<VCP::PakFileInfo> infos;
  Memb<PakFileData>    files;
  // The two huge counts sit on either side of the sign bit: 0x7FFFFFFF is the largest Int, and
  // 0xFFFFFFFF turned into an Int is -1, which a check for too large a count alone would let
  // through.
  auto recvList = [&](Connection& x) { return VCP::RecvList(x, s, b, elms); };
  auto recvTree = [&](Connection& x) { return VCP::RecvListRecursive(x, s, b, nodes); };
  auto recvStrs = [&](Connection& x) { return VCP::RecvHistoryFilesRequest(x, list); };
  // A history record takes 68 bytes here. A size worked out in 32 bits would wrap: 0x7FFFFFFF * 68
  // becomes -68, which seems to fit in the 68 bytes that follow the count.
  auto recvHist = [&](Connection& x) { return VCP::RecvHistoryFiles(x, histories); };
  // An entry of mode 0 is a name, the mode byte, a size in four bytes, 9 bytes of time and then
  // the data. The oversized entry claims 100 bytes of data and supplies 99, so being off by one is
  // enough to be refused.
  auto recvPaks = [&](Connection& x) { return VCP::RecvPakFiles(x, s, files, b); };
  auto recvInfo = [&](Connection& x) { return VCP::RecvPakList(x, s, t, b, infos); };
  // Used for the text lies, because this message is one text and nothing else. 0x80000010
  // announces 16 UTF-16 characters, so 32 bytes, and 16 follow; 0x80000002 needs 4 bytes and 3
  // follow. Counting characters as if they were bytes would accept both.
  auto recvPath = [&](Connection& x) { return VCP::RecvListRequest(x, s); };
  auto recvHead = [&](Connection& x) {
    Pak      pak;
    DateTime m;
    return VCP::RecvPakHeader(x, s, b, m, pak);
  };
  // Each message is meant to be well formed up to the field its label names, so that the refusal
  // comes from that field and not from an earlier one. The first byte is the command, which
  // VcWireLoad steps over, but it has to be there.
  std::vector<Lie> lies = {
      {"a list of 2^31 elements", VcWireBytes().byte(4).str(u"").byte(1).uintV(0x7FFFFFFF).bytes(), recvList},
      {"a list count past 2^31", VcWireBytes().byte(4).str(u"").byte(1).uintV(0xFFFFFFFF).bytes(), recvList},
      {"a list one element short", VcWireElement(VcWireBytes().byte(4).str(u"").byte(1).uintV(2)).bytes(), recvList},
      {"an element of type 2", VcWireElement(VcWireBytes().byte(4).str(u"").byte(1).uintV(1), 2).bytes(), recvList},
      {"a found flag of 2", VcWireBytes().byte(4).str(u"").byte(2).uintV(0).bytes(), recvList},
      {"a text longer than the message", VcWireBytes().byte(3).i32(0x7FFFFFFF).bytes(), recvPath},
      {"a UTF-16 text longer than the message", VcWireBytes().byte(3).i32(Int(0x80000010)).zeros(16).bytes(),
       recvPath},
      {"an odd number of UTF-16 bytes", VcWireBytes().byte(3).i32(Int(0x80000002)).zeros(3).bytes(), recvPath},
      {"a negative string count", VcWireBytes().byte(12).i32(-1).bytes(), recvStrs},
      {"a string count past the message", VcWireBytes().byte(12).i32(3).str(u"a").str(u"b").bytes(), recvStrs},
      {"a negative history count", VcWireBytes().byte(13).i32(1).str(u"f").i32(-5).bytes(), recvHist},
      {"a history count past the message", VcWireBytes().byte(13).i32(1).str(u"f").i32(0x7FFFFFFF).zeros(68).bytes(),
       recvHist},
      {"a history record one byte short", VcWireBytes().byte(13).i32(1).str(u"f").i32(1).zeros(67).bytes(), recvHist},
      {"a negative pak entry count", VcWireBytes().byte(27).str(u"p").byte(1).i32(-1).bytes(), recvPaks},
      {"a pak entry of mode 3", VcWireBytes().byte(27).str(u"p").byte(1).i32(1).str(u"e").byte(3).bytes(), recvPaks},
      {"a pak entry of negative size",
       VcWireBytes().byte(27).str(u"p").byte(1).i32(1).str(u"e").byte(0).i32(-1).zeros(9).bytes(), recvPaks},
      {"a pak entry larger than the message",
       VcWireBytes().byte(27).str(u"p").byte(1).i32(1).str(u"e").byte(0).i32(100).zeros(9 + 99).bytes(), recvPaks},
      {"a pak list count past the message", VcWireBytes().byte(23).str(u"p").str(u"").byte(1).i32(1000).bytes(),
       recvInfo},
      {"a pak header that is no pak", VcWireBytes().byte(25).str(u"p").byte(1).zeros(9).raw({'P', 'A', 'K', 9}).bytes(),
       recvHead},
      {"a tree node count past the message",
       VcWireBytes().byte(6).str(u"").str(u"").byte(1).uintV(1).byte(0).bytes(), recvTree},
  };
  // Folders nested deeper than any disk path: refused, and not by running
  // out of stack.
  {
    // Path, tag, found and a count of 1 open the message. Each folder is followed by the child
    // count 1 and the innermost by 0, so 5,000 + 1 folders nest, at 67 bytes a level. The lengths
    // and counts in it are true, which leaves the depth as the reason to refuse it.
    VcWireBytes deep;
    deep.byte(6).str(u"").str(u"").byte(1).uintV(1);
    for (int i = 0; i < 5000; i++) VcWireElement(deep, VC_ELM_DIR).uintV(1);
    VcWireElement(deep, VC_ELM_DIR).uintV(0);
    lies.push_back({"folders 5,001 deep", deep.bytes(), recvTree});
  }
  for (Lie& l : lies) {
    SCOPED_TRACE(l.what);
    VcWireLoad(reader, l.message, l.message.size());
    EXPECT_FALSE(l.recv(reader));
  }
  // The deepest tree a disk can hold is still read.
  VcWireBytes ok;
  // Built the same way as the deep message above and differing in depth alone, so its success ties
  // the refusal there to the depth. VC_TREE_DEPTH_MAX - 1 folders with one child and one without
  // make exactly VC_TREE_DEPTH_MAX levels.
  ok.byte(6).str(u"").str(u"").byte(1).uintV(1);
  for (int i = 0; i < VC_TREE_DEPTH_MAX - 1; i++) VcWireElement(ok, VC_ELM_DIR).uintV(1);
  VcWireElement(ok, VC_ELM_DIR).uintV(0);
  Bytes okb = ok.bytes();
  VcWireLoad(reader, okb, okb.size());
  EXPECT_TRUE(recvTree(reader));
}

// --- the reader's integer forms --------------------------------------------------------------

TEST(VersionControlProtocol, VariableLengthIntegersReadAsTheFileWritesThem) {
  // The values lie on both sides of 2^7, 2^14, 2^21 and 2^28, where a form with seven bits to a
  // byte grows by one byte: 127 fits in one, 128 needs two.
  for (UInt v : {0u, 1u, 127u, 128u, 16383u, 16384u, 0x1FFFFFu, 0x200000u, 0xFFFFFFFu, 0x10000000u, 0xFFFFFFFFu}) {
    File f;
    f.writeMem();
    f.cmpUIntV(v);
    Int size = Int(f.size());
    f.pos(0);
    VcReader r(f);
    EXPECT_EQ(r.uintV(), v);
    EXPECT_TRUE(r.ok());
    Bytes    bytes = MVTest::Written(f);
    // For a small value such as 0 the whole form is one byte, so the cut file is empty and the
    // reader must report that too.
    File     cut(bytes.data(), UInt(size - 1));
    VcReader rc(cut);
    // The value is ignored, since missing bytes are told by ok() and not by what uintV() returns;
    // ok() has to be asked after the read.
    rc.uintV();
    EXPECT_FALSE(rc.ok()) << v; // one byte less is refused
  }
  // The sign takes one bit, so the values of interest lie around 2^6 and 2^13: 63 and 64, -64 and
  // -65, 8191 and -8192. The lowest Int is spelled -0x7FFFFFFF - 1 because 0x80000000 is an
  // unsigned literal, and the list needs a single type.
  for (Int v : {0, 1, -1, 63, 64, -64, -65, 8191, -8192, 0x7FFFFFFF, -0x7FFFFFFF - 1, 123456789, -987654321}) {
    File f;
    f.writeMem();
    f.cmpIntV(v);
    f.pos(0);
    VcReader r(f);
    EXPECT_EQ(r.intV(), v);
    EXPECT_TRUE(r.ok());
    // Nothing may remain: a reader that took too few bytes would misread the fields after this
    // one.
    EXPECT_EQ(r.left(), 0);
  }
}
} // namespace
