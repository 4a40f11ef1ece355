// Second-series constructors and destructors through their bindings:
// destroying twice releases once (the sanitizers see every double free and
// leak), the stated members of new objects, destructors that leave their
// storage allocated, the version-control server built on foreign bytes and
// accepting clients of its own class, Str taken by value left unchanged,
// the lock's misuse assertion, and the program's end through Exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

#include "application/input.h"
#include "base/app.h"
#include "base/cache_loader.h"
#include "base/calc_value.h"
#include "base/cpu.h"
#include "base/read_write_sync.h"
#include "base/str.h"
#include "bind_machine.h"
#include "graphics/image.h"
#include "graphics/shader_image.h"
#include "file/file_info.h"
#include "file/pak_set.h"
#include "graphics/vtx_buf.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/list.h"
#include "import/import_obj.h"
#include "mesh/astro.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "net/connection.h"
#include "net/ftp_list.h"
#include "net/fast_connection.h"
#include "net/patcher.h"
#include "net/sock_addr.h"
#include "net/version_control.h"
#include "net/version_control_protocol.h"
#include "net/version_control_server.h"
#include "physics/actor.h"
#include "physics/physics_world.h"
#include "platform/shell.h"
#include "platform/utf.h"
#include "sound/music.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// Not zero on purpose: a field that a constructor forgot to set reads as 0xCD bytes, which cannot
// pass for the 0 or null the tests expect.
constexpr Byte CANARY = 0xCD;

// Finds the image in the cache by its address and gives its reference count, or -2 when the cache
// does not hold it. The count is read, not changed, so calls before and after a destructor can be
// compared.
Int ImageRefs(const Image* img) {
  Int refs = -2;
  // Held over the whole walk, so that index i means the same element in both calls of the loop
  // body. The loop has no early return, which would skip the unlock.
  _Images.lock();
  for (Int i = 0; i < _Images.elms(); i++)
    if (&_Images.lockedData(i) == img) refs = _Images.lockedElm(i).refs;
  _Images.unlock();
  return refs;
}

// Storage of the script's heap for one object of T, filled with a canary;
// the machine reaches it through the pointer slot at 16 (BStackRef(16)).
template <typename T> struct Storage {
  // Owned by this struct, while the object in it is not: the test has to destroy the object,
  // usually through the binding under test.
  Byte* bytes;
  // Allocated apart from the machine's frame, so the sanitizers can see a write beyond the object
  // or a destructor that frees the storage as well. The alignment given here must be repeated in
  // the delete.
  explicit Storage(BindMachine& m) : bytes(static_cast<Byte*>(::operator new(sizeof(T), std::align_val_t(alignof(T))))) {
    std::memset(bytes, CANARY, sizeof(T));
    // The slot at 16 is fixed, so a second Storage on the same machine would take it over. That is
    // why tests with several objects use one machine for each.
    m.put<Byte*>(16, bytes);
  }
  // Frees the bytes without running T's destructor. A binding that had already freed them would
  // show up here as a double free.
  ~Storage() { ::operator delete(bytes, std::align_val_t(alignof(T))); }
  // Looks at the bytes as a T. It is meant for use after make or a constructor binding has built
  // the object there.
  T& obj() { return *reinterpret_cast<T*>(bytes); }
  template <typename... A> T& make(A&&... a) { return *::new (bytes) T(std::forward<A>(a)...); }
};

// A destructor performed twice on an object that owns a buffer: the first
// frees it, the second finds nothing (a double free or a leak fails the
// sanitized run).
template <typename T, typename Fill> void DestroyTwice(const std::string& text, Fill fill) {
  // The helper covers many classes, so the trace names the destructor that failed.
  SCOPED_TRACE(text);
  BindMachine m;
  Storage<T>  st(m);
  // Builds the object in plain C++, so that the destructor is the one binding under test, and lets
  // the caller give it something to release.
  fill(st.make());
  // One operand: 8 + 12 * 1 = 20 bytes of code performed.
  EXPECT_EQ(m.perform(text, {BStackRef(16)}), 20);
  // The object is not rebuilt in between, so the first call must have left its members in a state
  // that a second call can pass over.
  EXPECT_EQ(m.perform(text, {BStackRef(16)}), 20);
}
} // namespace

TEST(BindLifetimesTest, DestroyingTwiceReleasesOnce) {
  DestroyTwice<CalcVar>("void MV.CalcVar.~CalcVar()", [](CalcVar& v) { v.name = "variable"; });
  DestroyTwice<ShaderImage>("void MV.ShaderImage.~ShaderImage()", [](ShaderImage& s) { s.name = "Img"; });
  // An empty fill means that a default-built object is enough; what its constructor made is what
  // gets destroyed twice.
  DestroyTwice<CPU>("void MV.CPU.~CPU()", [](CPU&) {});
  DestroyTwice<Input>("void MV.Input.~Input()", [](Input& i) { i.set("jump", 3); });
  DestroyTwice<VersionControl::ElementHistory>("void MV.VersionControl.ElementHistory.~ElementHistory()",
                                               [](VersionControl::ElementHistory& h) { h.name = "folder/file"; });
  DestroyTwice<VersionControl::Element>("void MV.VersionControl.Element.~Element()",
                                        [](VersionControl::Element& e) { e.name = "file"; });
  DestroyTwice<VersionControl>("void MV.VersionControl.~VersionControl()", [](VersionControl& v) { v.init("folder"); });
  DestroyTwice<Patcher::LocalFile>("void MV.Patcher.LocalFile.~LocalFile()",
                                   [](Patcher::LocalFile& f) { f.name = "data/a.pak"; });
  DestroyTwice<MeshLod>("void MV.MeshLod.~MeshLod()", [](MeshLod& l) { l.parts.setNum(3); });
  DestroyTwice<MeshGroup>("void MV.MeshGroup.~MeshGroup()", [](MeshGroup& g) { g.meshes.setNum(2); });
  DestroyTwice<Actor>("void MV.Actor.~Actor()", [](Actor&) {});
  DestroyTwice<FtpFile>("void MV.FtpFile.~FtpFile()", [](FtpFile& f) { f.name = "listing.txt"; });
  DestroyTwice<VersionControlServer::PakFileInfo>("void MV.VersionControlServer.PakFileInfo.~PakFileInfo()",
                                                  [](VersionControlServer::PakFileInfo& i) { i.name = "entry"; });
  DestroyTwice<_Cache::Elm>("void MV._Cache.Elm.~Elm()", [](_Cache::Elm&) {});

  // The string itself: no buffer and length 0 after the first destruction.
  BindMachine m;
  Str& s = m.make<Str>(16, "some text");
  // BStack instead of BStackRef, because this string lies in the frame itself and not behind a
  // pointer slot.
  m.perform("void MV.Str.~Str()", {BStack(16)});
  EXPECT_EQ(s(), nullptr);
  EXPECT_EQ(s.length(), 0);
  m.perform("void MV.Str.~Str()", {BStack(16)});
  EXPECT_EQ(s(), nullptr);
  EXPECT_EQ(s.length(), 0);
}

TEST(BindLifetimesTest, NewObjectsHoldTheStatedValuesWhateverTheStorageHeld) {
  BindMachine m;
  // Repeated before most of the constructors below. Without it, zeros left by the previous object
  // could pass for values that the next constructor set.
  m.fill(0, BindMachine::FRAME, CANARY);
  m.perform("MV.ShaderImage MV.ShaderImage.ShaderImage()", {BStack(16)});
  ShaderImage& si = m.obj<ShaderImage>(16);
  EXPECT_EQ(si.name(), nullptr);
  EXPECT_EQ(si.name.length(), 0);
  EXPECT_EQ(si.image, nullptr);
  // Destroyed before the next fill, which would overwrite its pointers and leak what they own.
  si.~ShaderImage();

  m.fill(0, BindMachine::FRAME, CANARY);
  m.perform("MV.VersionControl.ElementHistory MV.VersionControl.ElementHistory.ElementHistory()", {BStack(16)});
  EXPECT_EQ(m.obj<VersionControl::ElementHistory>(16).name.length(), 0);
  EXPECT_EQ(m.obj<VersionControl::ElementHistory>(16).size, -1);
  m.obj<VersionControl::ElementHistory>(16).~ElementHistory();

  m.fill(0, BindMachine::FRAME, CANARY);
  m.perform("MV.CalcVar MV.CalcVar.CalcVar()", {BStack(16)});
  EXPECT_EQ(m.obj<CalcVar>(16).name.length(), 0);
  EXPECT_EQ(MVTest::Txt(m.obj<CalcVar>(16).value.typeName()), "Real");
  m.obj<CalcVar>(16).~CalcVar();
  // The arguments lie well behind the object at 16, so building it cannot overwrite the name or
  // the type while they are still being read.
  m.make<Str>(200, "speed");
  m.put<Int>(240, Int(CVAL_VEC));
  m.perform("MV.CalcVar MV.CalcVar.CalcVar(const MV.Str&,MV.CVAL_TYPE)", {BStack(16), BStack(200), BStack(240)});
  EXPECT_EQ(m.obj<CalcVar>(16).name, "speed");
  EXPECT_EQ(m.obj<CalcVar>(16).value.type, CVAL_VEC);
  m.obj<CalcVar>(16).~CalcVar();
  m.obj<Str>(200).~Str();

  m.fill(0, BindMachine::FRAME, CANARY);
  m.perform("MV.Input MV.Input.Input()", {BStack(16)});
  Input& in = m.obj<Input>(16);
  EXPECT_EQ(in.group, 0u);
  EXPECT_EQ(in.name.length(), 0);
  // Checks the whole array, since a constructor that cleared the first button alone would leave
  // canary bytes in the rest.
  for (const InputButton& b : in.button) {
    EXPECT_EQ(Int(b.type), 0);
    EXPECT_EQ(b.button, 0);
    EXPECT_EQ(b.device, 0);
  }
  in.~Input();

  m.fill(0, BindMachine::FRAME, CANARY);
  m.perform("MV.Actor MV.Actor.Actor()", {BStack(16)});
  EXPECT_EQ(m.obj<Actor>(16).actor, nullptr);
  EXPECT_EQ(m.obj<Actor>(16).meshes.elms(), 0);
  m.perform("void MV.Actor.~Actor()", {BStack(16)});

  // Records built empty over foreign bytes.
  m.fill(0, BindMachine::FRAME, CANARY);
  // Three records share one fill. They are built at 16, 96 and 160, far enough apart that each
  // still starts on canary bytes.
  m.perform("MV.FileInfo MV.FileInfo.FileInfo()", {BStack(16)});
  EXPECT_EQ(Int(m.obj<FileInfo>(16).type), 0);
  EXPECT_EQ(m.obj<FileInfo>(16).attrib, 0u);
  EXPECT_EQ(m.obj<FileInfo>(16).size, 0);
  m.perform("MV.PaksFile MV.PaksFile.PaksFile()", {BStack(96)});
  EXPECT_EQ(m.obj<PaksFile>(96).pak, nullptr);
  EXPECT_EQ(m.obj<PaksFile>(96).file, nullptr);
  EXPECT_EQ(m.obj<PaksFile>(96).childrenOffset, 0);
  EXPECT_EQ(m.obj<PaksFile>(96).childrenNum, 0);
  m.perform("MV.IndBuf MV.IndBuf.IndBuf()", {BStack(160)});
  EXPECT_FALSE(m.obj<IndBuf>(160).is());
  EXPECT_EQ(m.obj<IndBuf>(160).inds(), 0);
  m.obj<IndBuf>(160).~IndBuf();

  // The list column's header button is built as one: its own virtual
  // operations, not those of a plain Button.
  BindMachine                 mb;
  Storage<ListColumn::Button> button(mb);
  mb.perform("MV.ListColumn.Button MV.ListColumn.Button.Button()", {BStackRef(16)});
  // Seen through a reference to the base, typeid reads the table of virtual operations in the
  // object itself. An object built as a plain Button would therefore give a different type here.
  GuiObj& b = button.obj();
  EXPECT_EQ(typeid(b), typeid(ListColumn::Button));
  mb.perform("void MV.ListColumn.Button.~Button()", {BStackRef(16)});
}

TEST(BindLifetimesTest, TheSunsImageIsReleasedOnceAndTheMusicSocketAndLockGo) {
  // Stands in for the real loader and reports success, so the image enters the cache without a
  // file. It is reset once the image pointers of the block below are gone.
  ResourceLoader<Image> = [](Image&, const Str&) { return true; };
  {
    ImagePtr held;
    held.get(u"bind_sun.img");
    ASSERT_TRUE(held);
    // The count with held alone as the owner this test adds. The checks are relative to it: one
    // more while the sun shares the image, the same again after its destructor.
    Int before = ImageRefs(held());
    BindMachine       m;
    Storage<SunClass> sunStorage(m);
    SunClass&         sun = sunStorage.make();
    sun.image = held;
    EXPECT_EQ(ImageRefs(held()), before + 1);
    m.perform("void MV.SunClass.~SunClass()", {BStackRef(16)});
    EXPECT_EQ(ImageRefs(held()), before);
    // The pointer must be cleared as well as released; otherwise the second destructor would take
    // away the reference that belongs to held.
    EXPECT_FALSE(sun.image);
    m.perform("void MV.SunClass.~SunClass()", {BStackRef(16)});
    EXPECT_EQ(ImageRefs(held()), before);

    BindMachine    m2;
    Storage<Astro> astroStorage(m2);
    Astro&         astro = astroStorage.make();
    astro.image = held;
    m2.perform("void MV.Astro.~Astro()", {BStackRef(16)});
    EXPECT_EQ(ImageRefs(held()), before);
    EXPECT_FALSE(astro.image);
  }
  ResourceLoader<Image> = nullptr;

  BindMachine           m;
  Storage<MusicManager> music(m);
  music.make(VOLUME_MUSIC);
  m.perform("void MV.MusicManager.~MusicManager()", {BStackRef(16)});

  // The UDP connection closes its socket; the storage stays.
  BindMachine             m2;
  Storage<FastConnection> conn(m2);
  FastConnection&         fc = conn.make();
  ASSERT_TRUE(fc.create(-1));
  // Shows that a socket was really open. Without this, the check for no port after the destructor
  // would pass even if nothing had been closed.
  EXPECT_GT(fc.port(), 0);
  m2.perform("void MV.FastConnection.~FastConnection()", {BStackRef(16)});
  EXPECT_LE(fc.port(), 0);
  m2.perform("void MV.FastConnection.~FastConnection()", {BStackRef(16)});

  // A physics world's own storage: its lock goes (one it has used too), the
  // rest is plain; the storage stays the caller's.
  BindMachine           m3;
  Storage<PhysicsClass> physics(m3);
  PhysicsClass&         world = physics.make();
  // Uses the lock once and leaves it free, so the destructor meets a lock that has been in use but
  // that nobody holds.
  world.lock.on();
  world.lock.off();
  // A marker value in a plain member, looked for again after the destructor.
  world.rate = 30;
  // The offset is taken while the object still exists. After the destructor the member may no
  // longer be read as a member, so the value is copied out of the raw bytes at this place.
  size_t rateAt = size_t(reinterpret_cast<Byte*>(&world.rate) - physics.bytes);
  m3.perform("void MV.PhysicsClass.~PhysicsClass()", {BStackRef(16)});
  Int rate = 0;
  std::memcpy(&rate, physics.bytes + rateAt, sizeof(rate)); // the storage's bytes, read as bytes
  EXPECT_EQ(rate, 30) << "nothing but the lock is touched";
}

TEST(BindLifetimesTest, TheVersionControlServerIsBuiltOnForeignBytesAndAcceptsItsOwnClients) {
  // Declared first and so destroyed last, after the server's storage and the peer connection have
  // gone.
  MVTest::TempDir dir;
  BindMachine                   m;
  Storage<VersionControlServer> storage(m);
  m.perform("MV.VersionControlServer MV.VersionControlServer.VersionControlServer()", {BStackRef(16)});
  VersionControlServer& server = storage.obj();
  EXPECT_EQ(server.path().length(), 0);
  EXPECT_EQ(server.clients(), 0);
  EXPECT_EQ(server.users.elms(), 0);
  EXPECT_LE(server.port(), 0) << "no socket open";

  ASSERT_TRUE(server.create(Str(dir.path().c_str())));
  Connection peer;
  ASSERT_TRUE(peer.clientConnectToServer(SockAddr().setLocalFast(server.port())));
  // The server accepts clients inside update, so it is called until one appears. The limit of 500
  // rounds turns a failed connection into a failed assertion instead of an endless loop.
  for (Int i = 0; i < 500 && !server.clients(); i++) server.update(10);
  ASSERT_EQ(server.clients(), 1);
  // The client reference is used just between lock and unlock, and update is called again after
  // the lock has been given up.
  server.lock();
  ConnectionServer::Client& c = server.lockedClient(0);
  // A null result would mean that the server built from the script had made clients of the base
  // class, without its own create and update.
  auto* own = dynamic_cast<VersionControlServer::Client*>(&c);
  ASSERT_NE(own, nullptr) << "the accepted client is the server's own class";
  EXPECT_EQ(own->server, &server) << "its create ran";
  server.unlock();
  server.update(0); // its update runs

  // Performed while a client is still connected, so the destructor has that client to clean up
  // too.
  m.perform("void MV.VersionControlServer.~VersionControlServer()", {BStackRef(16)});
  // The storage is still allocated: writing it is fine under the sanitizers.
  std::memset(storage.bytes, 0, sizeof(VersionControlServer));
}

TEST(BindLifetimesTest, TextsTakenByValueLeaveTheScriptsStringUnchanged) {
  BindMachine m;
  Str& path = m.make<Str>(16, "no such folder/model.obj");
  // The three output pointers are null, so this call asks for no mesh, materials or indices; what
  // counts is the failed result and the untouched path.
  m.put<Ptr>(64, nullptr);
  m.put<Ptr>(72, nullptr);
  m.put<Ptr>(80, nullptr);
  m.perform("Bool MV.ImportOBJ(MV.Str,MV.Mesh*,MV.Memc<MV.XMaterial>*,MV.Memc<Int>*)",
            {BStack(200), BStack(16), BStack(64), BStack(72), BStack(80)});
  EXPECT_EQ(m.get<Byte>(200), 0);
  EXPECT_EQ(path, "no such folder/model.obj");

  ComboBox box;
  m.put<ComboBox*>(96, &box);
  Str& desc = m.make<Str>(40, "tip");
  m.perform("MV.GuiObj& MV.GuiObj.desc(MV.Str)", {BStackRef(300), BStackRef(96), BStack(40)});
  // The method returns its own object by reference, so the result slot holds the address of the
  // box.
  EXPECT_EQ(m.get<GuiObj*>(300), static_cast<GuiObj*>(&box));
  EXPECT_EQ(MVTest::Txt(Str(box.desc())), "tip");
  EXPECT_EQ(desc, "tip");
  desc.~Str();
  path.~Str();

  // A program launched through the shell stand-in, a program and its
  // arguments, never a command line.
  Platform::SetShellLaunching(false);
  // The log may already hold launches from elsewhere, so the check is for exactly one more.
  size_t before = Platform::ShellLog().count("ShellExecute");
  Str&   file = m.make<Str>(16, "tool");
  // Holds a semicolon and a space, which a shell would act on; the text must come back as it was
  // given.
  Str&   params = m.make<Str>(40, "a b; rm x");
  m.put<Byte>(64, 0);
  m.put<Byte>(65, 0);
  m.perform("Bool MV.OSLaunch(MV.Str,MV.Str,Bool,Bool)", {BStack(200), BStack(16), BStack(40), BStack(64), BStack(65)});
  EXPECT_EQ(m.get<Byte>(200), 1);
  EXPECT_EQ(Platform::ShellLog().count("ShellExecute"), before + 1);
  EXPECT_EQ(params, "a b; rm x");
  file.~Str();
  params.~Str();
}

// The statement runs in a child process, which has to end with code 255 and print the text through
// onExit. Were Exit to return, the child would reach the end of the block and the test would fail.
TEST(BindLifetimesTest, ExitEndsTheProgramWithTheText) {
  EXPECT_EXIT(
      {
        App.onExit = [](CChar* message) { std::fprintf(stderr, "<<%s>>\n", Platform::ToUtf8(message).c_str()); };
        BindMachine m;
        m.make<Str>(16, "bound to end");
        m.perform("void MV.Exit(MV.Str)", {BStack(16)});
        std::fprintf(stderr, "<<returned>>\n");
      },
      testing::ExitedWithCode(255), "<<bound to end>>");
}

#ifndef NDEBUG
// Built in debug builds alone, because the assertion is compiled out when NDEBUG is defined. The
// child process dies with the read lock still held; the parent then uses a machine and a lock of
// its own.
TEST(BindLifetimesDeathTest, ALockDestroyedWhileReadIsAnAssertion) {
  EXPECT_DEATH(
      {
        BindMachine    m;
        ReadWriteSync& rw = m.make<ReadWriteSync>(16);
        rw.enterRead();
        m.perform("void MV.ReadWriteSync.~ReadWriteSync()", {BStack(16)});
      },
      "reader still holds");
  BindMachine    m;
  ReadWriteSync& rw = m.make<ReadWriteSync>(16);
  // Entered and left again, so the destructor sees a lock that has been used but has no holder,
  // and it must pass quietly.
  rw.enterWrite();
  rw.leaveWrite();
  m.perform("void MV.ReadWriteSync.~ReadWriteSync()", {BStack(16)}); // unused: no assertion
}
#endif
