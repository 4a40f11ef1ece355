#include "net/public_address.h"

#include <atomic>
#include <mutex>

#include "base/crit_sect.h"
#include "file/file_text.h"
#include "net/download.h"
#include "net/sock_addr.h"
#include "platform/net/sockets.h"

namespace MV {
namespace {
constexpr Int PUBLIC_ADDRESS_ANSWER_READ = 256;
// An answer is a few bytes; a service that announces or sends more than this
// is left for the next one instead of filling memory for seconds.
constexpr Int PUBLIC_ADDRESS_ANSWER_MAX = 65536;

struct PublicAddressQuery {
  CritSect          lock; // one query at a time; threads that wait take its answer
  std::atomic<Bool> queried{false};
  std::atomic<UInt> found{0}; // network order, 0 when none
  std::mutex        servicesLock;
  Str8              services[PUBLIC_ADDRESS_SERVICES];
};
PublicAddressQuery& TheQuery() {
  static PublicAddressQuery q;
  return q;
}

// One round over the services: the first acceptable answer, else 0.
UInt AskServices(PublicAddressQuery& q) {
  Str8 services[PUBLIC_ADDRESS_SERVICES];
  {
    std::lock_guard<std::mutex> lock(q.servicesLock);
    for (Int i = 0; i < PUBLIC_ADDRESS_SERVICES; i++) services[i] = q.services[i];
  }
  for (const Str8& url : services) {
    if (!url.is()) continue;
    Download d(url);
    for (Int i = 0; i < PUBLIC_ADDRESS_POLLS; i++) {
      DWNL_STATE s = d.state();
      if (s == DWNL_DONE || s == DWNL_ERROR || d.size() > PUBLIC_ADDRESS_ANSWER_MAX || d.done() > PUBLIC_ADDRESS_ANSWER_MAX) break;
      d.wait(1); // returns early when the download ends
    }
    UInt ip;
    if (d.state() == DWNL_DONE && d.size() <= PUBLIC_ADDRESS_ANSWER_MAX && PublicAddressFromAnswer(d.data(), d.size(), ip))
      return ip;
    // Otherwise the next one; deleting the download shuts its socket down,
    // which ends its worker.
  }
  return 0;
}
} // namespace

void SetPublicAddressServices(const Str8& first, const Str8& second, const Str8& third) {
  PublicAddressQuery&         q = TheQuery();
  std::lock_guard<std::mutex> lock(q.servicesLock);
  q.services[0] = first;
  q.services[1] = second;
  q.services[2] = third;
}

Bool PublicAddressFromAnswer(CPtr data, Int size, UInt& ip) {
  ip = 0;
  if (!data || size <= 0) return false;
  FileText text;
  text.readMem(data, UInt(size < PUBLIC_ADDRESS_ANSWER_READ ? size : PUBLIC_ADDRESS_ANSWER_READ));
  Str8 word = text.getWord();
  UInt a;
  if (!word.is() || Platform::Net::inet_pton(AF_INET, word(), &a) != 1) return false;
  // Neither is anyone's address; the second is also what a failed parse gives.
  if (a == 0 || a == 0xFFFFFFFFu) return false;
  ip = a;
  return true;
}

void ForgetPublicAddress() {
  PublicAddressQuery& q = TheQuery();
  CritSectLock        lock(q.lock);
  q.found = 0;
  q.queried.store(false, std::memory_order_release);
}

Bool SockAddr::setGlobal(Int port) {
  PublicAddressQuery& q = TheQuery();
  if (!q.queried.load(std::memory_order_acquire)) {
    CritSectLock lock(q.lock);
    if (!q.queried.load(std::memory_order_acquire)) {
      // The flag is set only once the answer is known, so that no caller
      // takes "no address" while the query still runs.
      UInt ip = AskServices(q);
      q.found = ip;
      q.queried.store(true, std::memory_order_release);
      setIP(ip, ip ? port : 0);
      return ip != 0;
    }
  }
  UInt ip = q.found.load(std::memory_order_relaxed);
  setIP(ip, port);
  return ip != 0;
}
} // namespace MV
