// Networking through its bindings: address shorthands and comparison, the
// constructors that open nothing, FTP abort over the in-process FTP server,
// the networked world's neighbour links with recording objects, SQL on
// SQLite, and the version-control messages over a loopback connection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/date_time.h"
#include "file/file.h"
#include "gui/cmenu.h"
#include "net/connection.h"
#include "net/download.h"
#include "net/fast_connection.h"
#include "net/ftp.h"
#include "net/net_obj.h"
#include "net/net_world.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "net/sql.h"
#include "net/sql_column.h"
#include "net/sql_values.h"
#include "net/version_control_server.h"
#include "net/net_testing.h"
#include "platform/net/sockets.h"
#include "script/script_fault.h"
#include "testing/date.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/ftp_server.h"
#include "testing/http_server.h"
#include "testing/temp_dir.h"

#include "bind_machine.h"

namespace bind_net_test {
using namespace BindMachineTest;
using MVTest::P;
namespace PN = Platform::Net;

// --- one instruction with its operands laid out in a frame -------------------------------
// Results at offset 0, objects built in the frame at OBJECT; each argument
// in a slot of its own: references and objects as the address in the slot,
// values and pointers as themselves.
constexpr Int RESULT = 0, OBJECT = 64, FIRST_SLOT = 160;

// Builds one instruction operand by operand and runs its handler. Calls are chained in the order
// the handler takes its operands: the result first if there is one, then the object, then the
// arguments. Each Op starts over at RESULT and FIRST_SLOT, so a second Op on the same machine
// overwrites what the first left there, and a result has to be read before the next one runs.
class Op {
 public:
  Op(BindMachine& m, std::string text) : m_(m), text_(std::move(text)) {}
  Op& out() { return add(BStack(RESULT)); }       // a value result
  Op& built() { return add(BStack(OBJECT)); }     // the object a constructor builds in the frame
  // The address goes into an argument slot and the operand refers through it, so the constructor
  // writes to storage and not to the frame. The storage needs the size and alignment of the type
  // built.
  Op& into(void* storage) {                       // the object a constructor builds outside the frame
    m_.put<void*>(slot_, storage);
    return add(BStackRef(take()));
  }
  Op& outRef() { return add(BStackRef(RESULT)); } // a reference result: its address lands at RESULT
  // Only the address is stored, so x must live until run(). A temporary is fine while run() is in
  // the same full expression. The reference is const so that it binds to anything, yet handlers
  // write output arguments through the same address.
  template <typename T> Op& ref(const T& x) {
    m_.put<const void*>(slot_, &x);
    return add(BStackRef(take()));
  }
  template <typename T> Op& val(T v) {
    // Slots lie 8 bytes apart: a wider value would run into the slot of the next argument.
    static_assert(sizeof(T) <= 8);
    // The value is written at slot_ before take() moves it on. With three arguments the slots are
    // 160, 168 and 176.
    m_.put<T>(slot_, v);
    return add(BStack(take()));
  }
  // Looks the handler up by its declaration text, lays out a single instruction in the emptied
  // code buffer and calls the handler directly. The handler returns a pointer, and its distance in
  // bytes from the instruction is the return value. Without a handler nothing runs and the frame
  // stays as it was.
  Long run() {
    InstructionHandler h = Bound(text_);
    if (!h) return 0;
    m_.code.clear();
    Int at = AddInstruction(m_.code, h, Int(ops_.size()));
    // Operands are copied in the order the chain added them, which is what ties the first argument
    // of the text to the first ref() or val().
    for (size_t i = 0; i < ops_.size(); i++) InstructionAt(m_.code, at).op()[i] = ops_[i];
    CodeInstruction& ins = InstructionAt(m_.code, at);
    return h(ins, m_.env()) - reinterpret_cast<Byte*>(&ins);
  }
  // The comma runs the instruction first and reads the frame afterwards; the distance from run()
  // is dropped. The three readers differ just in the type they take from RESULT, so the type must
  // fit the declared result.
  Bool flag() { return run(), m_.get<Bool>(RESULT); }
  Int  number() { return run(), m_.get<Int>(RESULT); }
  // For chains begun with outRef(): RESULT then holds the address of the returned object, which
  // lets a test check that a method returned the very object it was called on.
  template <typename T> T* address() { return run(), m_.get<T*>(RESULT); }

 private:
  BindMachine&             m_;
  std::string              text_;
  std::vector<CodeOperand> ops_;
  Int                      slot_ = FIRST_SLOT;

  Op& add(CodeOperand o) {
    ops_.push_back(o);
    return *this;
  }
  // Hands out the current slot and steps to the next.
  Int take() {
    Int s = slot_;
    slot_ += 8;
    return s;
  }
};

// --- addresses ------------------------------------------------------------------------------

// The shorthands are setHost with their port: the same result and the same
// address, also when the name does not resolve.
TEST(BindNet, FtpAndHttpShorthandsAreSetHostWithTheirPorts) {
  PN::Resolve("files.test", {{AF_INET, "10.1.2.3"}});
  const struct {
    const char* text;
    Int         port;
  } forms[] = {{"Bool MV.SockAddr.setFtp(const MV.Str&)", 21}, {"Bool MV.SockAddr.setHttp(const MV.Str&)", 80}};
  const struct {
    const char16_t* host;
    Bool            fails; // the resolver fails
  } hosts[] = {{u"files.test", false}, {u"127.0.0.1", false}, {u"files.test", true}};
  // Both shorthands meet all three hosts, six cases in all: a name that resolves, a numeric
  // address, and the same name with the lookup failing.
  for (const auto& f : forms)
    for (const auto& h : hosts) {
      SCOPED_TRACE(std::string(f.text) + " " + MVTest::Txt(h.host) + (h.fails ? " failing" : ""));
      Str      name = h.host;
      SockAddr byBinding, byHost;
      byBinding.setIP("1.1.1.1", 7);
      BindMachine m;
      if (h.fails) PN::FailNext("getaddrinfo", 1, 0);
      Bool ok = Op(m, f.text).out().ref(byBinding).ref(name).flag();
      // Set up again because there are two lookups, one through the binding and one through
      // setHost, and both have to meet the same failure.
      if (h.fails) PN::FailNext("getaddrinfo", 1, 0);
      EXPECT_EQ(ok, byHost.setHost(name, f.port));
      EXPECT_EQ(ok, !h.fails);
      EXPECT_EQ(Compare(byBinding, byHost), 0);
      if (ok) {
        EXPECT_EQ(byBinding.port(), f.port);
      }
    }
}

TEST(BindNet, AddressesCompareWithTheirPortsAndZeroIsNoAddress) {
  SockAddr a, same, otherPort, otherIp, none;
  a.setIP("10.0.0.1", 80);
  same.setIP("10.0.0.1", 80);
  otherPort.setIP("10.0.0.1", 81);
  otherIp.setIP("10.0.0.2", 80);
  const struct {
    const SockAddr* b;
    Bool            equal;
  } rows[] = {{&same, true}, {&otherPort, false}, {&otherIp, false}, {&none, false}};
  // Each row is tried against a with all three operators, which must agree: != is the opposite of
  // ==, and Compare gives 0 exactly where == is true. The sign of a nonzero Compare is left open.
  for (const auto& r : rows) {
    BindMachine m;
    EXPECT_EQ(Op(m, "Bool operator==(const MV.SockAddr&,const MV.SockAddr&)").out().ref(a).ref(*r.b).flag(), r.equal);
    EXPECT_EQ(Op(m, "Bool operator!=(const MV.SockAddr&,const MV.SockAddr&)").out().ref(a).ref(*r.b).flag(), !r.equal);
    EXPECT_EQ(Op(m, "Int MV.Compare(const MV.SockAddr&,const MV.SockAddr&)").out().ref(a).ref(*r.b).number() == 0,
              r.equal);
  }
  BindMachine m;
  EXPECT_TRUE(Op(m, "Bool MV.SockAddr.valid()const").out().ref(a).flag());
  EXPECT_FALSE(Op(m, "Bool MV.SockAddr.valid()const").out().ref(none).flag());
  // Built in place by its constructor: no address.
  m.fill(OBJECT, 16, 0xEE);
  // The bytes at OBJECT were filled with 0xEE, so an empty address there has to come from the
  // constructor and not from memory that happened to be zero.
  Op(m, "MV.SockAddr MV.SockAddr.SockAddr()").built().run();
  EXPECT_EQ(Compare(m.obj<SockAddr>(OBJECT), SockAddr()), 0);
  // Saved and loaded again through the bindings.
  File f;
  f.writeMem();
  Op(m, "void MV.SockAddr.save(MV.File&)const").ref(otherPort).ref(f).run();
  // Saving left the position behind the written address; loading has to start from the beginning
  // again.
  f.pos(0);
  SockAddr back;
  // load returns the object it filled, so the address at RESULT must be that of back.
  EXPECT_EQ(Op(m, "MV.SockAddr& MV.SockAddr.load(MV.File&)").outRef().ref(back).ref(f).address<SockAddr>(), &back);
  EXPECT_TRUE(back == otherPort);
}

// --- constructors that open nothing ------------------------------------------------------

TEST(BindNet, NewSocketsAndConnectionsHoldNoHandle) {
  BindMachine m;
  // With the fill a handle not set by the constructor would read as 0xEEEEEEEE, which is not the
  // -1 expected below.
  m.fill(OBJECT, 64, 0xEE);
  Op(m, "MV.Socket MV.Socket.Socket()").built().run();
  Socket& s = m.obj<Socket>(OBJECT);
  EXPECT_EQ(s.handle(), -1);
  EXPECT_FALSE(Op(m, "Bool MV.Socket.is()const").out().ref(s).flag());
  EXPECT_TRUE(Op(m, "Bool MV.Socket.createTcp()").out().ref(s).flag());
  EXPECT_TRUE(Op(m, "Bool MV.Socket.is()const").out().ref(s).flag());
  Op(m, "void MV.Socket.del()").ref(s).run();
  EXPECT_FALSE(Op(m, "Bool MV.Socket.is()const").out().ref(s).flag());
  // del() has closed the TCP handle, so another one is opened to give the destructor something to
  // close.
  EXPECT_TRUE(s.createUdp());
  Op(m, "void MV.Socket.~Socket()").ref(s).run();
  EXPECT_EQ(s.handle(), -1);

  m.fill(OBJECT, 64, 0xEE);
  Op(m, "MV.FastConnection MV.FastConnection.FastConnection()").built().run();
  FastConnection& fc = m.obj<FastConnection>(OBJECT);
  Socket          closed;
  // No fixed port is expected: an unopened connection must report whatever a socket without a
  // handle reports.
  EXPECT_EQ(Op(m, "Int MV.FastConnection.port()const").out().ref(fc).number(), closed.port());
  Op(m, "I64 MV.FastConnection.sent()const").out().ref(fc).run();
  // The counters are 64-bit, so they are read with get<I64>; number() would take only an Int from
  // the result.
  EXPECT_EQ(m.get<I64>(RESULT), 0);
  Op(m, "I64 MV.FastConnection.received()const").out().ref(fc).run();
  EXPECT_EQ(m.get<I64>(RESULT), 0);
  // The binding built this object in raw frame bytes, so no scope ends its lifetime and the test
  // does it by hand.
  fc.~FastConnection();

  Ftp ftp;
  EXPECT_FALSE(Op(m, "Bool MV.Ftp.is()const").out().ref(ftp).flag());
}

// The connection's no-delay option is its socket's; the address stays.
TEST(BindNet, ConnectionOptionsAndGettersOverALoopbackPair) {
  MVTest::ConnectionPair pair;
  // A copy, not a reference, so that a change made by setting the option would show in the
  // comparison below.
  SockAddr before = pair.client.address();
  BindMachine m;
  EXPECT_TRUE(Op(m, "Bool MV.Connection.tcpNoDelay(Bool)").out().ref(pair.client).val<Bool>(true).flag());
  const SockAddr* a = Op(m, "const MV.SockAddr& MV.Connection.address()const").outRef().ref(pair.client).address<SockAddr>();
  // The getter must return the connection's own address object, so the pointers are compared first
  // and the value after that.
  EXPECT_EQ(a, &pair.client.address());
  EXPECT_TRUE(*a == before);
  Connection closed;
  // On a connection that is not open the option gives the same result as on a socket without a
  // handle.
  EXPECT_EQ(Op(m, "Bool MV.Connection.tcpNoDelay(Bool)").out().ref(closed).val<Bool>(true).flag(), Socket().tcpNoDelay(true));

  // The first three bytes are 1, 2, 3 and the other 297 are zero.
  Byte data[300] = {1, 2, 3};
  EXPECT_TRUE(Op(m, "Bool MV.Connection.dataFull(CPtr,Int,Bool)").out().ref(pair.client).val<CPtr>(data).val<Int>(300)
                  .val<Bool>(true).flag());
  // The block has to be received on the server side before its data can be compared.
  EXPECT_TRUE(MVTest::ReceiveBlock(pair.server));
  EXPECT_EQ(MVTest::DataBytes(pair.server), MVTest::Bytes(data, data + 300));
  EXPECT_EQ(Op(m, "Int MV.Connection.queued()const").out().ref(pair.client).number(), pair.client.queued());
  EXPECT_EQ(Op(m, "Int MV.Connection.sent()const").out().ref(pair.client).number(), pair.client.sent());
  // A lower bound: the count must cover the 300 data bytes but may be larger.
  EXPECT_GE(pair.client.sent(), 300);
}

// A download built in place by its constructor's binding runs to the end;
// its state, size and failure test through the getters, then deleted.
TEST(BindNet, ADownloadBuiltByItsBindingFetchesTheBody) {
  MVTest::HttpServer http;
  http.serveGenerated("/body.bin", 5000);
  // Reached under a host name whose port 80 goes to the server.
  PN::Resolve("dl.test", {{AF_INET, "10.80.0.7"}});
  PN::Redirect("10.80.0.7", 80, http.port());
  Str8        url = "dl.test/body.bin";
  BindMachine m;
  // Raw bytes with the size and alignment of a Download. It is built here through into() instead
  // of in the frame, where only 96 bytes lie between OBJECT and FIRST_SLOT.
  alignas(Download) Byte storage[sizeof(Download)];
  Op(m, "MV.Download MV.Download.Download(const MV.Str8&,Int,Int)").into(storage).ref(url).val<Int>(0).val<Int>(-1).run();
  Download& d = *reinterpret_cast<Download*>(storage);
  EXPECT_EQ(Op(m, "MV.Download& MV.Download.wait(Int)").outRef().ref(d).val<Int>(10000).address<Download>(), &d);
  // The state is an enum and is read from the result as an Int, so the expected value is converted
  // as well.
  EXPECT_EQ(Op(m, "MV.DWNL_STATE MV.Download.state()const").out().ref(d).number(), Int(DWNL_DONE));
  EXPECT_EQ(Op(m, "Int MV.Download.totalSize()const").out().ref(d).number(), 5000);
  EXPECT_FALSE(Op(m, "Bool MV.Download.error()").out().ref(d).flag());
  ASSERT_NE(d.data(), nullptr);
  // Samples the body instead of comparing it whole: steps of 499 give 11 positions, from 0 to
  // 4990, close to the end of the 5000 bytes.
  for (Int i = 0; i < 5000; i += 499) EXPECT_EQ(static_cast<const Byte*>(d.data())[i], MVTest::PatternByte(uint64_t(i))) << i;
  Op(m, "MV.Download& MV.Download.del(Int)").outRef().ref(d).val<Int>(-1).run();
  EXPECT_EQ(d.state(), DWNL_NONE);
  // del() emptied the download but did not end the object's lifetime; storage is plain bytes, so
  // the destructor is called by hand.
  d.~Download();
}

// The menu's count is that of the rows its list shows.
TEST(BindNet, MenuElementsAreTheRowsItsListShows) {
  CMenu menu;
  BindMachine m;
  EXPECT_EQ(Op(m, "Int MV.Elms(const MV.CMenu&)").out().ref(menu).number(), menu.list.elms());
}

// --- FTP abort ------------------------------------------------------------------------------

class BindNetFtp : public testing::Test {
 protected:
  // The order of the members matters: the server is built from the directory's path, and on
  // destruction the client goes first, then the server, then the directory.
  MVTest::TempDir   root;
  MVTest::FtpServer server{root.path()};
  Ftp               ftp;

  // Writes a file of generated bytes where the server can serve it and returns the same bytes, so
  // that a test can compare them with what it downloads.
  std::string put(const std::string& name, size_t size, unsigned seed) {
    std::string data = MVTest::RandomBytes<std::string>(size, seed);
    EXPECT_TRUE(MVTest::WriteFile(root.file(name), data));
    return data;
  }
  Bool login() {
    Str8        host = "127.0.0.1", user = "anna", pass = "secret";
    BindMachine m;
    return Op(m, "Bool MV.Ftp.login(const MV.Str8&,const MV.Str8&,const MV.Str8&,Int)")
        .out().ref(ftp).ref(host).ref(user).ref(pass).val<Int>(server.port()).flag();
  }
  // A download through the binding, passive, from the start.
  Bool download(const Str8& path, File& f) {
    // Each call has a machine of its own. The abort test runs this on a second thread while the
    // main thread calls abort(), and a shared frame would have both writing the same slots.
    BindMachine m;
    return Op(m, "Bool MV.Ftp.download(const MV.Str8&,MV.File&,UInt,Bool,MV.Secure*)")
        .out().ref(ftp).ref(path).ref(f).val<UInt>(0).val<Bool>(true).val<Secure*>(nullptr).flag();
  }
  void abort() {
    BindMachine m;
    Op(m, "void MV.Ftp.abort()").ref(ftp).run();
  }
};

TEST_F(BindNetFtp, AbortStopsADownloadAtAChunkBoundaryAndIsClearedAfterwards) {
  const size_t HOLD = 65536;
  std::string  data = put("big.bin", 1 << 20, 3);
  // The server stops after 65536 of the file's 1048576 bytes until release(), so the abort is
  // certain to come in the middle of the transfer.
  server.holdRetrAfter(HOLD);
  ASSERT_TRUE(login());
  BindMachine m;
  EXPECT_TRUE(Op(m, "Bool MV.Ftp.is()const").out().ref(ftp).flag());
  File f;
  f.writeMem();
  Bool        result = false;
  Str8        path = "big.bin";
  // The thread writes result and f by reference; the test reads them only after join().
  std::thread transfer([&] { result = download(path, f); });
  // Waits until the client has taken in everything the server sent before holding. Aborting
  // earlier could leave fewer than HOLD bytes in the file.
  EXPECT_TRUE(MVTest::Until([&] { return ftp.progress() >= Int(HOLD); }));
  // The abort comes before the release. The other way round the server could send much more, or
  // even the whole file, before the flag is seen.
  abort();
  server.release();
  transfer.join();
  // An aborted download still reports success; that it was cut short shows only in the size of the
  // file.
  EXPECT_TRUE(result);
  std::string got = MVTest::WrittenString(f);
  EXPECT_GE(got.size(), HOLD);
  EXPECT_LE(got.size(), HOLD + size_t(Ftp::CHUNK)); // the chunk under way, no more
  EXPECT_LT(got.size(), data.size());
  // What was written must be an unbroken beginning of the file, with no gap or repeated chunk at
  // the point of the abort.
  EXPECT_EQ(got, data.substr(0, got.size()));

  // The transfer cleared the flag: the next one runs to the end.
  File whole;
  whole.writeMem();
  EXPECT_TRUE(download(path, whole));
  EXPECT_EQ(MVTest::WrittenString(whole), data);
}

TEST_F(BindNetFtp, AbortWhileIdleIsClearedByTheNextTransfer) {
  std::string data = put("small.bin", 100000, 4);
  ASSERT_TRUE(login());
  // No transfer is running, so the request has nothing to stop. The download after it must still
  // deliver all 100000 bytes.
  abort();
  File f;
  f.writeMem();
  EXPECT_TRUE(download("small.bin", f));
  EXPECT_EQ(MVTest::WrittenString(f), data);
}

// --- the networked world ----------------------------------------------------------------

// Records its links and moves in the order they are reported.
struct Recorder : Net::Obj {
  std::string              name;
  std::vector<std::string> log;
  Int                      moves = 0;
  explicit Recorder(std::string n) : name(std::move(n)) {}
  ~Recorder() override { leaveGame(); } // its neighbours' callbacks read the name
  using Net::Obj::pos;
  // Counts the call and passes it to the base by its qualified name, since a plain call would come
  // back here. The using line above keeps the base's other pos overloads visible, such as the
  // getter, which this override would hide.
  Net::Obj& pos(const Vec& p) override {
    moves++;
    return Net::Obj::pos(p);
  }
  // The cast holds because every object the tests put into the world is a Recorder. Another kind
  // of object in the same world would break it.
  void connected(Net::Obj& o) override { log.push_back("+" + static_cast<Recorder&>(o).name); }
  void disconnected(Net::Obj& o) override { log.push_back("-" + static_cast<Recorder&>(o).name); }
  // Returns the entries since the last call, each followed by a space, and empties the log. Links
  // to a and then b give "+a +b ", and a second call gives an empty string.
  std::string take() {
    std::string s;
    for (const std::string& e : log) s += e + " ";
    log.clear();
    return s;
  }
};

class BindNetWorld : public testing::Test {
 protected:
  // Declared before the recorders and so destroyed after them: their destructors leave the game
  // while the world still exists.
  Net::World  world;
  Recorder    a{"a"}, b{"b"}, c{"c"}, d{"d"};
  BindMachine m;

  void SetUp() override {
    world.neighborDist(10); // area size 32
    place(a, Vec(0, 0, 0));
    place(b, Vec(5, 0, 5));   // 7.07 from a
    place(c, Vec(40, 0, 0));  // far from all, in area (1, 0)
    place(d, Vec(0, 100, 3)); // 3 from a on the ground plane, whatever its height
  }
  // Goes through the binding. The world is passed as a pointer by value, the position by
  // reference. The object gets a place in the world but enters the game only with enter().
  void place(Recorder& o, const Vec& p) {
    Net::World* w = &world;
    Op(m, "void MV.Net.Obj.setWorld(MV.Net.World*,const MV.Vec&)").ref(o).val(w).ref(p).run();
  }
  void enter(Recorder& o) { Op(m, "void MV.Net.Obj.enterGame()").ref(o).run(); }
  void leave(Recorder& o) { Op(m, "void MV.Net.Obj.leaveGame()").ref(o).run(); }
  Bool inGame(Recorder& o) { return Op(m, "Bool MV.Net.Obj.inGame()const").out().ref(o).flag(); }
  // The binding returns a reference to the link, and obj() on it gives the object at the other
  // end.
  Net::Obj* neighbor(Recorder& o, Int i) {
    return &Op(m, "MV.Net.Neighbor& MV.Net.Obj.neighbor(Int)const").outRef().ref(o).val(i).address<Net::Neighbor>()->obj();
  }
};

TEST_F(BindNetWorld, EnteringLinksObjectsWithinTheDistanceOnTheGroundPlane) {
  EXPECT_EQ(a.moves, 1); // the world's position went through the virtual setter
  enter(a);
  EXPECT_TRUE(inGame(a));
  // The first to enter has no one to link with.
  EXPECT_EQ(a.take(), "");
  enter(b);
  EXPECT_EQ(a.take(), "+b ");
  EXPECT_EQ(b.take(), "+a ");
  enter(c);
  EXPECT_EQ(c.take(), "");
  enter(d);
  EXPECT_EQ(a.take(), "+d ");
  // b and d are 5.39 apart on the ground plane (5 in x, 2 in z), within 10, so b gets the link as
  // well as a.
  EXPECT_EQ(b.take(), "+d ");
  std::string dLog = d.take();
  // Which of the two is linked first is not laid down, so both orders pass, here and for the
  // indexes below.
  EXPECT_TRUE(dLog == "+a +b " || dLog == "+b +a ") << dLog;
  EXPECT_EQ(d.neighbors(), 2);
  std::vector<Net::Obj*> got = {neighbor(d, 0), neighbor(d, 1)};
  EXPECT_TRUE((got == std::vector<Net::Obj*>{&a, &b} || got == std::vector<Net::Obj*>{&b, &a}));

  // A second enter changes nothing.
  enter(b);
  EXPECT_EQ(a.take() + b.take() + d.take(), "");
  EXPECT_EQ(b.neighbors(), 2);
  // a, b and d share area (0, 0); c is in (1, 0). A second entry for b would make this 4.
  EXPECT_EQ(b.area()->objs(), 3);

  // Leaving breaks the links, both sides told.
  leave(b);
  EXPECT_FALSE(inGame(b));
  EXPECT_EQ(b.neighbors(), 0);
  EXPECT_EQ(b.take(), "-d -a "); // its links from the last
  EXPECT_EQ(a.take(), "-b ");
  EXPECT_EQ(d.take(), "-b ");
  EXPECT_EQ(a.neighbors(), 1);
  // Leaving again outside an area: nothing more.
  leave(b);
  EXPECT_EQ(a.take() + b.take(), "");
}

TEST_F(BindNetWorld, IndexesOutsideTheListsAreTheScriptsFault) {
  enter(a);
  enter(b);
  EXPECT_EQ(neighbor(a, 0), &b);
  // a has one neighbour, so 0 is its only good index and 1 is the first one past the end.
  for (Int i : {-1, 1, 1000})
    EXPECT_THROW(Op(m, "MV.Net.Neighbor& MV.Net.Obj.neighbor(Int)const").outRef().ref(a).val(i).run(), ScriptFault) << i;
  Net::Area& area = *a.area();
  EXPECT_EQ(Op(m, "MV.Net.Obj& MV.Net.Area.obj(Int)").outRef().ref(area).val<Int>(1).address<Net::Obj>(), &area.obj(1));
  // The area holds a and b, so 1 is the last good index, as checked above, and 2 the first bad
  // one.
  for (Int i : {-1, 2})
    EXPECT_THROW(Op(m, "MV.Net.Obj& MV.Net.Area.obj(Int)").outRef().ref(area).val(i).run(), ScriptFault) << i;
}

// An area destroyed by its binding leaves its objects out of the game with
// their links; leaving then only breaks the links.
TEST_F(BindNetWorld, AnAreaDestroyedByItsBindingLeavesItsObjectsOutOfTheGame) {
  for (Recorder* o : {&a, &b, &c, &d}) enter(*o);
  // Drops the link reports made on entering, so the logs below hold only what happens after the
  // area is gone. c is left out, as its log is not read here.
  a.take(), b.take(), d.take();
  Net::Area& area = *a.area();
  // Copied while the area is alive: the rebuilt area needs the same coordinates, and the
  // destructor ends the object they belong to.
  VecI2      xy = area.xy();
  Op(m, "void MV.Net.Area.~Area()").ref(area).run();
  EXPECT_FALSE(inGame(a));
  EXPECT_FALSE(inGame(b));
  EXPECT_FALSE(inGame(d));
  EXPECT_TRUE(inGame(c)); // another area
  // Destroying the area took a out of the game but kept its links to b and d; leave() is what
  // breaks them.
  EXPECT_EQ(a.neighbors(), 2);
  leave(a);
  EXPECT_EQ(a.neighbors(), 0);
  // a was linked to b first and to d second, and links are broken from the last.
  EXPECT_EQ(a.take(), "-d -b ");
  EXPECT_EQ(b.take(), "-a ");
  EXPECT_EQ(d.take(), "-a ");
  // Built again in its place by the constructor's binding, empty, so that
  // the world's grid holds an area still.
  Op(m, "MV.Net.Area MV.Net.Area.Area(const MV.VecI2&,Ptr)").ref(area).ref(xy).val<Ptr>(nullptr).run();
  const VecI2* at = Op(m, "const MV.VecI2& MV.Net.Area.xy()const").outRef().ref(area).address<VecI2>();
  EXPECT_EQ(*at, xy);
  EXPECT_EQ(area.objs(), 0);
  enter(a);
  // a finds the rebuilt area at the old address, because the world's grid still points there.
  EXPECT_EQ(a.area(), &area);
  EXPECT_EQ(a.take(), "");
  EXPECT_EQ(a.neighbors(), 0); // b and d are out of the game
}

// The position setter and the link report are reached by name through the
// object's table of virtual operations.
TEST_F(BindNetWorld, VirtualOperationsRunTheObjectsOverrides) {
  Vec to(1, 2, 3);
  Int before = a.moves;
  EXPECT_EQ(Op(m, "MV.Net.Obj& MV.Net.Obj.pos(const MV.Vec&)").outRef().ref(a).ref(to).address<Net::Obj>(), &a);
  // The count goes up only if the binding reached the Recorder's override; a direct call of the
  // base setter would move the object without counting.
  EXPECT_EQ(a.moves, before + 1);
  EXPECT_EQ(a.pos(), to);
  // No link between a and b is needed: the callback is called directly, and the log shows that the
  // override ran.
  Op(m, "void MV.Net.Obj.disconnected(MV.Net.Obj&)").ref(a).ref(b).run();
  EXPECT_EQ(a.take(), "-b ");
}

TEST_F(BindNetWorld, WorldPositionsToAreasRoundDown) {
  Vec2 p2(-0.5f, 100);
  Op(m, "MV.VecI2 MV.Net.World.worldToArea(const MV.Vec2&)const").out().ref(world).ref(p2).run();
  // Areas are 32 wide. -0.5 / 32 is just below zero and rounds down to -1, where cutting off the
  // fraction would give 0; 100 / 32 = 3.125 gives 3.
  EXPECT_EQ(m.get<VecI2>(RESULT), VecI2(-1, 3));
  Vec p3(64, 0, -32);
  Op(m, "MV.VecI2 MV.Net.World.worldToArea(const MV.Vec&)const").out().ref(world).ref(p3).run();
  // The area comes from x and z, the height is skipped. Both values lie exactly on an edge: 64 /
  // 32 = 2 and -32 / 32 = -1, so an edge belongs to the area that starts there.
  EXPECT_EQ(m.get<VecI2>(RESULT), VecI2(2, -1));
  EXPECT_EQ(FindScriptGlobal(P("MV.Net.Worlds")), Ptr(&Net::Worlds));
  m.fill(OBJECT, 16, 0xEE);
  Op(m, "MV.Net.Neighbor MV.Net.Neighbor.Neighbor()").built().run();
  // After the 0xEE fill, a null pointer at the start of the object must have been written by the
  // constructor.
  EXPECT_EQ(m.get<Ptr>(OBJECT), nullptr);
}

// --- SQL on SQLite ------------------------------------------------------------------------------

TEST(BindNetSql, ColumnSetKeepsItsFlagsAndRowsGoThroughTheBindings) {
  // Declared before the SQL object, so the directory is removed only after that object is
  // destroyed.
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("b.db"))));
  BindMachine m;

  Memc<SQLColumn> cols;
  SQLColumn&      id = cols.New();
  // These three are given unusual values before set(), which must change the name, type and size
  // and leave them as they are.
  id.key = 2;
  id.allowNulls = true;
  id.defaultValue = u"7";
  Str idName = u"id";
  EXPECT_EQ(Op(m, "MV.SQLColumn& MV.SQLColumn.set(const MV.Str&,MV.SQL_DATA_TYPE,Int)")
                .outRef().ref(id).ref(idName).val<Int>(SDT_INT).val<Int>(0).address<SQLColumn>(),
            &id);
  EXPECT_EQ(id.name, idName);
  EXPECT_EQ(id.type, SDT_INT);
  EXPECT_EQ(id.size, 0);
  EXPECT_EQ(id.key, 2);
  EXPECT_TRUE(id.allowNulls);
  EXPECT_EQ(id.defaultValue, Str(u"7"));
  // Nulls were allowed only for the check above; the table is created with a column that refuses
  // them.
  id.allowNulls = false;
  cols.New().set(u"name", SDT_STR, 64);
  cols.New().set(u"score", SDT_DBL);
  Str messages;
  ASSERT_TRUE(sql.createTable(u"t", cols, &messages)) << MVTest::Txt(messages);

  // A row whose text holds a quote: the value is bound, not spliced.
  SQLValues v;
  Str       table = u"t", cId = u"id", cName = u"name", cScore = u"score", name = u"o'Brien); DROP TABLE t;--";
  // The text picks one of three New overloads by the type of the value, and val() or ref() must
  // match it: Int and Dbl go by value, strings by reference.
  Op(m, "MV.SQLValues& MV.SQLValues.New(const MV.Str&,Int)").outRef().ref(v).ref(cId).val<Int>(5).run();
  Op(m, "MV.SQLValues& MV.SQLValues.New(const MV.Str&,const MV.Str&)").outRef().ref(v).ref(cName).ref(name).run();
  Op(m, "MV.SQLValues& MV.SQLValues.New(const MV.Str&,Dbl)").outRef().ref(v).ref(cScore).val<Dbl>(2.5).run();
  EXPECT_TRUE(Op(m, "Bool MV.SQL.newRow(const MV.Str&,const MV.SQLValues&,MV.Str*)")
                  .out().ref(sql).ref(table).ref(v).val<Str*>(&messages).flag())
      << MVTest::Txt(messages);

  // The message pointer may be null when the caller does not want the text.
  EXPECT_EQ(Op(m, "Int MV.SQL.getAllRowsNum(const MV.Str&,MV.Str*)").out().ref(sql).ref(table).val<Str*>(nullptr).number(), 1);
  Str       cond = u"id=5";
  Memc<Str> want;
  // The order of this list sets the column indexes of the result: name is 0 and score is 1,
  // although the table has id before them.
  want.New() = cName;
  want.New() = cScore;
  ASSERT_TRUE(Op(m, "Bool MV.SQL.getRowsCols(const MV.Str&,const MV.Str&,MV.Memc<MV.Str>&,MV.Str*)")
                  .out().ref(sql).ref(table).ref(cond).ref(want).val<Str*>(nullptr).flag());
  EXPECT_EQ(Op(m, "Int MV.SQL.getCols()").out().ref(sql).number(), 2);
  // Moves to the first row; the getCol calls below read from it.
  ASSERT_TRUE(Op(m, "Bool MV.SQL.getNextRow()").out().ref(sql).flag());
  Str gotName;
  Dbl gotScore = 0;
  EXPECT_TRUE(Op(m, "Bool MV.SQL.getCol(Int,MV.Str&)").out().ref(sql).val<Int>(0).ref(gotName).flag());
  EXPECT_TRUE(Op(m, "Bool MV.SQL.getCol(Int,Dbl&)").out().ref(sql).val<Int>(1).ref(gotScore).flag());
  EXPECT_EQ(gotName, name);
  // An exact comparison is right here, since 2.5 has an exact binary form.
  EXPECT_EQ(gotScore, 2.5);
  // One row matches id=5, so the second step finds none.
  EXPECT_FALSE(Op(m, "Bool MV.SQL.getNextRow()").out().ref(sql).flag());

  // Quoting for texts a script splices itself.
  Str quoted = u"it's";
  Op(m, "MV.Str MV.SQL.string(const MV.Str&)").out().ref(sql).ref(quoted).run();
  EXPECT_EQ(m.obj<Str>(RESULT), sql.string(quoted));
  // The binding built this string in the frame at RESULT, so the test destroys it before the
  // machine goes.
  m.obj<Str>(RESULT).~Str();
}

// --- version-control messages ------------------------------------------------------------

// One command family: the Send binding on the client, the Recv binding on
// the server once the message arrived, then what the server read.
struct VcRow {
  const char*                                    name;
  // Both halves have the same shape and get the machine and connection from the loop, so a row can
  // be added without touching it.
  std::function<Bool(BindMachine&, Connection&)> send, recv;
  std::function<void()>                          check;
};

TEST(BindNetVc, SendAndRecvPairsOverALoopbackConnection) {
  MVTest::ConnectionPair pair;
  // T stays constant as the expected value. The calls take a pointer or a plain reference to a
  // DateTime, so they get the copy t.
  const DateTime         T = MVTest::Date(2011, 3, 7, 9, 5, 41);
  Str  path = u"Ordner/Bild.gfx", tag = u"t1", user = u"ann", pass = u"pw", to = u"neu";
  Str  s1, s2;
  Bool b1 = false, b2 = false, b3 = false;
  Int  i1 = 0;
  UInt u1 = 0;
  DateTime  t = T, t1;
  Memc<Str> list, gotList;
  list.New() = u"a";
  list.New() = u"b/c";
  const char* const VC = "Bool MV.VersionControlServer.";
  // Adds the common start of the declaration, result type and class, so each row spells out only
  // the method and its parameters.
  auto text = [&](const char* rest) { return std::string(VC) + rest; };
  std::vector<VcRow> rows = {
      {"version check",
       [&](BindMachine& m, Connection& c) { return Op(m, text("SendVersionCheck(MV.Connection&)")).out().ref(c).flag(); },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvVersionCheck(MV.Connection&,UInt&)")).out().ref(c).ref(u1).flag();
       },
       [&] { EXPECT_EQ(u1, VC_PROTOCOL_VERSION); }},
      {"login",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendLogin(MV.Connection&,const MV.Str&,const MV.Str&)")).out().ref(c).ref(user).ref(pass).flag();
       },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvLogin(MV.Connection&,MV.Str&,MV.Str&)")).out().ref(c).ref(s1).ref(s2).flag();
       },
       [&] {
         EXPECT_EQ(s1, user);
         EXPECT_EQ(s2, pass);
       }},
      {"authorization",
       [&](BindMachine& m, Connection& c) {
         // A negative number shows that the sign survives the trip.
         return Op(m, text("SendAuthorization(MV.Connection&,Int)")).out().ref(c).val<Int>(-3).flag();
       },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvAuthorization(MV.Connection&,Int&)")).out().ref(c).ref(i1).flag();
       },
       [&] { EXPECT_EQ(i1, -3); }},
      {"exist file",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendExistFile(MV.Connection&,const MV.Str&,Bool)")).out().ref(c).ref(path).val<Bool>(true).flag();
       },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvExistFile(MV.Connection&,MV.Str&,Bool&)")).out().ref(c).ref(s1).ref(b1).flag();
       },
       [&] {
         EXPECT_EQ(s1, path);
         EXPECT_TRUE(b1);
       }},
      {"create dir with a time",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendCreateDir(MV.Connection&,const MV.Str&,MV.DateTime*)")).out().ref(c).ref(path).val(&t).flag();
       },
       [&](BindMachine& m, Connection& c) {
         // The receiver has one more output than the sender has values. b1 is expected to be true
         // here, where a time was sent. Both outputs are pointers and so go in by val(), not
         // ref().
         return Op(m, text("RecvCreateDir(MV.Connection&,MV.Str&,Bool*,MV.DateTime*)")).out().ref(c).ref(s1).val(&b1)
             .val(&t1).flag();
       },
       [&] {
         EXPECT_EQ(s1, path);
         EXPECT_TRUE(b1);
         EXPECT_EQ(t1, T);
       }},
      {"remove file",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendRemoveFile(MV.Connection&,const MV.Str&,MV.DateTime*,Bool)")).out().ref(c).ref(path)
             .val(&t).val<Bool>(true).flag();
       },
       [&](BindMachine& m, Connection& c) {
         // Cleared because the row before left the same date in t1; without this the check would
         // pass even if nothing was received.
         t1 = DateTime();
         return Op(m, text("RecvRemoveFile(MV.Connection&,MV.Str&,Bool*,MV.DateTime*,Bool*)")).out().ref(c).ref(s1)
             .val(&b1).val(&t1).val(&b2).flag();
       },
       [&] {
         EXPECT_EQ(s1, path);
         EXPECT_TRUE(b1);
         EXPECT_EQ(t1, T);
         EXPECT_TRUE(b2);
       }},
      {"rename",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendRename(MV.Connection&,const MV.Str&,const MV.Str&)")).out().ref(c).ref(path).ref(to).flag();
       },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvRename(MV.Connection&,MV.Str&,MV.Str&)")).out().ref(c).ref(s1).ref(s2).flag();
       },
       [&] {
         EXPECT_EQ(s1, path);
         EXPECT_EQ(s2, to);
       }},
      // The reader takes the date before the tag, the writer as well.
      {"file version request",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendFileVersionRequest(MV.Connection&,const MV.Str&,MV.DateTime&,const MV.Str&)")).out()
             .ref(c).ref(path).ref(t).ref(tag).flag();
       },
       [&](BindMachine& m, Connection& c) {
         // Cleared for the same reason as in the remove row: an earlier message carried the same
         // date.
         t1 = DateTime();
         return Op(m, text("RecvFileVersionRequest(MV.Connection&,MV.Str&,MV.DateTime&,MV.Str&)")).out().ref(c).ref(s1)
             .ref(t1).ref(s2).flag();
       },
       [&] {
         EXPECT_EQ(s1, path);
         EXPECT_EQ(t1, T);
         EXPECT_EQ(s2, tag);
       }},
      {"pak files request",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendPakFilesRequest(MV.Connection&,const MV.Str&,MV.Memc<MV.Str>&)")).out().ref(c).ref(path)
             .ref(list).flag();
       },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvPakFilesRequest(MV.Connection&,MV.Str&,MV.Memc<MV.Str>&)")).out().ref(c).ref(s1)
             .ref(gotList).flag();
       },
       [&] {
         EXPECT_EQ(s1, path);
         // A failed ASSERT leaves only this lambda, which is enough to keep the two index reads
         // below from a list that is too short.
         ASSERT_EQ(gotList.elms(), 2);
         EXPECT_EQ(gotList[0], list[0]);
         EXPECT_EQ(gotList[1], list[1]);
       }},
      {"version reply",
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("SendVersionReply(MV.Connection&,Bool)")).out().ref(c).val<Bool>(true).flag();
       },
       [&](BindMachine& m, Connection& c) {
         return Op(m, text("RecvVersionReply(MV.Connection&,Bool&)")).out().ref(c).ref(b3).flag();
       },
       [&] { EXPECT_TRUE(b3); }},
  };
  // The rows share one connection and run in order. A message must be received and read before the
  // next is sent, so a failure in sending or receiving ends the whole test.
  for (VcRow& r : rows) {
    SCOPED_TRACE(r.name);
    BindMachine m;
    ASSERT_TRUE(r.send(m, pair.client));
    ASSERT_TRUE(MVTest::ReceiveBlock(pair.server));
    // The command byte comes before the payload and the Recv functions expect it to be gone; left
    // in place, it would be read as part of the first value.
    pair.server.data.getByte(); // the command
    ASSERT_TRUE(r.recv(m, pair.server));
    r.check();
  }
}
} // namespace bind_net_test
