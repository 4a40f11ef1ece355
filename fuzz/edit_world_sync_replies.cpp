// The world editor's server client as a hostile world server talks to it:
// the input's first byte picks the exchange, the rest is one whole message
// (command byte first), handled by that exchange's reader as the client
// handles what its connection received. A reply is taken or refused, never
// read outside its bytes; a file reply writes only the element asked for
// inside the session folder (and no temporary is left); lists hold only
// area files, histories only the files asked about, pak replies only the
// entries asked for, and a pak written from them loads again.
#include <filesystem>

#include "base/path.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_sync.h"
#include "file/fs.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "fuzz_util.h"
#include "gui/msg_box.h"
#include "net/connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  namespace fs = std::filesystem;
  // A fixed session folder, so that saved inputs can name paths inside it.
  static const Str session = [] {
    MVFuzz::Setup();
    FCreateDirs(Str(u"/tmp/mv-fuzz-world-sync/Session/Area"));
    return Str(u"/tmp/mv-fuzz-world-sync/Session");
  }();
  if (!size) return 0;
  MsgBoxesDel(); // the replies' messages would pile up
  const Str  base = u"World/W.world/Edit";
  Connection c;
  c.data.writeMem();
  if (size > 1) c.data.put(data + 1, Int(size - 1));
  c.data.pos(0);
  switch (data[0] % 7) {
    case 0: { // the login exchange
      Edit::World.syncLevel = -7;
      Edit::SyncLoginReply(c);
      FUZZ_CHECK(Edit::World.syncLevel == -7 || (size > 1 && data[1] == VC_AUTHORIZATION));
    } break;
    case 1: { // the settings file
      Bool exists = false;
      File f;
      if (Edit::SyncSettingsReply(c, base + u"/Settings", exists, f) && exists) {
        FUZZ_CHECK(f.size() <= 65536);
        Edit::WorldSettings s;
        s.load(f);
      }
    } break;
    case 2: { // the area list
      Memc<VersionControl::ElementHistory> files;
      if (Edit::SyncListReply(c, base + u"/Area", files))
        for (Int i = 0; i < files.elms(); i++) {
          VecI2 xz;
          FUZZ_CHECK(files[i].type == VC_ELM_FILE && Edit::AreaNameXZ(files[i].name, xz));
        }
      Bool exists = false;
      c.data.pos(0);
      Edit::SyncExistDirReply(c, base, exists);
    } break;
    case 3: { // the history of two areas
      Memc<Str> names;
      names.New() = base + u"/Area/0, 0";
      names.New() = base + u"/Area/1, 0";
      Memc<VersionControlProtocol::FileHistory> files;
      if (Edit::SyncHistoryReply(c, names, files))
        for (Int i = 0; i < files.elms(); i++) FUZZ_CHECK(files[i].name == names[0] || files[i].name == names[1]);
    } break;
    case 4: { // one area file
      Edit::SyncReceiver r;
      r.base = base;
      r.destination = session + u"/";
      Edit::SyncReceiver::Elm& e = r.elms.New();
      e.kind = 0;
      e.setTime = true;
      e.name = base + u"/Area/0, 0";
      {
        CritSectLock lock(r.lock);
        Edit::SyncFileReply(c, r, e);
      }
      std::error_code ec;
      for (auto& d : fs::recursive_directory_iterator(std::string(Str8(session)()), ec)) {
        if (d.is_directory()) continue;
        FUZZ_CHECK(d.path().filename() == "0, 0" && d.path().parent_path().filename() == "Area");
      }
      fs::remove(std::string(Str8(session)()) + "/Area/0, 0", ec);
    } break;
    case 5: { // a pak header, compared with a pak of one entry
      Pak server;
      if (Edit::SyncPakHeaderReply(c, base + u"/Global/G.pak", server)) {
        static Pak* local = [] {
          Memb<PakNode> nodes{32};
          File          f;
          f.writeMem().putInt(7);
          f.pos(0);
          nodes.New().set(u"one", &f);
          Pak* p = new Pak;
          PakCreate(nodes, u"/tmp/mv-fuzz-world-sync/local.pak");
          p->load(u"/tmp/mv-fuzz-world-sync/local.pak");
          return p;
        }();
        Memc<Bool> local_done, server_done;
        Edit::SyncComparePakFiles(*local, server, local_done, server_done);
        FUZZ_CHECK(local_done.elms() == local->files() && server_done.elms() == server.files());
      }
    } break;
    default: { // a pak's files, written into a pak
      Memc<Str> asked;
      asked.New() = u"one";
      asked.New() = u"two";
      Memb<PakFileData> files{32};
      Bool              ok = false;
      if (Edit::SyncPakFilesReply(c, base + u"/Global/G.pak", asked, files, ok) && ok) {
        for (Int i = 0; i < files.elms(); i++) FUZZ_CHECK(files[i].name == asked[0] || files[i].name == asked[1]);
        Pak       empty;
        const Str out = u"/tmp/mv-fuzz-world-sync/received.pak";
        if (PakUpdate(empty, files, out, null, COMPRESS_NONE, 9)) {
          Pak back;
          FUZZ_CHECK(back.load(out));
        }
      }
    } break;
  }
  return 0;
}
