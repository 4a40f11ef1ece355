// The data browser's synchronisation: the comparison rules and pak entry
// comparison as tables, the links' queues with their order and limits, the
// progress bars, syncs against a real data server over loopback, and the
// replies of a hostile server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/path.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "gui/msg_box.h"
#include "link_frame.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/version_control_pak.h"
#include "net/version_control_protocol.h"
#include "net/version_control_wire.h"

using namespace MV;
using MV::Edit::SyncJob;
using MV::Edit::SyncNode;

namespace browser_sync_test {
// Follows a synchronisation from the comparison to the stored file. Trees of SyncNode, each with a
// local and a server side, are compared into the lists of a SyncJob; downloadPass and uploadPass
// take entries from those lists, while counters track what is outstanding. Replies enter through
// receivedFile and receivedSync, and files are stored in a later step. The first tests fill these
// structures by hand, Sync runs whole jobs against a real server, and Hostile runs them against
// one that answers wrongly on purpose. Job and counters are shared with the link threads, under
// linkLock.
typedef VersionControlProtocol VCP;

// Two of these times differ in nothing but the minute, so a table row can order its events with
// one small number. Clearing first fixes the fields that are not set here; m must stay within 0 to
// 59.
DateTime Minute(int m) {
  DateTime t;
  t.zero();
  t.year = 2021, t.month = 3, t.day = 4, t.hour = 10, t.minute = Byte(m);
  return t;
}
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
// Keeps the order of the list; a caller that does not care about the order sorts the result
// itself.
std::vector<std::string> Names(const Memc<Str>& list) {
  std::vector<std::string> out;
  for (Int i = 0; i < list.elms(); i++) out.push_back(U8(list[i]));
  return out;
}

// --- the comparison -----------------------------------------------------------------------
// One node on each side: 'f' a live file, 'd' a live folder, 'x' removed (or
// only in the index, locally), '-' unknown; minutes as its time.
struct Side {
  char kind;
  int  minute;
  // Both sides have the same size unless a row gives another one, so sizes matter just in the rows
  // that name them.
  Long size = 5;
};
// A removed entry 'x' is known and counts as a file but is not alive. Anything other than a live
// file gets the size -1, and an unknown side keeps its default time.
void Fill(SyncNode& n, Side l, Side s) {
  n.local = l.kind != '-';
  n.localAlive = l.kind == 'f' || l.kind == 'd';
  n.localFile = l.kind == 'f' || l.kind == 'x';
  n.localSize = l.kind == 'f' ? l.size : -1;
  if (n.local) n.localTime = Minute(l.minute);
  n.server = s.kind != '-';
  n.serverAlive = s.kind == 'f' || s.kind == 'd';
  n.serverFile = s.kind == 'f' || s.kind == 'x';
  n.serverSize = s.kind == 'f' ? s.size : -1;
  if (n.server) n.serverTime = Minute(s.minute);
}

// What a job holds, one letter per list: R recycle, D download, C local
// folder, U upload (u: not only if newer), r server file removal, X server
// folder removal, M server folder, P pak sync.
std::string Ops(const SyncJob& j) {
  std::string s;
  // The letters follow the fixed order of the lists, not the order in which the comparison added
  // the entries. Replacing an old local file thus reads RD, one recycled and one downloaded.
  s += std::string(size_t(j.localRecycle.elms()), 'R') + std::string(size_t(j.downloads.elms()), 'D') +
       std::string(size_t(j.localCreateDirs.elms()), 'C');
  for (Int i = 0; i < j.uploads.elms(); i++) s += j.uploads[i].onlyIfNewer ? 'U' : 'u';
  s += std::string(size_t(j.serverRemoveFiles.elms()), 'r') + std::string(size_t(j.serverRemoveDirs.elms()), 'X') +
       std::string(size_t(j.serverCreateDirs.elms()), 'M') + std::string(size_t(j.pakSyncs.elms()), 'P');
  return s;
}

TEST(SyncCompare, RuleTable) {
  struct Case {
    const char* name;
    Side        local, server;
    std::string ops;
    bool        localBelow, serverBelow;
  };
  // For files the later time wins, whether it belongs to a copy or to a deletion, and a tie does
  // nothing. A deletion at minute 9 against a server file of minute 5 removes the server's, r; a
  // deletion at minute 3 fetches it again, D. The last two columns are the returned Below flags.
  const Case cases[] = {
      {"a.txt", {'f', 1}, {'f', 5}, "RD", true, true},      // the server's is newer: the old copy recycled
      {"a.txt", {'-', 0}, {'f', 5}, "D", true, true},
      {"a.txt", {'f', 5}, {'f', 5}, "", true, true},
      {"a.txt", {'f', 1}, {'f', 1, 7}, "", true, true},     // equal times: sizes are not compared
      {"a.txt", {'f', 9}, {'f', 5}, "U", true, true},       // the local one is newer: sent if still newer
      {"a.txt", {'f', 9}, {'-', 0}, "U", true, true},
      {"a.txt", {'x', 9}, {'f', 5}, "r", false, false},     // deleted here since the last sync
      {"a.txt", {'x', 3}, {'f', 5}, "D", true, true},       // the server's is newer than the deletion
      {"a.txt", {'f', 3}, {'x', 5}, "R", false, false},     // removed on the server later
      {"a.txt", {'f', 7}, {'x', 5}, "U", true, true},
      {"a.txt", {'x', 3}, {'x', 5}, "", false, false},
      {"dir", {'d', 1}, {'-', 0}, "M", true, true},
      {"dir", {'-', 0}, {'d', 1}, "C", true, true},
      {"dir", {'d', 1}, {'d', 9}, "", true, true},          // folders alive on both sides
      {"dir", {'d', 9}, {'x', 1}, "M", true, true},
      {"dir", {'f', 9}, {'d', 1}, "UX", true, true},        // a file replaces a server folder
      {"W.world/Temp 1", {'d', 1}, {'-', 0}, "", false, false},
      {"W.WORLD/temp x", {'-', 0}, {'d', 1}, "", false, false},
      {"W.world/Tempo", {'d', 1}, {'-', 0}, "M", true, true},
      {"W.world/a.pak", {'f', 1}, {'f', 9}, "P", true, true},
      {"W.world/a.pak", {'f', 9}, {'-', 0}, "P", true, true},
      {"W.world/a.pak", {'f', 9}, {'f', 9}, "", true, true},
      {"a.pak", {'f', 1}, {'f', 9}, "RD", true, true},      // outside a world a pak is a file
  };
  for (const Case& c : cases) {
    SyncJob job;
    // The comparison works on the nodes and fills lists with paths built from these roots, so no
    // such folder has to exist.
    job.localRoot = u"/nowhere/L/";
    job.serverRoot = u"S/";
    const std::string name = c.name;
    const size_t      slash = name.find('/');
    SyncNode          root, *n = &root;
    std::string       parent;
    if (slash != std::string::npos) { // the world folder alive on both sides, the node inside it
      // The world's name is passed to compare as the parent path, because the rules for Temp
      // folders and paks depend on it. "W.world/Temp 1" splits into the parent "W.world" and a
      // node "Temp 1".
      parent = name.substr(0, slash);
      Fill(root, {'d', 0}, {'d', 0});
      n = &root.children.New();
      n->name = Str(name.substr(slash + 1).c_str());
    }
    Fill(*n, c.local, c.server);
    const SyncNode::Below b = n->compare(job, Str(parent.c_str()));
    EXPECT_EQ(Ops(job), c.ops) << c.name << " " << c.local.kind << c.local.minute << " " << c.server.kind
                               << c.server.minute;
    EXPECT_EQ(b.local, c.localBelow) << c.name;
    EXPECT_EQ(b.server, c.serverBelow) << c.name;
  }
}

TEST(SyncCompare, PathsTimesAndParentsBeforeChildren) {
  SyncJob job;
  job.localRoot = u"/nowhere/L/";
  job.serverRoot = u"S/";
  Memc<SyncNode> nodes;
  SyncNode&      top = SyncNode::Get(nodes, u"Top");
  Fill(top, {'d', 2}, {'-', 0});
  SyncNode& inner = SyncNode::Get(top.children, u"Inner");
  Fill(inner, {'d', 3}, {'-', 0});
  Fill(SyncNode::Get(inner.children, u"f.txt"), {'f', 4}, {'-', 0});
  // Adding to nodes may move its elements, so the references top and inner must not be used after
  // this line.
  Fill(SyncNode::Get(nodes, u"gone.txt"), {'x', 6}, {'f', 5});
  EXPECT_EQ(&SyncNode::Get(nodes, u"TOP"), &nodes[0]) << "names match ignoring case";
  // Goes from the last node to the first, because the job's lists are taken from their end. A
  // folder likewise adds its children before itself: the list becomes Inner, Top, and Top is taken
  // first.
  for (Int i = nodes.elms() - 1; i >= 0; i--) nodes[i].compare(job, S);
  ASSERT_EQ(job.serverCreateDirs.elms(), 2);
  EXPECT_EQ(U8(job.serverCreateDirs.last().server), "S/Top") << "taken from the end: the parent first";
  EXPECT_EQ(U8(job.serverCreateDirs.first().server), "S/Top/Inner");
  // The folder is created on the server with its local time, minute 2, and not with the time of
  // the sync.
  EXPECT_EQ(job.serverCreateDirs.last().time, Minute(2));
  ASSERT_EQ(job.uploads.elms(), 1);
  EXPECT_EQ(U8(job.uploads[0].local), "/nowhere/L/Top/Inner/f.txt");
  EXPECT_EQ(U8(job.uploads[0].server), "S/Top/Inner/f.txt");
  ASSERT_EQ(job.serverRemoveFiles.elms(), 1);
  EXPECT_EQ(job.serverRemoveFiles[0].time, Minute(6)) << "removed with the deletion's time";
}

TEST(SyncCompare, DirectedTable) {
  struct Case {
    Side        local, server;
    bool        upload;
    std::string ops;
  };
  // Here the direction decides and not the newer time: true makes the server match this side,
  // false makes this side match the server. Unlike in the ordinary comparison, equal times are not
  // enough; a size of 5 against 9 is a difference.
  const Case cases[] = {
      {{'f', 5}, {'f', 5}, true, ""},
      {{'f', 5}, {'f', 5, 9}, true, "u"},  // same time, other size: sent anyway
      {{'f', 5}, {'f', 5, 9}, false, "RD"},
      {{'f', 9}, {'f', 1}, false, "RD"},   // a fetch takes the server's even when older
      {{'f', 1}, {'f', 9}, true, "u"},     // a send replaces a newer server copy
      {{'-', 0}, {'f', 1}, true, "r"},     // sending nothing removes the server's
      {{'d', 1}, {'d', 1}, false, ""},
      {{'x', 1}, {'x', 3}, true, ""},
  };
  for (const Case& c : cases) {
    SyncJob job;
    job.localRoot = u"/nowhere/L/";
    SyncNode n;
    n.name = u"e.txt";
    Fill(n, c.local, c.server);
    n.compareDirected(job, S, c.upload);
    EXPECT_EQ(Ops(job), c.ops) << c.local.kind << c.local.minute << " " << c.server.kind << c.server.minute << " "
                               << c.upload;
  }
}

TEST(SyncCompare, JobIdsAreSixLowerCaseLettersOrDigits) {
  SyncJob a, b;
  EXPECT_NE(U8(a.id), U8(b.id));
  for (const SyncJob* j : {&a, &b}) {
    ASSERT_EQ(j->id.length(), 6);
    // The id travels behind a "|" in the tag of each file request, and a tag with two such marks
    // is refused, so the id itself must never contain one.
    for (Int i = 0; i < 6; i++) EXPECT_TRUE((j->id[i] >= 'a' && j->id[i] <= 'z') || (j->id[i] >= '0' && j->id[i] <= '9'));
  }
}

// --- pak entries ----------------------------------------------------------------------------
struct Entry {
  const char* name;
  int         minute;
  std::string data;
  // A removed entry is written as a mark that has a name and a time but no data.
  bool        removed = false;
};
// Writes a whole new pak at the path and returns false when that fails. The entries keep the
// minutes they are given, so a test can control which side is newer.
bool WritePak(const std::string& path, const std::vector<Entry>& entries) {
  Memb<PakFileData> records;
  for (const Entry& e : entries) {
    PakFileData& r = records.New();
    r.name = Str(e.name);
    r.modifyTime = Minute(e.minute);
    r.type = e.removed ? PAK_DATA_MARK_REMOVED : PAK_DATA_REPLACE;
    if (!e.removed) {
      r.data.writeMem();
      r.data.put(e.data.data(), Int(e.data.size()));
      // Back to the start, since the writing left the position at the end and the pak is built by
      // reading from it.
      r.data.pos(0);
    }
  }
  return PakCreate(records, Str(path.c_str()));
}

TEST(SyncPaks, EntriesToSendAndToRequest) {
  MVTest::TempDir dir;
  const std::string l = dir.path() + "/l.pak", s = dir.path() + "/s.pak";
  ASSERT_TRUE(WritePak(l, {{"same", 1, "abc"},
                           {"near", 1, "abc"},
                           {"mine", 1, "m"},
                           {"newer here", 9, "new"},
                           {"older here", 1, "old"},
                           {"tie", 4, "one"},
                           {"Sub/deep", 7, "deep"},
                           {"gone both", 1, "", true},
                           {"gone here", 9, "", true}}));
  ASSERT_TRUE(WritePak(s, {{"same", 1, "abc"},
                           {"near", 2, "abc"}, // the same data a minute apart: not equal
                           {"theirs", 1, "t"},
                           {"newer here", 2, "old"},
                           {"older here", 8, "new"},
                           {"tie", 4, "two!"},
                           {"gone both", 3, "", true},
                           {"gone here", 2, "x"}}));
  Pak lp, sp;
  ASSERT_TRUE(lp.load(Str(l.c_str())));
  ASSERT_TRUE(sp.load(Str(s.c_str())));
  Memc<Str> send, request;
  // An entry goes out when it exists only here or is newer here, and is requested in the opposite
  // cases. For "tie" the times are equal but the data differ, and the server's is requested. "gone
  // here" is sent as a removal, while "gone both" moves in neither direction although its times
  // differ.
  Edit::ComparePaks(lp, sp, send, request);
  std::vector<std::string> sent = Names(send), asked = Names(request);
  std::sort(sent.begin(), sent.end());
  std::sort(asked.begin(), asked.end());
  // The pak returns names with a backslash between folders, so the entry written as Sub/deep is
  // found as Sub\deep.
  EXPECT_EQ(sent, (std::vector<std::string>{"Sub\\deep", "gone here", "mine", "newer here"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"near", "older here", "theirs", "tie"}));
}

// --- the browser's queues, progress and replies -----------------------------------------------
class Queues : public MVTest::BrowserFrame {
 protected:
  void SetUp() override {
    BrowserFrame::SetUp();
    B().stopTransfers();
    // Declared before the lock on purpose of order: after the swap it holds the old job, and that
    // is destroyed once the lock has been released.
    SyncJob fresh;
    CritSectLock lock(B().linkLock);
    B().job.swap(fresh);
  }
  void TearDown() override {
    // Tests raise the level by hand so that a link without a connection passes for one that is
    // logged in. It goes back to 0 before the transfers are stopped.
    B().uploadLink.level = B().downloadLink.level = 0;
    B().stopTransfers();
    BrowserFrame::TearDown();
  }
};

// The comparison's walk of the disk gives the nodes that merging each entry
// with Get gives (names equal ignoring case share a node: here two folders
// and two files), and the records are the index's own (indexAdd), in order.
void WalkInOrder(Memc<SyncNode>& nodes, const Str& dir) {
  // A plain depth-first walk that serves as the reference for AddFolder. Entries that are neither
  // files nor folders are skipped, and names that differ just in case end up in one node because
  // Get finds the first.
  for (FileFind f(dir); f();) {
    if (f.type != FSTD_FILE && f.type != FSTD_DIR) continue;
    SyncNode& n = SyncNode::Get(nodes, f.name);
    n.local = n.localAlive = true, n.localFile = f.type == FSTD_FILE;
    n.localSize = n.localFile ? f.size : -1, n.localTime = f.modifyTimeUTC;
    // n stays valid through the recursion, since that adds to n's children and not to the list n
    // lies in.
    if (f.type == FSTD_DIR) WalkInOrder(n.children, dir + u"/" + f.name);
  }
}
void ExpectSameNodes(const Memc<SyncNode>& a, const Memc<SyncNode>& b, const std::string& at) {
  // This must be an ASSERT: it leaves the call when the counts differ, so the loop below cannot
  // index past the end of the shorter list. Nodes are compared by position, which makes their
  // order part of the check.
  ASSERT_EQ(a.elms(), b.elms()) << at;
  for (Int i = 0; i < a.elms(); i++) {
    const SyncNode &x = a[i], &y = b[i];
    const std::string here = at + "/" + U8(x.name);
    EXPECT_EQ(U8(x.name), U8(y.name)) << here;
    EXPECT_EQ(x.localFile, y.localFile) << here;
    EXPECT_EQ(x.localSize, y.localSize) << here;
    EXPECT_FALSE(Compare(x.localTime, y.localTime)) << here;
    ExpectSameNodes(x.children, y.children, here);
  }
}

TEST_F(Queues, TheWalkGivesTheNodesAndIndexRecordsOfOneWalkInOrder) {
  // Twin and twin merge into one node with a.txt, b.txt and Deep below it; x.TXT and X.txt
  // likewise become one node in Sub2. On a disk that ignores case the folders and files are
  // already one.
  for (const char* f : {"Twin/a.txt", "twin/b.txt", "Twin/Deep/c.txt", "Sub2/x.TXT", "Sub2/X.txt"}) {
    const std::string p = data.path() + "/" + f;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p) << f;
  }
  Memc<SyncNode>    walked, expected;
  Memb<PakFileData> records{32}, indexed{32};
  SyncNode::AddFolder(walked, dataStr() + u"/", &records);
  WalkInOrder(expected, dataStr());
  ExpectSameNodes(walked, expected, "");
  Edit::DataBrowser::indexAdd(indexed, dataStr());
  ASSERT_EQ(records.elms(), indexed.elms());
  for (Int i = 0; i < records.elms(); i++) {
    EXPECT_EQ(U8(records[i].name), U8(indexed[i].name)) << i;
    EXPECT_EQ(records[i].folder, indexed[i].folder) << U8(records[i].name);
    EXPECT_FALSE(Compare(records[i].modifyTime, indexed[i].modifyTime)) << U8(records[i].name);
  }
}

TEST_F(Queues, DownloadLimits) {
  struct Case {
    int         pending;
    const char* filled; // P pak sync, D download, V version, Q pak entries request
    char        taken;  // '-' none
  };
  // A pak sync may start while up to 5 replies are pending, the other three kinds while up to 2
  // are. With 5 pending the first row still takes P; with 6 nothing is taken, although every list
  // is filled.
  const Case cases[] = {
      {5, "PDVQ", 'P'}, {6, "PDVQ", '-'}, {2, "DVQ", 'D'}, {3, "DVQ", '-'},
      {2, "VQ", 'V'},   {2, "Q", 'Q'},    {3, "Q", '-'},   {0, "", '-'},
  };
  B().downloadLink.level = 1; // sends on a closed connection fail quietly
  for (const Case& c : cases) {
    // Swapping with an empty job discards whatever the previous row left in the lists.
    SyncJob fresh;
    B().job.swap(fresh);
    B().pakFileRequests.clear();
    for (const char* f = c.filled; *f; f++) switch (*f) {
        case 'P': B().job.pakSyncs.New().server = u"W.world/a.pak"; break;
        case 'D': B().job.downloads.New().server = u"a.txt"; break;
        case 'V': B().job.versionDownloads.New().server = u"a.txt"; break;
        case 'Q': B().pakFileRequests.emplace_back(new Edit::PakFilesRequest); break;
      }
    B().pendingDownloads = c.pending;
    // One pass takes at most one entry. The pending count rises by one with it, even though the
    // send goes to a closed connection.
    const bool sent = B().downloadPass();
    EXPECT_EQ(sent, c.taken != '-') << c.pending << c.filled;
    EXPECT_EQ(B().pendingDownloads, c.pending + (sent ? 1 : 0)) << c.pending << c.filled;
    const int left = B().job.pakSyncs.elms() + B().job.downloads.elms() + B().job.versionDownloads.elms() +
                     int(B().pakFileRequests.size());
    EXPECT_EQ(left, int(strlen(c.filled)) - (sent ? 1 : 0)) << c.pending << c.filled;
    const int of_kind = c.taken == 'P'   ? B().job.pakSyncs.elms()
                        : c.taken == 'D' ? B().job.downloads.elms()
                        : c.taken == 'V' ? B().job.versionDownloads.elms()
                        : c.taken == 'Q' ? int(B().pakFileRequests.size())
                                         : 0;
    EXPECT_EQ(of_kind, 0) << "the one taken is of the first list whose limit allows it: " << c.taken;
  }
}

TEST_F(Queues, UploadOrder) {
  // Makes the upload link count as logged in without a connection, so that uploadPass takes
  // entries.
  B().uploadLink.level = 1;
  SyncJob& j = B().job;
  j.serverRemoveFiles.New().server = u"rf1";
  j.serverRemoveFiles.New().server = u"rf2";
  j.serverRemoveDirs.New() = u"deep/er";
  j.serverRemoveDirs.New() = u"deep";
  j.serverCreateDirs.New().server = u"top/child";
  j.serverCreateDirs.New().server = u"top";
  B().ready.emplace_back(new Edit::Transfer);
  B().pakFilesToSend.emplace_back(new Edit::PakFilesTransfer);
  // Well above the 8 sends, so that the job does not reach its end in the loop and its counters
  // stay readable.
  B().uploadsTotal = 100;
  std::vector<std::string> order;
  for (int i = 0; i < 8; i++) {
    // Read before the pass, which removes the entry. File and folder removals come first, then new
    // folders, files and pak entries. Folders are removed from the front, deep/er before deep, and
    // created from the back, top before top/child, so a child never exists without its parent.
    std::string next = j.serverRemoveFiles.elms()  ? U8(j.serverRemoveFiles.last().server)
                       : j.serverRemoveDirs.elms() ? U8(j.serverRemoveDirs.first())
                       : j.serverCreateDirs.elms() ? U8(j.serverCreateDirs.last().server)
                       : !B().ready.empty()        ? "file"
                                                   : "pak";
    ASSERT_TRUE(B().uploadPass());
    order.push_back(next);
    // what was taken is gone
    const int left = j.serverRemoveFiles.elms() + j.serverRemoveDirs.elms() + j.serverCreateDirs.elms() +
                     int(B().ready.size() + B().pakFilesToSend.size());
    EXPECT_EQ(left, 7 - i);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"rf2", "rf1", "deep/er", "deep", "top", "top/child", "file", "pak"}));
  EXPECT_EQ(B().uploadsDone, 8) << "each send counts one upload";
  EXPECT_FALSE(B().uploadPass()) << "nothing left";
}

TEST_F(Queues, ProgressShowsOneMoreWhileAJobRuns) {
  struct Case {
    int done, total;
    float shown;
  };
  // While something is to be done the bar shows (done + 1) / (total + 1): with 1 of 3 done that is
  // 2 / 4 = 0.5. A total of 0 shows 0.
  const Case cases[] = {{0, 0, 0.f}, {0, 3, 0.25f}, {1, 3, 0.5f}, {2, 3, 0.75f}};
  for (const Case& c : cases) {
    {
      CritSectLock lock(B().linkLock);
      B().uploadsDone = c.done, B().uploadsTotal = c.total;
      B().downloadsDone = 0, B().downloadsTotal = 0;
    }
    B().updateProgress();
    EXPECT_FLOAT_EQ(B().uploadProgress(), c.shown) << c.done << "/" << c.total;
    EXPECT_FLOAT_EQ(B().downloadProgress(), 0.f) << "idle: 0 of 0";
  }
  CritSectLock lock(B().linkLock);
  // No job is really running, so the counters are cleared by hand instead of being left for the
  // tear-down to find.
  B().uploadsDone = B().uploadsTotal = 0;
}

// The last upload or download of a job makes the previewed element load
// again; the last upload also forgets the history shown.
TEST_F(Queues, FinishedTransfersForgetThePreview) {
  for (const bool upload : {true, false}) {
    {
      // The preview's fields are guarded by previewLock and the counters by linkLock. The two are
      // taken one after the other here, never one inside the other.
      CritSectLock lock(B().previewLock);
      B().previewPath = u"shown.txt", B().previewSize = 3;
    }
    B().historyPath = u"history.txt";
    {
      CritSectLock lock(B().linkLock);
      (upload ? B().uploadsTotal : B().downloadsTotal) = 2;
    }
    // With a total of 2, the first call leaves the job unfinished and must change nothing; the
    // second reaches the total and triggers the forgetting.
    auto done = [&] { upload ? B().uploadDone() : B().downloadDone(); };
    done();
    EXPECT_EQ(Name(B().previewPath), "shown.txt") << upload << ": one of two is not the end";
    done();
    EXPECT_EQ(Name(B().previewPath), "") << upload;
    EXPECT_EQ(B().previewSize, -1) << upload;
    EXPECT_EQ(Name(B().historyPath), upload ? "" : "history.txt") << upload;
  }
}

// A message as the link reads it from its connection's data.
struct Message {
  Connection c;
  // Starts the message with its command byte; the test then appends the fields, in the order in
  // which the receiving method reads them.
  explicit Message(Byte command) {
    c.data.writeMem();
    c.data.putByte(command);
  }
  // Rewinds and consumes the command byte, as the link does before it calls the method for that
  // command. The reader then stands at the first field. The result refers into this object, which
  // must outlive the call.
  Connection& done() {
    c.data.pos(0);
    c.data.getByte();
    return c;
  }
};
// The order is fixed by what receivedFile reads: path, tag, whether a file follows, whether it is
// compressed, one more flag, the time and then the data. Passing null gives a reply without a
// file.
void PutFile(Message& m, const Str& path, const Str& tag, bool compressed, MV::File* data) {
  m.c.data.putStr(path);
  m.c.data.putStr(tag);
  m.c.data.putBool(data != nullptr);
  m.c.data.putBool(compressed);
  m.c.data.putBool(false);
  Minute(1).save(m.c.data);
  if (data) {
    // Rewound here, so callers may pass a file whose position is still at the end of their
    // writing.
    data->pos(0);
    data->copy(m.c.data);
  }
}

TEST_F(Queues, HostileFileReplies) {
  MVTest::TempDir   outside;
  const std::string link = data.path() + "/out";
  // The link's own path lies inside the data folder, so comparing path texts would not be enough
  // to see that a file stored through it lands outside.
  ASSERT_EQ(symlink(outside.path().c_str(), link.c_str()), 0);
  const Str id = B().job.id, root = dataStr() + u"/";
  B().job.localRoot = root;
  struct Case {
    Str         tag;
    bool        counted;
    const char* lands; // a file that must (not) appear; null: none
  };
  const Str top = Str(GetPath(dataStr()));
  // A tag is the local path, one "|" and the job's id. Once it carries the id of the running job
  // the reply counts as an answer, even if its path is refused; otherwise the counters stay as
  // they are.
  const Case cases[] = {
      {root + u"plain.txt", false, nullptr},                  // no "|"
      {root + u"two.txt|" + id + u"|x", false, nullptr},      // two of them
      {root + u"other.txt|zzzzzz", false, nullptr},           // another job
      {root + u"../climb.txt|" + id, true, nullptr},          // climbs out of the data folder
      {top + u"/parent.txt|" + id, true, nullptr},            // the data folder's parent
      {root + u"out/linked.txt|" + id, true, nullptr},        // a link inside that leads out
      {root + u"x\x01y.txt|" + id, true, nullptr},            // control characters
      {Str(u"relative.txt|") + id, true, nullptr},
      {root + u"Sub/ok.txt|" + id, true, "Sub/ok.txt"},       // inside: taken
  };
  for (const Case& c : cases) {
    MV::File body;
    body.writeMem();
    body.putStr(u"payload");
    {
      CritSectLock lock(B().linkLock);
      B().received.clear();
      // One outstanding request, and below a total of 10, so that counting a single reply neither
      // goes under zero nor ends the job.
      B().pendingDownloads = 1;
      B().downloadsDone = 0, B().downloadsTotal = 10;
    }
    Message m(VC_FILE);
    // The server's path is the same for all rows; the tag alone decides where the file would be
    // stored.
    PutFile(m, u"srv.txt", c.tag, false, &body);
    B().receivedFile(m.done());
    const bool taken = B().received.size() == 1;
    EXPECT_EQ(taken, c.lands != nullptr) << U8(c.tag);
    EXPECT_EQ(B().pendingDownloads, c.counted ? 0 : 1) << U8(c.tag);
    // A refused reply counts as done at once, while an accepted one is still waiting in received
    // and counts when it has been stored.
    EXPECT_EQ(B().downloadsDone, c.counted && !taken ? 1 : 0) << U8(c.tag);
  }
  // The one taken is stored by the transfer thread's step.
  ASSERT_EQ(B().received.size(), 1u);
  // The queue is cleared at the start of a row and not at its end, so it still holds the file of
  // the last row. The accepted row must therefore stay last in the table.
  std::unique_ptr<Edit::Transfer> t = std::move(B().received[0]);
  B().received.clear();
  B().storeReceived(*t);
  EXPECT_TRUE(exists("Sub/ok.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(outside.path())) << "nothing lands outside";
  EXPECT_FALSE(FExistStd(top + u"/parent.txt"));
  EXPECT_FALSE(FExistStd(top + u"/climb.txt"));
}

TEST_F(Queues, CompressedFileAnnouncingFourGigabytesIsRefused) {
  // A real container whose announced size is rewritten by its own writer's rules.
  MV::File plain, packed, huge;
  plain.writeMem();
  plain.putStr(u"small");
  plain.pos(0);
  packed.writeMem();
  ASSERT_TRUE(Compress(plain, packed, COMPRESS_LZMA, 1, false));
  packed.pos(0);
  // The header is read field by field: form, method, announced size and stored size. That leaves
  // the position at the compressed bytes, which are copied unchanged behind the new header.
  UInt form = packed.decUIntV();
  ASSERT_EQ(form, 0u);
  Byte method = packed.getByte();
  packed.decUIntV(); // the real size
  UInt stored = packed.getUInt();
  huge.writeMem();
  huge.cmpUIntV(0);
  huge.putByte(method);
  // The largest 32-bit value, 4294967295, one byte short of 4 GB. Form, method, stored size and
  // data stay as they were, so the announced size is the single difference.
  huge.cmpUIntV(0xFFFFFFFFu);
  huge.putUInt(stored);
  packed.copy(huge);
  const Str root = dataStr() + u"/";
  B().job.localRoot = root;
  B().downloadsTotal = 10;
  Message m(VC_FILE);
  PutFile(m, u"big.txt", root + u"big.txt|" + B().job.id, true, &huge);
  // Receiving just queues the file, still compressed. The announced size is dealt with later, in
  // the worker's pass.
  B().receivedFile(m.done());
  ASSERT_EQ(B().received.size(), 1u);
  EXPECT_TRUE(B().received[0]->compressed);
  EXPECT_TRUE(B().workerPass());
  EXPECT_TRUE(B().received.empty()) << "dropped, not decompressed";
  EXPECT_EQ(B().downloadsDone, 1) << "counted as done";
  EXPECT_FALSE(exists("big.txt"));
}

TEST_F(Queues, PakThatCannotBeWrittenKeepsTheOldOne) {
  const std::string pak = data.path() + "/W.world/p.pak";
  ASSERT_TRUE(FCreateDirs(dataStr("W.world")));
  ASSERT_TRUE(WritePak(pak, {{"old", 1, "old"}}));
  // The merged pak is written next to the old one under the name p.pak@new. A folder with that
  // name makes the write fail while the old pak is still untouched.
  ASSERT_TRUE(FCreateDirs(Str((pak + "@new").c_str()))) << "the temporary name is taken by a folder";
  const std::string before = file("W.world/p.pak");
  Edit::PakFilesTransfer p;
  p.pak = u"W.world/p.pak";
  PakFileData& r = p.files.New();
  r.name = u"new";
  r.modifyTime = Minute(2);
  r.data.writeMem();
  r.data.putStr(u"new");
  r.data.pos(0);
  B().downloadsTotal = 10;
  B().storePakFiles(p);
  EXPECT_EQ(file("W.world/p.pak"), before);
  // A failed store also counts as done, so the job can come to its end instead of waiting for this
  // transfer.
  EXPECT_EQ(B().downloadsDone, 1);

  // Writable again: the entries are merged in.
  ASSERT_TRUE(FDelDirs(Str((pak + "@new").c_str())));
  // The failed attempt may have read the entry's data, so it is rewound before the second one.
  r.data.pos(0);
  B().storePakFiles(p);
  Pak merged;
  ASSERT_TRUE(merged.load(Str(pak.c_str())));
  EXPECT_TRUE(merged.find(u"old"));
  EXPECT_TRUE(merged.find(u"new"));
  // The temporary name is gone again after a successful write.
  EXPECT_FALSE(FExistStd(Str((pak + "@new").c_str())));
}

TEST_F(Queues, ServerTreeNamesThatLeaveTheirFolderAreDropped) {
  Message m(VC_LIST_RECURSIVE);
  Memc<VersionControl::ElementHistoryNode> tree;
  // Holds the two dot names, both path separators and a control character, and one ordinary name.
  // Just that last one may turn into a download.
  for (const char16_t* name : {u"..", u".", u"a/b", u"c\\d", u"e\x02", u"fresh.txt"}) {
    VersionControl::ElementHistoryNode& n = tree.New();
    n.type = VC_ELM_FILE;
    n.name = name;
    n.size = 1;
    n.history.modifyTime.getUTC();
  }
  m.c.data.putStr(u"");
  m.c.data.putStr(u"");
  m.c.data.putBool(true);
  m.c.data.cmpUIntV(UInt(tree.elms()));
  // Nodes follow two strings, a flag and their number, the order in which receivedSync takes them
  // from the message.
  for (Int i = 0; i < tree.elms(); i++) VcPutNode(m.c.data, tree[i]);
  B().receivedSync(m.done());
  CritSectLock lock(B().linkLock);
  ASSERT_EQ(B().job.downloads.elms(), 1);
  EXPECT_EQ(U8(B().job.downloads[0].server), "fresh.txt");
}
} // namespace browser_sync_test

// --- syncs against a real data server ----------------------------------------------------------
namespace browser_sync_test {
// Every test begins logged in and with the folder listed. It changes the disk or the server
// directly, calls sync and then looks at both sides; the server object is asked directly and not
// through the browser.
class Sync : public MVTest::LinkFrame {
 protected:
  void SetUp() override {
    LinkFrame::SetUp();
    // The world's pak is a real one, and an unsaved session lies beside it.
    ASSERT_TRUE(WritePak(data.path() + "/Town.world/h.pak", {{"a", 1, "alpha"}, {"b", 2, "beta"}}));
    ASSERT_TRUE(FCreateDirs(dataStr("Town.world/Temp 2021")));
    ASSERT_TRUE(WritePak(data.path() + "/Town.world/Temp 2021/x.pak", {{"t", 1, "temp"}}));
    B().setPath(dataStr());
    // Cleared before connecting, so that the wait below sees the listing of this connection and
    // not one that arrived earlier.
    B().listingArrived = false;
    B().connectDataServer(address(), u"ann", u"secret");
    // Logged in and listed, as a user is before asking for a sync.
    ASSERT_TRUE(waitFor([] { return B().connected() && B().listingArrived; }));
  }
  // Asks for a sync of the data folder and waits until its job has ended.
  void sync() {
    // The old id is needed because a finished job looks the same as one that has not started:
    // inactive, with both totals at 0. Just a changed id shows that the requested sync has really
    // begun. It is copied in its own block so that the lock is free when the sync is requested.
    Str old;
    {
      CritSectLock lock(B().linkLock);
      old = B().job.id;
    }
    B().requestSync(S);
    ASSERT_TRUE(waitFor([&] {
      CritSectLock lock(B().linkLock);
      return !Equal(B().job.id(), old(), true) && !B().job.active && !B().uploadsTotal && !B().downloadsTotal;
    }));
  }
  int versions(const char16_t* path) {
    // Gives 0 when the server has no history for the path. A file that is sent again gains a
    // version, so the count tells whether a transfer took place.
    Memc<VersionControl::History> h;
    return server.historyFile(path, h) ? h.elms() : 0;
  }
  // The entries of the pak the server stores at `path`.
  std::vector<std::string> serverPak(const char16_t* path) {
    // Returns an empty list both when the server has no such pak and when it cannot be loaded, so
    // a waiting test simply asks again.
    MV::File   stored;
    Bool       compressed = false;
    DateTime   t, m;
    Pak        pak;
    Mems<Byte> memory;
    stored.writeMem();
    std::vector<std::string> out;
    if (!server.get(path, stored, compressed, t, m)) return out;
    stored.pos(0);
    if (!VcLoadPak(stored, compressed, pak, memory, 1 << 20)) return out;
    // Leaves out folders and removal marks, so that the names are those of the live entries;
    // sorting makes them comparable with a literal list.
    for (Int i = 0; i < pak.files(); i++)
      if (!(pak.file(i).flags & (PAK_FILE_FOLDER | PAK_FILE_REMOVED))) out.push_back(U8(pak.fullName(i)));
    std::sort(out.begin(), out.end());
    return out;
  }
};

const char16_t* const Files[] = {u"Alpha.gfx", u"beta.MTRL", u"a2.mesh", u"a10.mesh", u"b.obj", u"c.skel",
                                 u"d.anim",    u"e.phys",    u"notes.txt", u"Sub/inner.gfx"};

TEST_F(Sync, EmptyServerGetsEverythingAndASecondSyncTransfersNothing) {
  sync();
  // Polled, because the browser may count its last upload as done before the server has finished
  // storing it.
  ASSERT_TRUE(waitFor([&] {
    for (const char16_t* f : Files)
      if (!server.existFile(f)) return false;
    return server.existFile(u"Town.world/h.pak");
  }));
  EXPECT_TRUE(server.existDir(u"Sub"));
  EXPECT_FALSE(server.existDir(u"Town.world/Temp 2021")) << "an unsaved world session stays here";
  EXPECT_EQ(serverPak(u"Town.world/h.pak"), (std::vector<std::string>{"a", "b"}));
  {
    CritSectLock lock(B().linkLock);
    EXPECT_TRUE(B().indexPak.find(u"Sub/inner.gfx"));
    EXPECT_FALSE(B().indexPak.find(u"ghost.mesh")) << "the index is the disk after the sync";
    EXPECT_EQ(B().pendingDownloads, 0);
  }
  DateTime before;
  FileInfo info;
  ASSERT_TRUE(info.get(dataStr("notes.txt")));
  before = info.modifyTimeUTC;
  for (int round = 0; round < 2; round++) sync(); // the pak's time settles in the first
  // Still one version each after three syncs, so none of the files was sent a second time.
  for (const char16_t* f : Files) EXPECT_EQ(versions(f), 1) << U8(f);
  ASSERT_TRUE(info.get(dataStr("notes.txt")));
  // An unchanged time on disk shows that the file was not fetched back either.
  EXPECT_EQ(info.modifyTimeUTC, before);
  EXPECT_EQ(file("notes.txt"), "notes.txt");

  // An unchanged tree leaves the index file as it is; a new file is added to it.
  auto indexNode = [] {
    // A file put in the place of an old one has another inode, so an equal number means that the
    // index was not replaced. 0 stands for a file that is not there.
    struct stat st{};
    return stat(Str8(Edit::DataBrowser::indexPakPath())(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t node = indexNode();
  ASSERT_NE(node, ino_t(0));
  sync();
  EXPECT_EQ(indexNode(), node) << "not written again";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the sync reads the folder.
  std::ofstream(data.path() + "/fresh.txt") << "fresh";
  sync();
  ASSERT_TRUE(waitFor([&] { return server.existFile(u"fresh.txt"); }));
  CritSectLock lock(B().linkLock);
  EXPECT_TRUE(B().indexPak.find(u"fresh.txt"));
}

TEST_F(Sync, DeletionsFollowTheNewerSide) {
  // This first sync records the files in the index. A file that is in the index but no longer on
  // the disk is what the next one recognises as deleted here.
  sync();
  ASSERT_TRUE(waitFor([&] { return server.existFile(u"b.obj") && server.existFile(u"c.skel"); }));
  ASSERT_TRUE(FDel(dataStr("b.obj")));             // deleted here since the sync
  // The removal gets the present time on the server, which makes it newer than the local copy, so
  // the rule of the later side sends that copy to the Trash.
  ASSERT_TRUE(server.removeFile(u"c.skel", u"ann")); // removed there now, later than the copy here
  sync();
  EXPECT_TRUE(waitFor([&] { return !server.existFile(u"b.obj"); }));
  EXPECT_FALSE(exists("c.skel"));
  EXPECT_EQ(trashed("c.skel"), "c.skel") << "to the Trash, not deleted";
  EXPECT_TRUE(server.existFile(u"notes.txt"));
}

TEST_F(Sync, WorldPakDifferingOnBothSidesIsMergedEntryByEntry) {
  sync();
  ASSERT_TRUE(waitFor([&] { return serverPak(u"Town.world/h.pak").size() == 2; }));
  // Each side gains an entry of its own.
  ASSERT_TRUE(WritePak(data.path() + "/Town.world/h.pak", {{"a", 1, "alpha"}, {"b", 2, "beta"}, {"mine", 9, "m"}}));
  Memb<PakFileData> theirs;
  PakFileData&      r = theirs.New();
  r.name = u"theirs";
  r.modifyTime = Minute(8);
  r.data.writeMem();
  r.data.putStr(u"t");
  r.data.pos(0);
  // Goes straight into the server's pak and past the browser, so the local pak knows nothing of
  // this entry before the sync.
  ASSERT_TRUE(server.updatePak(u"Town.world/h.pak", theirs, u"ann"));
  DateTime later;
  later.getUTC();
  later.year++;
  ASSERT_TRUE(FSetTimeUTC(dataStr("Town.world/h.pak"), later)); // newer here: a pak sync either way
  sync();
  // Both new entries must arrive: copying either pak over the other would lose "mine" or "theirs".
  EXPECT_TRUE(waitFor([&] {
    return serverPak(u"Town.world/h.pak") == std::vector<std::string>{"a", "b", "mine", "theirs"};
  }));
  Pak local;
  ASSERT_TRUE(local.load(dataStr("Town.world/h.pak")));
  EXPECT_TRUE(local.find(u"theirs"));
  EXPECT_TRUE(local.find(u"mine"));
}
} // namespace browser_sync_test

// --- a hostile data server over the socket layer ----------------------------------------------
namespace browser_sync_test {
// Logs every link in, answers a sync with one new file, and answers the file
// request as its mode says.
enum HOSTILE_MODE { FOREIGN_JOB, OUTSIDE_TAG, HUGE_CONTAINER, TRUNCATED, HONEST };
struct HostileServer : ConnectionServer {
  // Atomic because the test's thread sets it while the clients' threads read it; the counters
  // below are shared the same way.
  std::atomic<int> mode{HONEST};
  std::atomic<int> fileRequests{0}, listRequests{0};
  // Each client on a thread of its own, as the real servers run them.
  struct Client : ConnectionServer::Client {
    HostileServer* server = nullptr;
    Thread         thread;
    void           create(ConnectionServer& srv) override {
      // Must be set before the thread is created, since pass uses it right away.
      server = static_cast<HostileServer*>(&srv);
      thread.create(Run, 0, 0, 0, this);
    }
    Bool ownThread() const override { return true; }
    Bool update() override { return live() && thread.active(); }
    void release() override { end(); }
    // Runs end again after a possible release, so end has to bear being called twice. It must have
    // finished before the members are destroyed, because the thread works on this object.
    ~Client() override { end(); }
    void end() {
      // The thread is first told to stop and its connection is shut down, and then del waits for
      // it. That way it is not left working on a connection while the wait goes on.
      thread.stop();
      connection.shutdown();
      thread.del(-1);
    }
    static Bool Run(Thread& t) { return static_cast<Client*>(t.user)->pass(); }
    // Handles at most one message per call. Returning true has the thread call it again; false
    // ends the thread once the connection is neither connected nor in its handshake.
    Bool pass() {
      HostileServer& s = *server;
      if (connection.state() != CONNECT_CONNECTED && connection.state() != CONNECT_HANDSHAKE) return false;
      if (connection.receive(10)) {
        Connection& c = connection;
        switch (c.data.getByte()) {
          case VC_VERSION: VCP::SendVersionReply(c, true); break;
          // Anyone is let in, whatever name and password arrive.
          case VC_LOGIN: VCP::SendAuthorization(c, 1); break;
          case VC_LIST_RECURSIVE_REQUEST: {
            // The same single file is announced for any path asked for, with the present time, so
            // the browser finds it missing on its side and requests it.
            Memc<VersionControl::ElementHistoryNode> tree;
            VersionControl::ElementHistoryNode&      n = tree.New();
            n.type = VC_ELM_FILE;
            n.name = u"fresh.txt";
            n.size = 5;
            n.history.modifyTime.getUTC();
            VCP::SendListRecursive(c, S, true, tree, S);
          } break;
          case VC_LIST_REQUEST: { // an empty folder
            Str                                  list_path;
            Memc<VersionControl::ElementHistory> none;
            // A request counts after it has been read successfully, so a damaged one would be
            // missing from the total that the test with many threads waits for.
            if (VCP::RecvListRequest(c, list_path)) s.listRequests++, VCP::SendList(c, list_path, true, none);
          } break;
          case VC_PAK_HEADER_REQUEST: { // no such pak here
            Str      pak_path;
            DateTime none;
            Pak      empty;
            if (VCP::RecvPakHeaderRequest(c, pak_path)) VCP::SendPakHeader(c, pak_path, false, none.zero(), empty);
          } break;
          case VC_FILE_REQUEST: {
            Str path, tag;
            if (!VCP::RecvFileRequest(c, path, tag)) break;
            // Counted before the reply goes out, so a test that sees the number rise cannot assume
            // that the reply has already arrived.
            s.fileRequests++;
            s.reply(c, path, tag);
          } break;
          default: break;
        }
      }
      return true;
    }
  };
  Str parentFolder; // a folder outside the data folder
  HostileServer() { clientClass<Client>(); }

  void reply(Connection& c, const Str& path, const Str& tag) {
    const Int bar = [&] {
      for (Int i = 0; i < tag.length(); i++)
        if (tag[i] == u'|') return i;
      return Int(-1);
    }();
    Str local, id;
    // Splits the tag at its first "|": "/d/fresh.txt|ab12cd" gives the local path "/d/fresh.txt"
    // and the id "ab12cd". Without a mark bar is -1 and the whole tag becomes the id.
    for (Int i = 0; i < tag.length(); i++) (i < bar ? local : id) += i == bar ? Str() : Str(tag[i]);
    MV::File body;
    body.writeMem();
    body.put("fresh", 5);
    body.pos(0);
    DateTime now;
    now.getUTC();
    switch (mode.load()) {
      // "other1" has the form of a job id, six lower-case letters or digits, so it can be told
      // apart just by comparing it with the running job's.
      case FOREIGN_JOB: VCP::SendFile(c, path, body, true, false, now, local + u"|other1", false); break;
      case OUTSIDE_TAG: VCP::SendFile(c, path, body, true, false, now, parentFolder + u"/fresh.txt|" + id, false); break;
      // Builds the container header by hand: form 0, the method, an announced size of 4294967295
      // and a stored size of 5. The five bytes behind it are no real compressed data.
      case HUGE_CONTAINER: {
        MV::File huge;
        huge.writeMem();
        huge.cmpUIntV(0);
        huge.putByte(COMPRESS_LZMA);
        huge.cmpUIntV(0xFFFFFFFFu);
        huge.putUInt(5);
        huge.put("fresh", 5);
        huge.pos(0);
        VCP::SendFile(c, path, huge, true, true, now, tag, false);
      } break;
      case TRUNCATED: { // a stream announcing more than it sends, then the connection ends
        // Announces 1 << 20, that is 1048576 bytes, and ends the connection after 5 of them.
        c.dataStreamStart(1 << 20);
        c.dataStreamContinue("fresh", 5);
        c.send();
        c.shutdown();
      } break;
      default: VCP::SendFile(c, path, body, true, false, now, tag, false); break;
    }
  }
};

class Hostile : public MVTest::BrowserFrame {
 protected:
  HostileServer     server;
  std::atomic<bool> stop{false};
  std::thread       updater;
  void SetUp() override {
    BrowserFrame::SetUp();
    MsgBoxesDel();
    // Set before the server starts, because the clients' threads read this string without a lock.
    server.parentFolder = Str(GetPath(dataStr()));
    ASSERT_TRUE(server.create(-1));
    updater = std::thread([this] {
      while (!stop) server.update(1);
    });
  }
  void TearDown() override {
    // The order matters: the browser leaves first, then the update loop is stopped and joined, and
    // after that the server is deleted. Deleting earlier would let the loop run on a server that
    // is gone.
    B().disconnect();
    stop = true;
    updater.join();
    server.del();
    BrowserFrame::TearDown();
  }
  // No frames: see WaitFor.
  bool until(const std::function<bool()>& cond) { return MVTest::WaitFor(cond); }
};

TEST_F(Hostile, FileRepliesThatDoNotFitChangeNothingOutside) {
  struct Case {
    HOSTILE_MODE mode;
    bool         counted, lands, lost;
  };
  // The columns tell whether the reply counts for the job, whether the file appears in the data
  // folder and whether the download link is lost.
  const Case cases[] = {
      {FOREIGN_JOB, false, false, false},
      {OUTSIDE_TAG, true, false, false},
      {HUGE_CONTAINER, true, false, false},
      {TRUNCATED, false, false, true},
      {HONEST, true, true, false},
  };
  // The very path that OUTSIDE_TAG asks for, one level above the data folder.
  const Str outside = GetPath(dataStr()) + u"/fresh.txt";
  for (const Case& c : cases) {
    MsgBoxesDel();
    // A file left by an earlier run of the loop would pass as landed, and the comparison might no
    // longer request it.
    std::remove((data.path() + "/fresh.txt").c_str());
    B().listingArrived = false;
    server.mode = c.mode;
    // The server's counter keeps growing over the rows, so the wait compares it with its value
    // before this connection.
    const int asked = server.fileRequests;
    B().connectDataServer(SockAddr().setLocalFast(server.port()), u"u", u"p");
    // Logged in and listed, as a user is before asking for a sync.
    ASSERT_TRUE(until([] { return B().connected() && B().listingArrived; })) << c.mode;
    B().requestSync(S);
    ASSERT_TRUE(until([&] { return server.fileRequests > asked; })) << c.mode;
    if (c.lost) {
      EXPECT_TRUE(until([] { return !B().downloadLink.thread.active(); })) << "the download link ends";
      bool lost = false;
      for (auto& [title, text] : messages()) lost |= title == "Error" && text == "Connection lost";
      EXPECT_TRUE(lost);
      EXPECT_TRUE(B().browseLink.thread.active() && B().uploadLink.thread.active()) << "the others go on";
    } else {
      // For an uncounted reply this holds at once, because such a job cannot end; its own wait
      // follows below.
      EXPECT_TRUE(until([&] {
        CritSectLock lock(B().linkLock);
        return !c.counted || (!B().downloadsTotal && !B().job.active);
      })) << c.mode;
      if (!c.counted) { // everything but the file is done; the file stays outstanding
        EXPECT_TRUE(until([] {
          CritSectLock lock(B().linkLock);
          return B().downloadsTotal && B().downloadsDone == B().downloadsTotal - 1;
        }));
        // Gives the reply time to arrive and be miscounted. Without the pause the checks below
        // could pass simply because it had not been handled yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CritSectLock lock(B().linkLock);
        EXPECT_EQ(B().pendingDownloads, 1) << "another job's reply is not counted";
        EXPECT_EQ(B().downloadsDone, B().downloadsTotal - 1);
      }
    }
    EXPECT_EQ(exists("fresh.txt"), c.lands) << c.mode;
    // The name used while writing must not be left behind, whether the file was stored or refused.
    EXPECT_FALSE(exists("fresh.txt@new")) << c.mode;
    EXPECT_FALSE(FExistStd(outside)) << c.mode;
    B().disconnect();
  }
}

// Requests of other threads go through the link's own thread: many threads
// asking at once, while the links log in, reach the server whole and in
// full, and the browse link stays up.
TEST_F(Hostile, RequestsFromManyThreadsArriveWhole) {
  constexpr int Threads = 4, Each = 50;
  {
    // The last session's uploads ended after their listing could be sent:
    // that listing is not carried over to the new connection.
    CritSectLock lock(B().linkLock);
    B().listAfterUploads = true;
  }
  B().connectDataServer(SockAddr().setLocalFast(server.port()), u"u", u"p");
  // Holds the threads back until all of them exist, so that their requests overlap instead of
  // coming one thread after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> askers;
  for (int t = 0; t < Threads; t++)
    askers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      // i advances after a request has been made, so waiting for the login uses up none of the 50.
      // The joins below return once the browse link has been authorized and the requests are
      // through.
      for (int i = 0; i < Each;) {
        if (!B().browseLink.authorized()) {
          std::this_thread::yield();
          continue;
        }
        B().requestServerList();
        i++;
      }
    });
  go = true;
  for (std::thread& t : askers) t.join();
  // One listing per link at its login, and every request.
  EXPECT_TRUE(until([&] { return server.listRequests == 3 + Threads * Each; })) << server.listRequests;
  EXPECT_TRUE(B().browseLink.thread.active());
  for (auto& [title, text] : messages()) EXPECT_NE(title, "Error") << text;
}
} // namespace browser_sync_test
