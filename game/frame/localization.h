// Localization: every text shown to the player and every voice-over line,
// looked up by (category, number). The language comes from
// "data/localization/lang.ini", the texts from that language's subtitle
// spreadsheet saved as XML, the voice files from "localization/voices.txt",
// the key names from the language's key-name list. Also keeps the history of
// spoken lines for the journal.
//
// Sections of localization.cpp: tables; the language file; loading and
// parsing the texts; look-ups; voices; key names; languages.
#pragma once
#include <string>
#include <unordered_map>

#include "base/memc.h"
#include "base/str.h"
#include "file/xml_data.h"

struct EnemyManager;

struct TextId {
  MV::Int category = 0, number = 0;
};

struct Localization {
  // Categories of note; 1 to 35 are speakers, 36 and above plain texts.
  static constexpr MV::Int SPEAKER_END = 36, BOARDTIP = 36, GAMETEXT = 40, ITEMDESC = 41, MENU = 42,
                           DAYTITLE = 43, STORY = 46, TIP = 37;
  static constexpr MV::Int TABLE_ELMS = 1000; // entries a table starts with; it grows with the rows
  static constexpr MV::Int LANGUAGES = 7;     // en, de, fr, pl, ru, es, it

  // One row of the spreadsheet; the entry index is the row.
  struct Entry {
    MV::Str number; // the number as its text
    MV::Int category = 0;
    MV::Str text;
  };

  MV::Memc<TextId> history;      // spoken lines in the order first shown
  MV::Str          lastBoardTip; // the last BOARDTIP looked up
  MV::Str          language = "en";
  MV::Str          voiceLanguage = "en"; // the folder code of the voice-overs
  MV::Int          hide = 1;             // "hide=" of the language file, kept and written back
  MV::XmlData      xml;                  // the parsed subtitle file
  MV::Memc<Entry>  table;
  MV::Int          row = 1, column = 0; // parser position
  MV::Str          lastCategoryName;    // parser state
  MV::Int          categoryCounter = 0; // parser state
  MV::Str          lastSpoken;          // the text of the last line added to the history

  // Reads the language file and the texts; a missing English text table ends
  // the program with "Error loading localization data.".
  MV::Bool load();
  // For speakers the voice first, then find with recording.
  MV::Str& text(MV::Str& out, MV::Int category, MV::Int number, EnemyManager* speaker = nullptr);
  // The text, empty when there is none; the last matching row wins. With
  // record: a new speaker line goes into the history, a BOARDTIP is kept.
  MV::Str& find(MV::Str& out, MV::Int category, MV::Int number, MV::Bool record);
  // Plays every voice file listed for the line: at half volume without a
  // speaker, as the speaker's voice in 2D in a cutscene, else in 3D at it.
  void     playVoice(MV::Int category, MV::Int number, EnemyManager* speaker);
  // The localised name of an engine key name, "NULL" when it has none.
  MV::Str  keyName(const MV::Str& key);
  static MV::Str speakerName(MV::Int category);   // the category's key name
  static MV::Str speakerPrefix(MV::Int category); // "Mary: ", empty for non-speakers
  MV::Str  dayTitle(MV::Int day);
  void     setLanguage(MV::Int index); // 0..6 of en, de, fr, pl, ru, es, it
  MV::Int  languageIndex() const;      // -1 for another code
  void     reload(const MV::Str& code);
  void     voiceFolder();
  // False (logged) when the file cannot be written; the language chosen
  // then stays for this run.
  MV::Bool writeLangIni();
  void     clearHistory() { history.clear(); }

  // The texts from `xml`: the table emptied, every node parsed, the look-up
  // index built. load calls it; the fuzz target too.
  void parseTexts();
  // The words of an open language file: the code after "lang=", hide after
  // "hide="; a code that is not 2 to 8 letters reads as none.
  void readLangIni(MV::FileText& f);

 private:
  std::unordered_map<MV::U64, MV::Int>          _index; // (category, number) -> the last row
  std::unordered_map<std::u16string, MV::Str>   _keyNames; // folded key name -> name
  MV::Bool                                      _keyNamesRead = false;
  MV::Str                                       _chosen; // a language whose file could not be written

  void readLangIni();
  void clearTable();
  void parseNode(const MV::XmlNode& node);
};

Localization& GetLocalization();
