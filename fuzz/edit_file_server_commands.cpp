// The editor file server's command dispatch as a hostile editor drives it:
// the input is one message, its first byte the command, handled by a
// logged-in client of a server sharing a scratch folder. A message is read
// or refused, never read outside its bytes; nothing is written or removed
// outside the share (a file beside the share stays as it was).
#include <cstring>
#include <filesystem>
#include <fstream>

#include "edit/browser/file_server.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  static Edit::FileServer* server = nullptr;
  static std::string       beside;
  if (!server) {
    MVFuzz::Setup();
    const std::string share = MVFuzz::Scratch() + "/share";
    std::filesystem::create_directories(share + "/sub");
    std::ofstream(share + "/sub/a.txt") << "a";
    beside = MVFuzz::Scratch() + "/beside.txt";
    std::ofstream(beside) << "beside";
    server = new Edit::FileServer;
    server->folder = Str(share.c_str());
  }
  Edit::FileServer::Client client;
  client.server = server;
  client.versionOk = true;
  client.access = 1;
  client.connection.data.writeMem();
  if (size) client.connection.data.put(data, Int(size));
  client.connection.data.pos(0);
  client.handle();
  FUZZ_CHECK(MVFuzz::ReadFile(beside) == "beside");
  return 0;
}
