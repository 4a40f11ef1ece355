// Fixtures of the game's tests: a working folder of its own (the game reads
// "data/..." from the working folder and the rest through the data path
// "data/"), the subtitle spreadsheet written with the engine's XML writer and
// UTF-16 text files written with the engine's text writer.
#pragma once
#include <string>
#include <vector>

#include "base/str.h"
#include "testing/temp_dir.h"

namespace VedrinTest {
// Enters a fresh temporary folder with the data path "data/"; restores both.
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  std::string path(const std::string& name) const { return dir_.file(name); }

 private:
  MVTest::TempDir dir_;
  std::string     cwd_;
  MV::Str         data_;
};

struct SubtitleRow {
  std::u16string              category; // the key name of column 1
  std::u16string              number;   // column 2
  std::vector<std::u16string> words;    // the text of column 4, one word per data string
};
// A spreadsheet with a header row, then the rows, five cells each.
bool WriteSubtitles(const std::string& path, const std::vector<SubtitleRow>& rows);
// That spreadsheet made the game's texts: written, read and parsed (the
// language left as it is).
bool LoadTexts(const std::string& path, const std::vector<SubtitleRow>& rows);
// The game's texts emptied, for a fixture's end: a test's rows would
// otherwise answer a later suite's look-ups.
void ClearTexts();
// A UTF-16 text file of these lines through FileText.
bool WriteText16(const std::string& path, const std::vector<std::u16string>& lines);
// The bytes a UTF-16 FileText of these lines has: the mark, then CR LF lines.
std::string Utf16Lines(const std::vector<std::u16string>& lines);
} // namespace VedrinTest
