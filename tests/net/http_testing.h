// Shared by the HTTP, patcher and public address tests: a test HTTP server
// reached under a host name, as the engine reaches a real one (the name
// resolves to an address whose port 80 is redirected to the server).
#pragma once
#include <string>

#include "net/download.h"
#include "testing/http_server.h"

namespace MVTest {
struct HttpHost {
  HttpServer  server;
  std::string name, ip;
  explicit HttpHost(std::string host_name = "files.test", std::string address = "10.80.0.1");
  std::string url(const std::string& path) const { return name + path; } // path with its leading "/"
};

// The download's state once it is done or failed (DWNL_DOWNLOAD or earlier
// when 10 s passed first).
MV::DWNL_STATE Finish(MV::Download& d);
// The body as text (size bytes of data).
std::string Body(const MV::Download& d);
} // namespace MVTest
