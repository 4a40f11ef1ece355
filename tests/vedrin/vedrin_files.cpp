/*
 * Gives the tests a temporary game folder and writes the text files the game reads. The
 * spreadsheet is built as an XML tree of rows and cells, and LoadTexts sends it through the game's
 * own loading and parsing, so a test exercises the real path. Target folders are created before
 * writing, and a failed write or load is reported as false.
 */
#include "vedrin_files.h"

#include <filesystem>

#include "file/data_path.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/xml_data.h"
#include "frame/localization.h"
#include "base/path.h"

using namespace MV;

namespace VedrinTest {
GameFolder::GameFolder() : cwd_(std::filesystem::current_path().string()), data_(DataPath()) {
  std::filesystem::current_path(dir_.path());
  DataPath(u"data/");
}

GameFolder::~GameFolder() {
  DataPath(data_);
  // Leaves the temporary folder before dir_ is destroyed, which happens after this body.
  std::filesystem::current_path(cwd_);
}

namespace {
Str S16(const std::u16string& s) { return Str(s.c_str()); }

void AddCell(XmlNode& row, const std::vector<std::u16string>& words) {
  XmlNode& cell = row.nodes.New().set(u"Cell");
  XmlNode& data = cell.nodes.New().set(u"Data");
  data.getParam(u"ss:Type").value = u"String";
  // Each word gets its own data entry in the cell.
  for (const std::u16string& w : words) data.data.New() = S16(w);
}
} // namespace

bool WriteSubtitles(const std::string& path, const std::vector<SubtitleRow>& rows) {
  XmlData  x;
  XmlNode& table = x.getNode(u"Workbook").getNode(u"Worksheet").getNode(u"Table");
  XmlNode& header = table.nodes.New().set(u"Row");
  for (const char16_t* h : {u"Name", u"Number", u"Notes", u"Text", u"Remarks"}) AddCell(header, {h});
  for (const SubtitleRow& r : rows) {
    XmlNode& row = table.nodes.New().set(u"Row");
    AddCell(row, {r.category});
    AddCell(row, {r.number});
    AddCell(row, {u"note"});
    AddCell(row, r.words);
    AddCell(row, {u"-"});
  }
  const Str p(path.c_str());
  FCreateDirs(GetPath(p));
  return x.save(p, false, UTF_8);
}

bool WriteText16(const std::string& path, const std::vector<std::u16string>& lines) {
  const Str p(path.c_str());
  FCreateDirs(GetPath(p));
  FileText f;
  if (!f.write(p, UTF_16)) return false;
  for (const std::u16string& l : lines) f.putLine(S16(l));
  return f.close();
}

bool LoadTexts(const std::string& path, const std::vector<SubtitleRow>& rows) {
  if (!WriteSubtitles(path, rows)) return false;
  Localization& loc = GetLocalization();
  if (!loc.xml.load(Str(path.c_str()))) return false;
  loc.parseTexts();
  return true;
}

void ClearTexts() {
  Localization& loc = GetLocalization();
  loc.xml.del();
  // Parsing the emptied document replaces the texts of the previous parse.
  loc.parseTexts();
}

std::string Utf16Lines(const std::vector<std::u16string>& lines) {
  std::string out = "\xFF\xFE";
  auto put = [&](char16_t c) {
    // Low byte first, matching the FF FE mark: u'A' becomes 41 00.
    out += char(c & 0xFF);
    out += char(c >> 8);
  };
  for (const std::u16string& l : lines) {
    for (char16_t c : l) put(c);
    put(u'\r');
    put(u'\n');
  }
  return out;
}
} // namespace VedrinTest
