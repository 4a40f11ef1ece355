/*
 * Turns a language code into texts, voices and key names. load reads the code from the language
 * file, picks the voice folder, loads the subtitle XML and lets parseTexts fill the table and then
 * the index that find searches by category and number. A language change runs through reload,
 * which writes the new code to disk before calling load, because load forgets the current language
 * and reads it back. Requests through text also play a speaker's voice and feed the history. The
 * voice list is read anew for each voiced request, while the key names stay cached until the next
 * load.
 */
#include "frame/localization.h"

#include <vector>

#include "base/app.h"
#include "base/char.h"
#include "base/exit.h"
#include "base/log.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "characters/enemy_manager.h"
#include "file/fs.h"
#include "frame/entry_list.h"
#include "frame/text_file_save.h"
#include "graphics/color.h"
#include "gui/text_ds.h"
#include "sound/sound.h"
#include "ui/game_menu.h"

using namespace MV;

// --- tables ---------------------------------------------------------------------------------

namespace {
constexpr CChar* LANG_INI = u"data/localization/lang.ini";
constexpr CChar* SUBTITLES = u"data/localization/subtitles_";
constexpr CChar* VOICES = u"localization/voices.txt";
constexpr CChar* KEYCODES = u"data/localization/keycodes_";

// The index is the category number. parseNode numbers categories by counting name changes down the
// sheet, so this order has to match the sheet's: BOARDTIP is index 36 here and must be the 36th
// name met there. The names also form the keys of the voice list.
constexpr CChar* CATEGORY_NAMES[] = {
    u"",          u"Mary",          u"MaryCut",   u"Gene",        u"GeneCut",      u"Ivor",
    u"Jed",       u"JedCut",        u"Agnes",     u"Alastair",    u"AlastairCut",  u"Jovita",
    u"Tom",       u"TomCut",        u"Antonio",   u"Fabius",      u"FabiusCut",    u"WayneCut",
    u"James",     u"Susan",         u"Michael",   u"Will",        u"WillCut",      u"Nancy",
    u"NancyCut",  u"Detective",     u"DetectiveCut", u"Deputy",   u"DeputyCut",    u"Priest01",
    u"Priest01Cut", u"Priest02",    u"Charles",   u"CharlesCut",  u"PoliceOperator", u"Devil",
    u"BOARDTIP",  u"TIP",           u"TUTORIAL",  u"MINITUTORIAL", u"GAMETEXT",    u"ITEMDESC",
    u"MENU",      u"DAYTITLE",      u"CREDITS",   u"MAP",         u"STORY",        u"PROGRESS",
};
static_assert(sizeof(CATEGORY_NAMES) / sizeof(*CATEGORY_NAMES) == 48);

// Speakers 1..35 by the name shown before their lines.
constexpr CChar* SPEAKER_PREFIXES[] = {
    u"",           u"Mary: ",     u"Mary: ",     u"Gene: ",     u"Gene: ",     u"Ivor: ",
    u"Jed: ",      u"Jed: ",      u"Agnes: ",    u"Alastair: ", u"Alastair: ", u"Jovita: ",
    u"Tom: ",      u"Tom: ",      u"Antonio: ",  u"Fabius: ",   u"Fabius: ",   u"Wayne: ",
    u"James: ",    u"Susan: ",    u"Michael: ",  u"Will: ",     u"Will: ",     u"Nancy: ",
    u"Nancy: ",    u"McGuffin: ", u"McGuffin: ", u"Terrence: ", u"Terrence: ", u"Lagel: ",
    u"Lagel: ",    u"Dicosimo: ", u"Charles: ",  u"Charles: ",  u"_______: ",  u"Lucifer: ",
};
static_assert(sizeof(SPEAKER_PREFIXES) / sizeof(*SPEAKER_PREFIXES) == 36);

struct LanguageRow {
  CChar*    code;
  LANG_TYPE id; // LANG_NONE: the engine's language stays
};
// The position is the index that setLanguage takes and languageIndex returns, so reordering the
// rows changes what a stored or passed index means.
constexpr LanguageRow LANGUAGE_ROWS[Localization::LANGUAGES] = {
    {u"en", LANG_ENGLISH}, {u"de", LANG_GERMAN},  {u"fr", LANG_FRENCH}, {u"pl", LANG_POLISH},
    {u"ru", LANG_RUSSIAN}, {u"es", LANG_SPANISH}, {u"it", LANG_NONE},
};

// Category in the high half, number in the low: (2, 5) gives 0x200000005. The UInt cast keeps a
// negative number from sign-extending over the category bits.
U64 TextKey(Int category, Int number) { return (U64(UInt(category)) << 32) | UInt(number); }

// The number a number text names, when the text is exactly the decimal form
// of an Int (the only texts a look-up by number can match).
Bool DecimalNumber(const Str& t, Int& out) {
  const Int n = t.length();
  // Eleven characters fit the longest Int, "-2147483648", and keep the sum below far inside 64
  // bits.
  if (!n || n > 11) return false;
  Int i = t[0] == u'-' ? 1 : 0;
  if (i == n) return false;
  I64 v = 0;
  for (Int k = i; k < n; k++) {
    if (t[k] < u'0' || t[k] > u'9') return false;
    v = v * 10 + (t[k] - u'0');
  }
  if (i) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = Int(v);
  // Formatting the value again rejects other spellings: "007" parses to 7, which prints as "7",
  // and "-0" prints as "0", so neither counts as a number.
  return Equal((S + out)(), t(), true);
}

// Key names are folded both when stored and when looked up, which makes keyName ignore case.
std::u16string Folded(const Str& s) {
  std::u16string r;
  r.reserve(UInt(s.length()));
  for (Int i = 0; i < s.length(); i++) r += CaseDown(s[i]);
  return r;
}

Bool LanguageCodeValid(const Str& code) {
  if (code.length() < 2 || code.length() > 8) return false;
  for (Int i = 0; i < code.length(); i++) {
    const Char c = code[i];
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
  }
  return true;
}

// The next blank-separated word; `eol` tells whether it ended its line.
Bool NextIniWord(FileText& f, Str& word, Bool& eol) {
  word.clear();
  Char c;
  do c = f.getChar();
  while (c && c <= u' ');
  if (!c) return false;
  do {
    word += c;
    c = f.getChar();
  } while (c > u' ');
  // The character that ended the word is already consumed, so the caller needs this flag to know
  // whether the rest of the line is still there to read.
  eol = !c || c == u'\n' || c == u'\r';
  return true;
}
} // namespace

// --- the language file ----------------------------------------------------------------------

void Localization::readLangIni() {
  FileText f;
  // Without the file, language stays as load left it, empty, and load then falls back to English.
  if (f.read(LANG_INI)) readLangIni(f);
}

void Localization::readLangIni(FileText& f) {
  Str  word;
  Bool eol = false;
  while (NextIniWord(f, word, eol)) {
    if (word == u"lang=") {
      // With nothing after "lang=", getLine would return the following line and take it for the
      // code.
      if (eol) {
        language.clear();
        continue;
      }
      Str code = f.getLine();
      while (code.is() && (code.last() == u' ' || code.last() == u'\t')) code.removeLast();
      language = code;
    } else if (word == u"hide=") {
      Str value;
      if (NextIniWord(f, value, eol)) hide = TextInt(value()) > 0;
    }
  }
  // The code names files: anything but a plain code counts as none.
  if (!LanguageCodeValid(language)) language.clear();
}

Bool Localization::writeLangIni() {
  const Bool ok = SaveTextFile(LANG_INI, [&](FileText& f) {
    f.putLine(u"[Language]");
    // The blank after "lang=" matters: the reader splits at blanks, so "lang=de" would be one word
    // and match no key.
    f.putLine(S + "lang= " + language);
  });
  // A read-only install keeps the player's choice for this run.
  _chosen = ok ? Str() : language;
  return ok;
}

// --- loading and parsing the texts ----------------------------------------------------------

void Localization::clearTable() {
  table.clear();
  table.setNum(TABLE_ELMS);
  // The index holds row numbers of the table, so the two are emptied together.
  _index.clear();
  row = 1;
  column = 0;
  categoryCounter = 0;
  lastCategoryName.clear();
  // Forgetting the last spoken text lets the same line enter the history again after a load.
  lastSpoken.clear();
}

Bool Localization::load() {
  clearTable();
  _keyNames.clear();
  _keyNamesRead = false;
  Text_ds.color = BLACK;
  Text_ds.shadow = 0;
  lastBoardTip.clear();
  language.clear();
  readLangIni();
  // After a failed write the file still names the old language, so the choice kept by writeLangIni
  // overrides what was just read.
  if (_chosen.is()) language = _chosen;
  if (!language.is()) {
    // No usable code was found: English becomes the language and the file is written with it, so
    // the next start finds a valid one.
    language = u"en";
    SaveTextFile(LANG_INI, [&](FileText& f) {
      f.putLine(u"[Language]");
      f.putLine(S + "lang= " + language);
      f.putLine(S + "hide= " + hide);
    });
  }
  voiceFolder();
  if (!xml.load(S + SUBTITLES + language + ".xml")) {
    // The player's choice of a language whose texts are missing: English.
    if (language != u"en") {
      LogN(S + "Localization: no texts for \"" + language + "\", English is used");
      language = u"en";
      voiceFolder();
    }
    // Tries the English texts, also when English was the language that just failed; without them
    // the program ends.
    if (!xml.load(S + SUBTITLES + language + ".xml")) Exit(u"Error loading localization data.");
  }
  parseTexts();
  return true;
}

void Localization::parseTexts() {
  clearTable();
  for (Int i = 0; i < xml.nodes.elms(); i++) parseNode(xml.nodes[i]);
  // Rows are indexed in ascending order, so a later row with the same key overwrites an earlier
  // one. Rows whose number is not plain decimal, such as the unused ones with an empty number, get
  // no entry.
  for (Int i = 0; i < table.elms(); i++) {
    Int number;
    if (DecimalNumber(table[i].number, number)) _index[TextKey(table[i].category, number)] = i;
  }
}

void Localization::parseNode(const XmlNode& top) {
  // Depth first without recursion: a document may nest without limit.
  struct Step {
    const XmlNode* node;
    Int            next;
  };
  std::vector<Step> stack;
  auto visit = [&](const XmlNode& node) {
    // Only the count of Cell nodes tells the position; five cells make a row. The sixth Cell
    // raises column to 6, which becomes column 1 of row 2.
    if (node.name == u"Cell") column++;
    if (column == 6) {
      row++;
      column = 1;
    }
    // Row 1 is skipped as a heading. A Data node belongs to the Cell counted last, since a parent
    // is visited before its children.
    if (row <= 1 || !(node.name == u"Data")) return;
    if (column == 1) {
      Str name;
      for (Int i = 0; i < node.data.elms(); i++) name += node.data[i];
      // A category is a run of equal names. The names Mary, Mary, Gene give 1, 1, 2, and a name
      // that returns after another one gets a new number.
      if (name != lastCategoryName) {
        lastCategoryName = name;
        categoryCounter++;
      }
      table(row).category = categoryCounter;
    } else if (column == 2) {
      Str number;
      for (Int i = 0; i < node.data.elms(); i++) number += node.data[i];
      table(row).number = number;
    } else if (column == 4) {
      Str text;
      for (Int i = 0; i < node.data.elms(); i++) {
        // Pieces of a text are joined by a blank, unlike the names and numbers above; in each
        // piece "<br>" becomes a line break and an underscore a blank.
        if (i) text += u' ';
        text += Replace(Replace(node.data[i], Str(u"<br>"), Str(u"\n"), true), u'_', u' ');
      }
      table(row).text = text;
    }
  };
  visit(top);
  stack.push_back({&top, 0});
  while (!stack.empty()) {
    Step& s = stack.back();
    if (s.next < s.node->nodes.elms()) {
      // next moves on before the push, because push_back may relocate the stack and leave s
      // dangling. child refers to the document's own node and stays valid.
      const XmlNode& child = s.node->nodes[s.next++];
      visit(child);
      stack.push_back({&child, 0});
    } else {
      stack.pop_back();
    }
  }
}

// --- look-ups -------------------------------------------------------------------------------

Str& Localization::find(Str& out, Int category, Int number, Bool record) {
  // Clearing first makes a miss return an empty text instead of the caller's old content.
  out.clear();
  auto it = _index.find(TextKey(category, number));
  if (it != _index.end()) out = table[it->second].text;
  if (record) {
    // Compares texts, not ids: asking for the same line on successive frames records it once, and
    // a missing text is never recorded.
    if (category < SPEAKER_END && out.is() && out != lastSpoken) {
      TextId& id = history.New();
      id.category = category;
      id.number = number;
      lastSpoken = out;
    }
    if (category == BOARDTIP) lastBoardTip = out;
  }
  return out;
}

Str& Localization::text(Str& out, Int category, Int number, EnemyManager* speaker) {
  if (category < SPEAKER_END) playVoice(category, number, speaker);
  return find(out, category, number, true);
}

Str Localization::dayTitle(Int day) {
  Str out;
  return find(out, DAYTITLE, day, false);
}

Str Localization::speakerName(Int category) {
  // The unsigned cast turns a negative category into a huge value, so one comparison covers both
  // ends of the range.
  return UInt(category) < UInt(sizeof(CATEGORY_NAMES) / sizeof(*CATEGORY_NAMES)) ? Str(CATEGORY_NAMES[category])
                                                                                  : Str();
}

Str Localization::speakerPrefix(Int category) {
  return UInt(category) < UInt(SPEAKER_END) ? Str(SPEAKER_PREFIXES[category]) : Str();
}

// --- voices ---------------------------------------------------------------------------------

void Localization::playVoice(Int category, Int number, EnemyManager* speaker) {
  FileText f;
  if (!f.read(VOICES)) return;
  // The key joins category name and number: category 1, number 12 looks for "Mary_12".
  const Str line = speakerName(category) + "_" + number;
  ReadQuotedEntries(f, [&](const Str& name, const Str& value) {
    if (name != line) return;
    const Str path = S + "Sound/VoiceOvers_" + voiceLanguage + "/" + value;
    if (!speaker) SoundPlay(path, 0.5f, VOLUME_VOICE);
    else if (speaker->state == EnemyManager::STATE_CUTSCENE) speaker->voice.create(path, false, 1, VOLUME_VOICE).play();
    else speaker->voice.create(path, speaker->pos(), 2, false, 1, VOLUME_VOICE).play();
  });
}

void Localization::voiceFolder() {
  // The voices fall back to English on their own, so a language can have texts without a voice
  // folder.
  voiceLanguage = FExistStd(S + "Data/Sound/VoiceOvers_" + language) ? language : Str(u"en");
}

// --- key names ------------------------------------------------------------------------------

Str Localization::keyName(const Str& key) {
  // The HUD asks every frame: the list is read once per language.
  if (!_keyNamesRead) {
    // Set before reading, so a missing list is not tried again on every call; load clears the flag
    // when the language may have changed.
    _keyNamesRead = true;
    FileText f;
    if (f.read(S + KEYCODES + language + ".txt") || f.read(S + KEYCODES + "en.txt"))
      ReadQuotedEntries(f, [&](const Str& name, const Str& value) { _keyNames[Folded(name)] = value; });
  }
  auto it = _keyNames.find(Folded(key));
  return it == _keyNames.end() ? Str(u"NULL") : it->second;
}

// --- languages ------------------------------------------------------------------------------

void Localization::reload(const Str& code) {
  // The order counts: the file must hold the new code before load reads it back, and the menu is
  // rebuilt only once the new table is in place.
  language = code;
  voiceFolder();
  writeLangIni();
  load();
  GetGameMenu().rebuildTexts();
}

void Localization::setLanguage(Int index) {
  if (UInt(index) >= UInt(LANGUAGES)) return;
  const LanguageRow& r = LANGUAGE_ROWS[index];
  if (language != r.code) reload(r.code);
  // Applied even when the language was already current. Index 6, Italian, has no engine id and
  // leaves App.lang as it was.
  if (r.id != LANG_NONE) App.lang = r.id;
}

Int Localization::languageIndex() const {
  for (Int i = 0; i < LANGUAGES; i++)
    if (language == LANGUAGE_ROWS[i].code) return i;
  return -1;
}

Localization& GetLocalization() {
  static Localization l;
  return l;
}
