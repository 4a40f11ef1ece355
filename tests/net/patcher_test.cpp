// The patcher against a patch folder made with the engine's writers and
// served by the test HTTP server: the server files it asks for, every kind
// of entry, the checks of each file (size, decompression, CRC-32, SHA-256),
// hostile indexes and installer descriptions, and the installer itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/crc32.h"
#include "base/secure.h"
#include "file/file_info.h"
#include "http_testing.h"
#include "misc/compress.h"
#include "net/patch_files.h"
#include "net/patcher.h"
#include "net_testing.h"
#include "testing/engine_text.h"
#include "patch_site.h"
#include "testing/file_bytes.h"

using namespace MV;
using MVTest::HttpScript;
using MVTest::PatchEntry;

namespace {
Secure PatcherTestCipher() {
  return Secure(3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 0x5A, 0xA5, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 5, 4);
}

// The const is cast away because WrittenString takes a File it may change.
std::string PatcherText(const File& f) {
  File& g = const_cast<File&>(f);
  return MVTest::WrittenString(g);
}

// One entry of each kind: compressed, plain, large, empty and a folder, with mixed case in the
// names. The years all differ, so a date given to the wrong entry shows up. The folder "Data" is
// not listed here but appears in the index, since the pak creates it for the files inside.
std::vector<PatchEntry> PatcherEntries() {
  std::string big(100000, '\0');
  MVTest::FillPattern(reinterpret_cast<uint8_t*>(big.data()), 3, big.size());
  return {
      {"Data\\Images\\Logo.gfx", std::string(5000, 'L') + "logo", true, false, 2019},
      {"Data\\a.txt", "plain text of a", false, false, 2020},
      {"Data\\big.bin", big, false, false, 2021},
      {"Data\\empty.txt", "", false, false, 2018},
      {"Data\\Sub", "", false, true, 2017},
      {"Readme.TXT", "read me", true, false, 2016},
  };
}

// Starts a server on an empty patch folder. A test calls publish, then index(), and only then asks
// for files. The patcher is declared last and so is destroyed before the server and folder it
// works with.
class PatcherTest : public testing::Test {
 protected:
  MVTest::HttpHost  host{"patch.test", "10.80.1.1"};
  MVTest::PatchSite site;
  Patcher           patcher;

  void SetUp() override {
    InitCRC32();
    host.server.serveFolder(site.root);
  }
  // May be called again in one test: the files are written anew and create starts the patcher
  // over. The same cipher object enciphers the site and is handed to the patcher.
  void publish(const std::vector<PatchEntry>& entries, Secure* cipher = nullptr, bool hashes = false) {
    site.publish("site", "Game", entries, cipher, hashes);
    patcher.create(Str(host.url("/site").c_str()), u"Game", cipher);
  }
  // Gives back whatever state was reached, even if the wait ran out, so the caller has to compare
  // it.
  DWNL_STATE index() {
    patcher.downloadIndex();
    MVTest::Until([&] { return patcher.indexState() >= DWNL_DONE; });
    return patcher.indexState();
  }
  // Every result, by name, once no file is left.
  std::map<std::string, Patcher::Downloaded*> collect(std::vector<std::unique_ptr<Patcher::Downloaded>>& keep) {
    std::map<std::string, Patcher::Downloaded*> byName;
    EXPECT_TRUE(MVTest::Until([&] {
      auto r = std::make_unique<Patcher::Downloaded>();
      if (patcher.getNextDownload(*r)) {
        byName[MVTest::Txt(r->name)] = r.get();
        keep.push_back(std::move(r));
      }
      // A file counts as left until its result has been taken, so zero means that nothing remains
      // to be fetched or collected.
      return patcher.filesLeft() == 0;
    }));
    return byName;
  }
  // Relative to the site's root, without a leading slash; server paths need one put in front.
  std::string entryFile(const std::string& path) { return site.entryFile("site", "Game", path); }
};
} // namespace

// The two published test messages. The empty one also shows that a length of zero works.
TEST(PatcherSha256, KnownAnswers) {
  struct Case {
    std::string text, hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const Case& c : cases) {
    Byte h[32];
    Sha256(c.text.data(), Int(c.text.size()), h);
    std::string hex;
    // High four bits first, so each byte reads in the usual order.
    for (Byte b : h) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    EXPECT_EQ(hex, c.hex);
  }
}

TEST_F(PatcherTest, AsksForTheServerFilesByTheirNames) {
  publish(PatcherEntries());
  // The announced size of 3 matches the body "exe" written below; otherwise the installer would be
  // refused.
  site.write("site/game.installer.txt", "<Version Size=\"3\"/>");
  site.write("site/Game Installer.exe", "exe");
  EXPECT_EQ(index(), DWNL_DONE);
  patcher.downloadInstaller(); // the info comes first
  EXPECT_TRUE(MVTest::Until([&] { return patcher.installerState() >= DWNL_DONE; }));
  EXPECT_EQ(patcher.installerState(), DWNL_DONE);
  patcher.downloadFile(site.entry("Data\\Images\\Logo.gfx"));
  std::vector<std::unique_ptr<Patcher::Downloaded>> keep;
  collect(keep);
  std::vector<std::string> lines;
  // Keeps only the request line, without the headers.
  for (const std::string& r : host.server.requests()) lines.push_back(r.substr(0, r.find("\r\n")));
  // Downloads run side by side, so the order of arrival is not fixed.
  std::sort(lines.begin(), lines.end());
  // The hash list is asked for even though none was published, and its absence does not stop the
  // index. Folders get "d-" and files "f-" before the lower-case name, and the space in the
  // installer's name is escaped.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "GET /site/Game%20Installer.exe HTTP/1.1",
                       "GET /site/game.index.pak HTTP/1.1",
                       "GET /site/game.index.sha256 HTTP/1.1",
                       "GET /site/game.installer.txt HTTP/1.1",
                       "GET /site/game/d-data/d-images/f-logo.gfx HTTP/1.1",
                   }));
}

// Runs the same entries through each combination of cipher and hash list, since both change what
// is checked on the way in.
TEST_F(PatcherTest, EveryKindOfEntryArrivesChecked) {
  Secure cipher = PatcherTestCipher();
  struct Case {
    Secure* cipher;
    bool    hashes;
  } cases[] = {{nullptr, false}, {nullptr, true}, {&cipher, false}, {&cipher, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cipher " << (c.cipher != nullptr) << " hashes " << c.hashes);
    publish(PatcherEntries(), c.cipher, c.hashes);
    ASSERT_EQ(index(), DWNL_DONE);
    const Pak* pak = patcher.index();
    ASSERT_TRUE(pak);
    EXPECT_EQ(pak->files(), site.index.files());
    I64 stored = 0;
    for (Int i = 0; i < pak->files(); i++) {
      patcher.downloadFile(i);
      // Progress counts the bytes as stored on the server, so a compressed entry adds its packed
      // size.
      stored += pak->file(i).dataSizeStored;
    }
    // Folders and empty files count as well until their results are collected.
    EXPECT_EQ(patcher.filesLeft(), pak->files());
    std::vector<std::unique_ptr<Patcher::Downloaded>> keep;
    auto got = collect(keep);
    ASSERT_EQ(got.size(), size_t(pak->files()));
    for (const PatchEntry& e : PatcherEntries()) {
      SCOPED_TRACE(e.path);
      ASSERT_TRUE(got.count(e.path));
      const Patcher::Downloaded& r = *got[e.path];
      // An entry number from the site's index is used in the downloaded one. That works because
      // the patcher's index was built from the site's header.
      const PakFile&             f = pak->file(site.entry(e.path));
      EXPECT_TRUE(r.success);
      EXPECT_EQ(r.folder, e.folder);
      // The checksum of the unpacked data, whether or not the entry was compressed.
      EXPECT_EQ(r.crc32, f.dataCrc32);
      EXPECT_EQ(r.modifyTime.year, e.year);
      // Handed over at the start, so the caller can read without rewinding.
      EXPECT_EQ(r.data.pos(), 0);
      EXPECT_EQ(PatcherText(r.data), e.data);
    }
    EXPECT_TRUE(got.count("Data")); // the folder made on the way
    // Equal in each round only because create resets the totals; otherwise the second round would
    // show twice the sum.
    EXPECT_EQ(patcher.progress(), stored);
    EXPECT_EQ(patcher.filesSize(), stored);
  }
}

TEST_F(PatcherTest, EmptyFilesAndFoldersAtOnceAndResultsLastInFirstOut) {
  publish(PatcherEntries());
  ASSERT_EQ(index(), DWNL_DONE);
  // Counted after the index has arrived, so any request beyond this number would be for a file.
  size_t before = host.server.requests().size();
  for (const char* path : {"Data\\empty.txt", "Data\\Sub", "Data"}) patcher.downloadFile(site.entry(path));
  EXPECT_EQ(patcher.filesLeft(), 3);
  Patcher::Downloaded r;
  // The reverse of the order asked for: the newest result is handed out first.
  for (const char16_t* expected : {u"Data", u"Data\\Sub", u"Data\\empty.txt"}) {
    ASSERT_TRUE(patcher.getNextDownload(r));
    EXPECT_EQ(Str(r.name), Str(expected));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.data.size(), 0);
  }
  EXPECT_FALSE(patcher.getNextDownload(r));
  EXPECT_EQ(patcher.filesLeft(), 0);
  EXPECT_EQ(host.server.requests().size(), before); // no download
  // One below the first entry and one past the last: both are ignored and leave no result behind.
  patcher.downloadFile(-1);
  patcher.downloadFile(site.index.files());
  EXPECT_EQ(patcher.filesLeft(), 0);
}

TEST_F(PatcherTest, EachFileIsCheckedOnItsOwn) {
  std::vector<PatchEntry> entries = PatcherEntries();
  entries.push_back({"Data\\short.txt", "the right size", false, false, 2020});
  entries.push_back({"Data\\crc.txt", "a file whose check fails", false, false, 2020});
  entries.push_back({"Data\\forged.txt", "a file someone forged", false, false, 2020});
  entries.push_back({"Data\\broken.bin", std::string(3000, 'b'), true, false, 2020});
  entries.push_back({"Data\\gone.txt", "not on the server", false, false, 2020});
  struct Case {
    bool                  hashes;
    std::set<std::string> failing;
  } cases[] = {
      // The size and CRC-32 checks: a forgery that keeps both passes.
      {false, {"Data\\short.txt", "Data\\crc.txt", "Data\\broken.bin", "Data\\gone.txt"}},
      // With the hash list it does not.
      {true, {"Data\\short.txt", "Data\\crc.txt", "Data\\broken.bin", "Data\\gone.txt", "Data\\forged.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hashes);
    // Publishing rewrites all files, so the damage from the previous round is gone and has to be
    // done again below.
    publish(entries, nullptr, c.hashes);
    // One byte short of "the right size".
    site.write(entryFile("Data\\short.txt"), "the right siz");
    std::string crc = site.read(entryFile("Data\\crc.txt"));
    // A single changed bit keeps the size right, so only the CRC-32 can tell.
    crc[3] ^= 1;
    site.write(entryFile("Data\\crc.txt"), crc);
    // The last four characters are replaced to bring the CRC-32 back to that of the original. Both
    // texts have 21 bytes, so size and checksum agree.
    std::string forged = MVTest::WithCrc("A FILE SOMEONE FORGED", MVTest::Crc("a file someone forged"));
    ASSERT_EQ(forged.size(), 21u);
    site.write(entryFile("Data\\forged.txt"), forged);
    std::string broken = site.read(entryFile("Data\\broken.bin"));
    // Damage in the middle of the compressed stream, with the length unchanged.
    broken[broken.size() / 2] ^= 0x55;
    site.write(entryFile("Data\\broken.bin"), broken);
    std::filesystem::remove(site.root + entryFile("Data\\gone.txt"));

    ASSERT_EQ(index(), DWNL_DONE);
    for (Int i = 0; i < patcher.index()->files(); i++) patcher.downloadFile(i);
    std::vector<std::unique_ptr<Patcher::Downloaded>> keep;
    auto got = collect(keep);
    for (const auto& [name, r] : got) {
      SCOPED_TRACE(name);
      bool fails = c.failing.count(name);
      EXPECT_EQ(r->success, !fails);
      // A failed result carries no part of the data and no checksum, so nothing unchecked can be
      // used by mistake.
      if (fails) {
        EXPECT_EQ(r->data.size(), 0);
        EXPECT_EQ(r->crc32, 0u);
      }
    }
    // Without the list the forged bytes come through as an ordinary success.
    if (!c.hashes) {
      EXPECT_EQ(PatcherText(got["Data\\forged.txt"]->data), forged);
    }
  }
}

TEST_F(PatcherTest, AnEntryTheHashListLacksFails) {
  publish(PatcherEntries(), nullptr, true);
  std::string list = site.hashList, drop = "Data\\a.txt";
  size_t      at = list.find(" " + drop + "\n");
  ASSERT_NE(at, std::string::npos);
  // `at` is the space before the name. The 64 digits in front of it, the space, the 10 characters
  // of the name and the newline make 76 bytes, exactly one line.
  list.erase(at - 64, 64 + 1 + drop.size() + 1);
  // A blank first line, a carriage return at an end and a hash for a name the index lacks must all
  // be tolerated.
  site.write("site/game.index.sha256", "\r\n" + list + "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff No\\Such.file\r\n");
  ASSERT_EQ(index(), DWNL_DONE);
  patcher.downloadFile(site.entry("Data\\a.txt"));
  patcher.downloadFile(site.entry("Readme.TXT"));
  std::vector<std::unique_ptr<Patcher::Downloaded>> keep;
  auto got = collect(keep);
  // Once there is a list, an entry without a hash fails instead of being accepted on size and
  // CRC-32 alone.
  EXPECT_FALSE(got["Data\\a.txt"]->success);
  EXPECT_TRUE(got["Readme.TXT"]->success);
}

TEST_F(PatcherTest, HostileIndexesFail) {
  // "QQ" is a name easily found in the header's bytes and can be replaced by two other characters
  // without moving anything.
  std::vector<PatchEntry> entries = {{"Data\\QQ", "x", false, false, 2020}, {"Data\\b.txt", "b", false, false, 2020}};
  publish(entries, nullptr, true);
  // Copies of the published bytes, since the served files are overwritten for each case.
  const std::string good = site.headerBytes, goodList = site.hashList;
  // The header with the name "QQ" (UTF-16 in its name table) changed to two other characters.
  auto renamed = [&](char16_t a, char16_t b) {
    std::string h = good, from("Q\0Q\0", 4), to(4, '\0');
    std::memcpy(to.data(), &a, 2);
    std::memcpy(to.data() + 2, &b, 2);
    size_t at = h.find(from);
    EXPECT_NE(at, std::string::npos);
    // The length stays the same, so all offsets in the header still hold and only the name is
    // wrong.
    h.replace(at, 4, to);
    return h;
  };
  // Packed in the same way as the published index, so a failure comes from the header and not from
  // the container.
  auto packed = [](const std::string& header) {
    File plain(header.data(), UInt(header.size())), out;
    out.writeMem();
    EXPECT_TRUE(Compress(plain, out, COMPRESS_ZLIB, 9, false));
    return MVTest::WrittenString(out);
  };
  // An empty `hashes` stands for the published list, and a case fails unless it says otherwise.
  // The case with two hashes spells the second name "data\B.TXT": names are matched without regard
  // to case, so it meets the line for "Data\b.txt".
  struct Case {
    const char* name;
    std::string index, hashes = "";
    bool        fails = true;
  } cases[] = {
      {"the published index", packed(good), goodList, false},
      {"no container", good},
      {"a container of no pak header", packed("not a pak header at all")},
      {"a truncated container", packed(good).substr(0, 20)},
      {"a truncated header", packed(good.substr(0, good.size() - 10))},
      {"a name ..", packed(renamed(u'.', u'.'))},
      {"a name .", packed(renamed(u'.', 0))},
      {"an empty name", packed(renamed(0, u'Q'))},
      {"a drive", packed(renamed(u'C', u':'))},
      {"a separator inside a name", packed(renamed(u'a', u'/'))},
      {"a leading separator", packed(renamed(u'\\', u'Q'))},
      {"a control character", packed(renamed(u'Q', 1))},
      {"a delete character", packed(renamed(u'Q', 0x7F))},
      {"a malformed hash line", packed(good), "abc Data\\b.txt\n"},
      {"a hash line without a path", packed(good), goodList.substr(0, 64) + " \n"},
      {"two hashes for one entry", packed(good), goodList + std::string(64, '0') + " data\\B.TXT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.write("site/game.index.pak", c.index);
    site.write("site/game.index.sha256", c.hashes.empty() ? goodList : c.hashes);
    EXPECT_EQ(index(), c.fails ? DWNL_ERROR : DWNL_DONE);
    // After a failure there is no index at all, not even the one a former case loaded.
    EXPECT_EQ(patcher.index() == nullptr, c.fails);
  }
  // Missing index, and a hash list the server fails to give (not "not found").
  std::filesystem::remove(site.root + "site/game.index.pak");
  EXPECT_EQ(index(), DWNL_ERROR);
  site.write("site/game.index.pak", packed(good));
  // Only "not found" means that the site has no list. With any other failure the hashes might
  // exist, and going on would skip the check, so the whole index fails.
  host.server.script("/site/game.index.sha256", HttpScript(MVTest::HttpHead("500 Internal Server Error", {"Content-Length: 0"})));
  EXPECT_EQ(index(), DWNL_ERROR);
  host.server.script("/site/game.index.sha256", HttpScript(MVTest::HttpHead("404 Not Found", {"Content-Length: 0"})));
  EXPECT_EQ(index(), DWNL_DONE);
}

TEST_F(PatcherTest, Installer) {
  publish(PatcherEntries());
  const std::string exe = "MZ the installer program";
  FileInfo          self;
  // The description's time is compared with that of the running program's own file, so that file's
  // date is needed to build a later one.
  ASSERT_TRUE(self.get(App.exe()));
  auto crcHex = [](const std::string& s) {
    char t[16];
    // Lower case and without leading zeros, so a checksum may come out with fewer than eight
    // digits.
    std::snprintf(t, sizeof(t), "%x", MVTest::Crc(s));
    return std::string(t);
  };
  auto sha = [](const std::string& s) {
    Byte h[32];
    Sha256(s.data(), Int(s.size()), h);
    std::string hex;
    // Capital digits here, small ones in the site's hash list: both spellings have to be read.
    for (Byte b : h) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
    return hex;
  };
  // One year after the running program, so it is later whatever the month and day.
  std::string size = std::to_string(exe.size()), later = std::to_string(self.modifyTimeUTC.year + 1) + "-01-02 03:04:05";
  // The final exclamation marks are the four bytes given up for the forged checksum. Both texts
  // are 24 bytes long.
  std::string forged = MVTest::WithCrc("MZ another program!!!!!!", MVTest::Crc(exe));
  ASSERT_EQ(forged.size(), exe.size());
  // `text` is the description and `served` the program behind it. `info` is the expected state of
  // the description and `state` that of the installer. A description that cannot be read fails
  // both; one that reads well but does not fit the program fails only the second.
  struct Case {
    const char* name;
    std::string text, served;
    DWNL_STATE  info, state;
  } cases[] = {
      {"size and CRC", "<Version Size=\"" + size + "\" CRC32=\"" + crcHex(exe) + "\"/>", exe, DWNL_DONE, DWNL_DONE},
      {"no CRC: not tested", "<Version Size=\"" + size + "\"/>", forged, DWNL_DONE, DWNL_DONE},
      {"other size", "<Version Size=\"7\"/>", exe, DWNL_DONE, DWNL_ERROR},
      {"other CRC", "<Version Size=\"" + size + "\" CRC32=\"1234abcd\"/>", exe, DWNL_DONE, DWNL_ERROR},
      {"a forgery keeping size and CRC", "<Version Size=\"" + size + "\" CRC32=\"" + crcHex(exe) + "\"/>", forged,
       DWNL_DONE, DWNL_DONE},
      {"the SHA-256 matches", "<Version Size=\"" + size + "\" SHA256=\"" + sha(exe) + "\"/>", exe, DWNL_DONE, DWNL_DONE},
      {"the SHA-256 catches the forgery",
       "<Version Size=\"" + size + "\" CRC32=\"" + crcHex(exe) + "\" SHA256=\"" + sha(exe) + "\"/>", forged, DWNL_DONE,
       DWNL_ERROR},
      {"newer than this program", "<Version Size=\"" + size + "\" ModifyTimeUTC=\"" + later + "\"/>", exe, DWNL_DONE,
       DWNL_DONE},
      {"older than this program", "<Version Size=\"" + size + "\" ModifyTimeUTC=\"2001-01-01 00:00\"/>", exe, DWNL_DONE,
       DWNL_ERROR},
      {"no Version node", "<Installer Size=\"3\"/>", exe, DWNL_ERROR, DWNL_ERROR},
      {"not XML", "just some words", exe, DWNL_ERROR, DWNL_ERROR},
      {"a negative size", "<Version Size=\"-24\"/>", exe, DWNL_ERROR, DWNL_ERROR},
      {"a size that is no number", "<Version Size=\"24 bytes\"/>", exe, DWNL_ERROR, DWNL_ERROR},
      {"a CRC that is not hexadecimal", "<Version Size=\"" + size + "\" CRC32=\"xyz\"/>", exe, DWNL_ERROR, DWNL_ERROR},
      {"a CRC with a prefix", "<Version Size=\"" + size + "\" CRC32=\"0x1234\"/>", exe, DWNL_ERROR, DWNL_ERROR},
      {"a time that is no date", "<Version Size=\"" + size + "\" ModifyTimeUTC=\"yesterday\"/>", exe, DWNL_ERROR,
       DWNL_ERROR},
      {"a short SHA-256", "<Version Size=\"" + size + "\" SHA256=\"abcd\"/>", exe, DWNL_ERROR, DWNL_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.write("site/game.installer.txt", c.text);
    site.write("site/Game Installer.exe", c.served);
    // Fetched again in each round, so that the description of the former case is not used.
    patcher.downloadInstallerInfo();
    ASSERT_TRUE(MVTest::Until([&] { return patcher.installerInfoState() >= DWNL_DONE; }));
    EXPECT_EQ(patcher.installerInfoState(), c.info);
    patcher.downloadInstaller();
    ASSERT_TRUE(MVTest::Until([&] { return patcher.installerState() >= DWNL_DONE; }));
    EXPECT_EQ(patcher.installerState(), c.state);
    if (c.state == DWNL_DONE) {
      ASSERT_TRUE(patcher.installer());
      EXPECT_EQ(std::string(patcher.installer()->data(), patcher.installer()->data() + patcher.installer()->elms()),
                c.served);
      // Progress ends at the full size of the program, in bytes.
      EXPECT_EQ(patcher.installerProgress(), Int(c.served.size()));
    } else {
      // The bytes that failed a check are not handed out.
      EXPECT_EQ(patcher.installer(), nullptr);
    }
  }
}

TEST_F(PatcherTest, InstallerInfoFields) {
  publish(PatcherEntries());
  site.write("site/game.installer.txt", "<Version Size=\"123\" CRC32=\"DEADbeef\" ModifyTimeUTC=\"2030-04-05 06:07:08\"/>");
  // Null until a description has been read.
  EXPECT_EQ(patcher.installerInfo(), nullptr);
  patcher.downloadInstallerInfo();
  ASSERT_TRUE(MVTest::Until([&] { return patcher.installerInfoState() >= DWNL_DONE; }));
  const Patcher::InstallerInfo* info = patcher.installerInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->size, 123);
  // Digits of mixed case give one number.
  EXPECT_EQ(info->crc32, 0xDEADBEEFu);
  EXPECT_EQ(MVTest::Txt(info->modifyTime.asText(true)), "2030-04-05 06:07:08");
  // A flag of its own tells "no hash given" from a hash, since any 32 bytes could be one.
  EXPECT_FALSE(info->sha256Given);
}

TEST_F(PatcherTest, ANewIndexStopsTheFilesAndKeepsTheBytesDone) {
  publish(PatcherEntries());
  // The server holds the file back after its header, which announces the right size.
  UInt stored = site.index.file(site.entry("Readme.TXT")).dataSizeStored;
  host.server.script("/site/game/f-readme.txt",
                     HttpScript(MVTest::HttpHead("200 OK", {"Content-Length: " + std::to_string(stored)})).stall());
  ASSERT_EQ(index(), DWNL_DONE);
  patcher.downloadFile(site.entry("Data\\a.txt"));
  std::vector<std::unique_ptr<Patcher::Downloaded>> keep;
  collect(keep);
  // The entry is stored uncompressed, so the 15 characters of its text are the bytes counted.
  I64 done = patcher.progress();
  EXPECT_EQ(done, I64(std::string("plain text of a").size()));
  size_t before = host.server.requests().size();
  patcher.downloadFile(site.entry("Readme.TXT"));
  // Waits until the server has the request, so the slot is really in the middle of a transfer when
  // the new index is asked for.
  ASSERT_TRUE(host.server.waitForRequests(before + 1));
  // The total includes a file as soon as it is asked for, even though none of its body has come.
  EXPECT_EQ(patcher.filesSize(), done + I64(stored));
  ASSERT_EQ(index(), DWNL_DONE); // stops the stalled slot
  EXPECT_EQ(patcher.filesLeft(), 0);
  // The finished bytes remain counted, and the unfinished file leaves the total again, so progress
  // and total meet.
  EXPECT_EQ(patcher.progress(), done);
  EXPECT_EQ(patcher.filesSize(), done);
  Patcher::Downloaded r;
  // A stopped file yields no result, not even a failed one.
  EXPECT_FALSE(patcher.getNextDownload(r));
}

namespace {
// Files "Data\f00.txt" … of distinct text, more than the slots, so that every
// slot's worker fetches several in turn.
std::vector<PatchEntry> PatcherManyFiles(int n) {
  std::vector<PatchEntry> out;
  for (int i = 0; i < n; i++) {
    char path[32];
    std::snprintf(path, sizeof(path), "Data\\f%02d.txt", i);
    // Length and text both follow from the number: file 2 holds "file 2++". Every third one is
    // compressed, so a worker meets both kinds in turn.
    out.push_back({path, "file " + std::to_string(i) + std::string(size_t(i), '+'), i % 3 == 0, false, 2020});
  }
  return out;
}
} // namespace

TEST_F(PatcherTest, ASlotGoesOnPastAFailingFile) {
  std::vector<PatchEntry> entries = PatcherManyFiles(30);
  publish(entries);
  // Failures in the middle of the queue: gone, a changed byte, and a server
  // that announces more than the index (refused at the header).
  std::set<std::string> failing = {"Data\\f07.txt", "Data\\f14.txt", "Data\\f16.txt", "Data\\f22.txt"};
  std::filesystem::remove(site.root + entryFile("Data\\f07.txt"));
  std::string changed = site.read(entryFile("Data\\f14.txt"));
  // File 14 is stored uncompressed, as 14 % 3 is 2, so this changes its text directly and leaves
  // the size as it was.
  changed[1] ^= 1;
  site.write(entryFile("Data\\f14.txt"), changed);
  UInt stored = site.index.file(site.entry("Data\\f16.txt")).dataSizeStored;
  // One byte more than the index says, then silence. If the header were not refused, the slot
  // would wait on a body that never comes.
  host.server.script("/" + entryFile("Data\\f16.txt"),
                     HttpScript(MVTest::HttpHead("200 OK", {"Content-Length: " + std::to_string(stored + 1)})).stall());
  host.server.script("/" + entryFile("Data\\f22.txt"), HttpScript(MVTest::HttpHead("503 Service Unavailable", {"Content-Length: 0"})));
  ASSERT_EQ(index(), DWNL_DONE);
  I64 expectSize = 0;
  for (const PatchEntry& e : entries) {
    patcher.downloadFile(site.entry(e.path));
    expectSize += site.index.file(site.entry(e.path)).dataSizeStored;
  }
  // All files asked for are in the total at once, including those that will fail.
  EXPECT_EQ(patcher.filesSize(), expectSize);
  std::vector<std::unique_ptr<Patcher::Downloaded>> keep;
  auto got = collect(keep);
  EXPECT_EQ(keep.size(), entries.size()); // each once
  I64 okSize = 0;
  for (const PatchEntry& e : entries) {
    SCOPED_TRACE(e.path);
    ASSERT_TRUE(got.count(e.path));
    bool fails = failing.count(e.path);
    EXPECT_EQ(got[e.path]->success, !fails);
    EXPECT_EQ(PatcherText(got[e.path]->data), fails ? "" : e.data);
    // Exactly one request for each file: failures are not tried again.
    EXPECT_EQ(host.server.hits("/" + entryFile(e.path)), 1);
    if (!fails) okSize += site.index.file(site.entry(e.path)).dataSizeStored;
  }
  // The bytes the failures received count too; what the refused one held back never arrived.
  EXPECT_GE(patcher.progress(), okSize);
  // Bytes that were announced but never came are taken out of the total again, so both numbers
  // agree at the end.
  EXPECT_EQ(patcher.filesSize(), patcher.progress());
}

TEST_F(PatcherTest, SlotsTakeTheLatestEntryAndCancelWhileTheyWait) {
  // Three more than there are slots, so that a queue forms.
  std::vector<PatchEntry> entries = PatcherManyFiles(Patcher::SLOTS + 3);
  publish(entries);
  // Every file is held back after its header; the first one's body comes on a signal.
  std::atomic<bool> release{false};
  for (size_t i = 0; i < entries.size(); i++) {
    UInt        stored = site.index.file(site.entry(entries[i].path)).dataSizeStored;
    std::string head = MVTest::HttpHead("200 OK", {"Content-Length: " + std::to_string(stored)});
    std::string path = "/" + entryFile(entries[i].path);
    // The first file is sent once `release` is set; the others stay silent after the header and
    // keep their slots busy. The site reads paths relative to its root, hence the dropped slash.
    host.server.script(path, i == 0 ? HttpScript(head).waitUntil([&] { return release.load(); }).send(site.read(path.substr(1)))
                                    : HttpScript(head).stall());
  }
  ASSERT_EQ(index(), DWNL_DONE);
  size_t before = host.server.requests().size();
  for (const PatchEntry& e : entries) patcher.downloadFile(site.entry(e.path));
  // One slot per file as it is asked for, the rest queued.
  ASSERT_TRUE(host.server.waitForRequests(before + Patcher::SLOTS));
  for (size_t i = 0; i < entries.size(); i++)
    EXPECT_EQ(host.server.hits("/" + entryFile(entries[i].path)), i < size_t(Patcher::SLOTS) ? 1 : 0) << i;
  // The first file done, its slot goes on with the latest queued entry.
  release = true;
  std::string latest = "/" + entryFile(entries.back().path);
  // The last file asked for is fetched before the two queued ahead of it.
  ASSERT_TRUE(MVTest::Until([&] { return host.server.hits(latest) == 1; }));
  Patcher::Downloaded r;
  ASSERT_TRUE(MVTest::Until([&] { return patcher.getNextDownload(r); }));
  EXPECT_EQ(MVTest::Txt(r.name), entries[0].path);
  EXPECT_TRUE(r.success);
  I64 done = patcher.progress();
  EXPECT_EQ(done, I64(site.index.file(site.entry(entries[0].path)).dataSizeStored));
  // Only the collected file is gone from the count; those waiting in slots or in the queue remain.
  EXPECT_EQ(patcher.filesLeft(), Int(entries.size()) - 1);
  // Cancelled while every slot waits and entries are queued: nothing more is asked for.
  ASSERT_EQ(index(), DWNL_DONE);
  EXPECT_EQ(patcher.filesLeft(), 0);
  EXPECT_EQ(patcher.progress(), done);
  EXPECT_EQ(patcher.filesSize(), done);
  EXPECT_FALSE(patcher.getNextDownload(r));
  // Covers the two entries that never got a slot. The last one is left out because the first
  // file's slot had already asked for it.
  for (size_t i = Patcher::SLOTS; i + 1 < entries.size(); i++)
    EXPECT_EQ(host.server.hits("/" + entryFile(entries[i].path)), 0) << i;
  // The slots start again.
  patcher.downloadFile(site.entry(entries[0].path));
  ASSERT_TRUE(MVTest::Until([&] { return patcher.getNextDownload(r); }));
  EXPECT_TRUE(r.success);
  EXPECT_EQ(PatcherText(r.data), entries[0].data);
}

TEST_F(PatcherTest, DestroyedWithWorkQueued) {
  std::vector<PatchEntry> entries = PatcherManyFiles(40);
  publish(entries);
  // Slots waiting on a silent server, and slots finishing files as the patcher goes.
  host.server.script("/" + entryFile(entries[39].path), HttpScript().stall());
  host.server.script("/" + entryFile(entries[38].path), HttpScript().stall());
  // The first round destroys the patcher right after filling the queue, the second once at least
  // ten requests have reached the server.
  for (int wait = 0; wait < 2; wait++) {
    SCOPED_TRACE(wait);
    // A patcher of its own rather than the fixture's, so that the test decides when it is
    // destroyed.
    auto p = std::make_unique<Patcher>();
    p->create(Str(host.url("/site").c_str()), u"Game");
    p->downloadIndex();
    ASSERT_TRUE(MVTest::Until([&] { return p->indexState() >= DWNL_DONE; }));
    ASSERT_EQ(p->indexState(), DWNL_DONE);
    size_t before = host.server.requests().size();
    for (const PatchEntry& e : entries) p->downloadFile(site.entry(e.path));
    if (wait) {
      ASSERT_TRUE(host.server.waitForRequests(before + 10));
    }
    p.reset(); // ends every slot's worker, the silent ones too
  }
}

TEST_F(PatcherTest, NothingWithoutAFolderOrAnIndex) {
  // create is never called, so there is no address to ask and no index to consult.
  Patcher empty;
  empty.downloadIndex().downloadInstallerInfo().downloadInstaller();
  EXPECT_EQ(empty.indexState(), DWNL_NONE);
  EXPECT_EQ(empty.installerInfoState(), DWNL_NONE);
  EXPECT_EQ(empty.installerState(), DWNL_NONE);
  empty.downloadFile(0);
  EXPECT_EQ(empty.filesLeft(), 0);
  Memc<Patcher::LocalFile> local;
  Memc<Int>                a, b;
  // An old element, to show that compare empties its outputs even when it returns false.
  a.New() = 7;
  EXPECT_FALSE(empty.compare(local, a, b));
  EXPECT_EQ(a.elms(), 0);
  // None of the calls above reached the server.
  EXPECT_EQ(host.server.requests().size(), 0u);
}
