// The data browser's link as a hostile server talks to it: the input is one
// message, its first byte the command, handled as the link's thread handles
// what its connection received. A reply is taken or dropped, never read
// outside its bytes; every row taken has a name that stays in its folder,
// and a history is taken only for one file. File and pak replies are taken
// only for the current job (its id "fuzzid") and only for local paths inside
// its root; the count of outstanding downloads never goes below zero.
#include <cstring>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "file/fs.h"
#include "fuzz_util.h"
#include "net/version_control_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  // A fixed folder, so that saved inputs can name paths inside it. Nothing is
  // written there: stores are the transfer thread's, which does not run here.
  static const MV::Str root = [] {
    MVFuzz::Setup();
    FCreateDirs(Str(u"/tmp/mv-fuzz-browser-replies"));
    return Str(u"/tmp/mv-fuzz-browser-replies/");
  }();
  Edit::DataBrowser&             b = Edit::Browser;
  Edit::DataBrowser::ServerLink& link = b.downloadLink;
  b.listingArrived = b.historyArrived = false;
  b.serverListing.clear(), b.historyListing.clear();
  b.serverPath.clear();
  {
    Edit::SyncJob fresh;
    b.job.swap(fresh);
  }
  b.job.id = u"fuzzid";
  b.job.localRoot = root;
  b.received.clear(), b.pakHeaders.clear(), b.pakFilesReceived.clear();
  b.pendingDownloads = 1;
  b.uploadsDone = b.uploadsTotal = b.downloadsDone = b.downloadsTotal = 0;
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
  FUZZ_CHECK(b.pendingDownloads >= 0 && b.pendingDownloads <= 1);
  FUZZ_CHECK(b.received.size() <= 1 && b.pakHeaders.size() <= 1 && b.pakFilesReceived.size() <= 1);
  for (auto& t : b.received) {
    const Str n = NormalizePath(t->local);
    FUZZ_CHECK(StartsPath(n(), root()) && !HasDotParts(n()));
  }
  link.connection.del();
  link.level = 0;
  return 0;
}
