/*
 * Routes a host name to a local test server's port, polls a download until it ends or Until gives
 * up, and copies its body into a string.
 */
#include "http_testing.h"

#include "net_testing.h"
#include "platform/net/sockets.h"

namespace MVTest {
HttpHost::HttpHost(std::string host_name, std::string address) : name(std::move(host_name)), ip(std::move(address)) {
  Platform::Net::Resolve(name, {{AF_INET, ip}});
  Platform::Net::Redirect(ip, 80, server.port());
}

MV::DWNL_STATE Finish(MV::Download& d) {
  Until([&] {
    MV::DWNL_STATE s = d.state();
    if (s == MV::DWNL_DONE || s == MV::DWNL_ERROR) return true;
    d.wait(10);
    return false;
  });
  return d.state();
}

std::string Body(const MV::Download& d) {
  const char* p = static_cast<const char*>(d.data());
  // No data or a size of 0 gives an empty string.
  return p && d.size() > 0 ? std::string(p, size_t(d.size())) : std::string();
}
} // namespace MVTest
