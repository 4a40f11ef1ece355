// The seed corpora of the fuzz targets of the HTTP download, the patcher's
// server files, the public address answer and SMTP replies, made by the
// project's writers (the test servers' replies, the pak, compression and XML
// writers). Made again here and compared with fuzz/corpus/, so a change of a
// form shows; with MV_WRITE_FUZZ_CORPUS set they are written instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/secure.h"
#include "file/file.h"
#include "file/file_text.h"
#include "file/xml_data.h"
#include "misc/compress.h"
#include "net/patch_files.h"
#include "patch_site.h"
#include "testing/file_bytes.h"
#include "testing/http_server.h"
#include "testing/smtp_server.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

namespace {
using namespace MV;

struct HttpSeed {
  std::string target, name, bytes;
};

std::string HttpSeedHex(const Byte* h, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "0123456789abcdef"[h[i] >> 4], s += "0123456789abcdef"[h[i] & 15];
  return s;
}

std::vector<HttpSeed> HttpSeeds() {
  using MVTest::HttpHead;
  std::vector<HttpSeed> seeds;
  const std::string     m0(1, '\0'), m2(1, '\2');
  seeds.push_back({"net_http_reply", "ok", m0 + MVTest::HttpOk("hello")});
  seeds.push_back({"net_http_reply", "range",
                   m2 + HttpHead("206 Partial Content", {"Content-Range: bytes 1000-1049/5000", "Content-Length: 50"}) +
                       std::string(50, 'r')});
  seeds.push_back({"net_http_reply", "chunked",
                   m0 + HttpHead("200 OK", {"Transfer-Encoding: chunked"}) + MVTest::HttpChunked({"hello", "world"})});
  seeds.push_back({"net_http_reply", "no_length", m0 + "HTTP/1.1 200 OK\r\n\r\nbody"});
  seeds.push_back({"net_http_reply", "not_found", m0 + HttpHead("404 Not Found", {"Content-Length: 0"})});

  // The patcher's files: an index as a site publishes it (plainly and
  // through the fuzz target's cipher), a hash list and entries of the fuzz
  // target's own index, and an installer description.
  {
    Secure cipher(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
                  2, 1);
    std::vector<MVTest::PatchEntry> entries = {{"Data", "", false, true, 2020},
                                               {"Data\\a.txt", "contents", false, false, 2020},
                                               {"Data\\b.bin", "contents contents contents", true, false, 2021}};
    MVTest::PatchSite plain, ciphered;
    plain.publish("site", "Game", entries, nullptr, true);
    ciphered.publish("site", "Game", entries, &cipher, true);
    seeds.push_back({"net_patch_files", "index", std::string(1, '\0') + plain.indexBytes});
    seeds.push_back({"net_patch_files", "index_ciphered", std::string(1, '\1') + ciphered.indexBytes});
    Byte h[32];
    Sha256("contents", 8, h);
    seeds.push_back({"net_patch_files", "hashes",
                     std::string(1, '\2') + HttpSeedHex(h, 32) + " Data\\a.txt\r\n" + HttpSeedHex(h, 32) + " data/B.BIN\n"});
    File raw("contents", 8), packed;
    packed.writeMem();
    EXPECT_TRUE(Compress(raw, packed, COMPRESS_ZLIB, 9, false));
    seeds.push_back({"net_patch_files", "entry_plain", std::string(1, '\4') + "contents"});
    seeds.push_back({"net_patch_files", "entry_compressed", std::string(1, '\5') + MVTest::WrittenString(packed)});
    XmlData  xml;
    XmlNode& v = xml.getNode(u"Version");
    v.getParam(u"Size").value = u"24";
    v.getParam(u"CRC32").value = u"1a2b3c4d";
    v.getParam(u"ModifyTimeUTC").value = u"2030-04-05 06:07:08";
    v.getParam(u"SHA256").value = Str(HttpSeedHex(h, 32).c_str());
    FileText text;
    text.writeMem(UTF_8);
    EXPECT_TRUE(xml.save(text, false));
    seeds.push_back({"net_patch_files", "installer", std::string(1, '\3') + MVTest::WrittenString(text.file)});
  }

  seeds.push_back({"net_public_address", "answer", "203.0.113.7\n"});
  std::string replies;
  for (const MVTest::SmtpReply& r : MVTest::SmtpAccepting()) replies += r.pieces[0];
  seeds.push_back({"net_smtp_reply", "dialogue", std::string(1, '\7') + replies});
  seeds.push_back({"net_smtp_reply", "multi_line", std::string(1, '\0') + "220-mail.test\r\n220-more\r\n220 ready\r\n250 OK\r\n"});
  return seeds;
}
} // namespace

TEST(HttpFuzzSeeds, AreWhatTheWritersMakeToday) {
  InitCRC32();
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const HttpSeed& s : HttpSeeds()) {
    std::string dir = root + "/fuzz/corpus/" + s.target, path = dir + "/" + s.name;
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, s.bytes));
      continue;
    }
    EXPECT_EQ(MVTest::ReadFile(path), s.bytes) << path;
  }
}
