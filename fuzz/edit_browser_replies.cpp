// The data browser's link as a hostile server talks to it: the input is one
// message, its first byte the command, handled as the link's thread handles
// what its connection received. A reply is taken or dropped, never read
// outside its bytes; every row taken has a name that stays in its folder,
// and a history is taken only for one file.
#include <cstring>

#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "fuzz_util.h"
#include "net/version_control_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  static const bool ready = [] {
    MVFuzz::Setup();
    return true;
  }();
  (void)ready;
  Edit::DataBrowser&             b = Edit::Browser;
  Edit::DataBrowser::ServerLink& link = b.browseLink;
  b.listingArrived = b.historyArrived = false;
  b.serverListing.clear(), b.historyListing.clear();
  b.serverPath.clear();
  link.connection.data.writeMem();
  if (size) link.connection.data.put(data, Int(size));
  link.connection.data.pos(0);
  b.serverReply(link);
  for (Int i = 0; i < b.serverListing.elms(); i++) {
    const Str& name = b.serverListing[i].name;
    FUZZ_CHECK(name.is() && !Equal(name(), u"..") && !Equal(name(), u"."));
    for (Int j = 0; j < name.length(); j++) FUZZ_CHECK(name[j] != u'/' && name[j] != u'\\' && name[j] >= 32);
  }
  FUZZ_CHECK(!b.historyArrived || data[0] == VC_HISTORY_FILES);
  FUZZ_CHECK(!b.listingArrived || data[0] == VC_LIST);
  link.connection.del();
  link.level = 0;
  return 0;
}
