// The game's text files: the object-type enumeration, the localisation
// (language file, subtitle spreadsheet, voice list, key names) and the
// text styles.
#include <set>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/enum.h"
#include "file/file_text.h"
#include "file/xml_data.h"
#include "frame/localization.h"
#include "game_data_parts.h"
#include "graphics/font.h"
#include "gui/text_ds.h"
#include "objects/obj_type_names.h"

using namespace MV;

namespace MVGameData {
namespace {
// Localisation categories 1 .. 47 (0 has no key name) and the numbers each
// gets: every text the frame shows has a row (the loading tips 0..10, the
// other categories up to 47; the game texts and the menu texts up to 71,
// the options window's language label; Lucifer's lessons up to line 54).
constexpr Int CATEGORIES = 48, NUMBERS = 48, LONG_NUMBERS = 72, DEVIL = 35, DEVIL_NUMBERS = 55;
Int Numbers(Int category) {
  if (category == DEVIL) return DEVIL_NUMBERS;
  return category == Localization::GAMETEXT || category == Localization::MENU ? LONG_NUMBERS : NUMBERS;
}

void Cell(XmlNode& row, const Str& text) {
  XmlNode& data = row.nodes.New().set(u"Cell").nodes.New().set(u"Data");
  data.getParam(u"ss:Type").value = u"String";
  data.data.New() = text;
}

// Lines of their own for the speakers whose scripts say them.
struct OwnLine {
  Int             category, number;
  const char16_t* text;
};
const OwnLine OWN_LINES[] = {
    // Jovita, the second maid (category 11): her use and noise lines, the
    // photo's words, the balcony's, and her idle lines of days 4, 5 and 7.
    {11, 1, u"Excuse me, I have work to do."},
    {11, 2, u"That is my photograph. Who put it there?"},
    {11, 3, u"Leave me be. I need some air."},
    {11, 4, u"The dust in this house never settles."},
    {11, 5, u"The mistress likes her rooms spotless."},
    {11, 6, u"Lunch for Agnes, then back to the dusting."},
    {11, 7, u"Careful with the tray, Jovita."},
    {11, 9, u"Where has that padlock gone?"},
    {11, 10, u"Somebody has been in the storeroom."},
    {11, 11, u"What was that?"},
    // Gene (category 3): chat in his chair (1-3), at the stove (4), his
    // requests for the matches (5, 6), more chat once he has smoked (7), the
    // light (8), the television off (9), remarks (10, 11), a noise (12).
    {3, 1, u"This chair has seen better guests."},
    {3, 2, u"Nothing good on tonight."},
    {3, 3, u"Mind the volume, will you?"},
    {3, 4, u"Now, how does this stove light..."},
    {3, 5, u"Have you seen my matches? I had them a minute ago."},
    {3, 6, u"I need a light again. The matches, please."},
    {3, 7, u"One more and then I stop. Truly."},
    {3, 8, u"Ah. That's better."},
    {3, 9, u"Who switched the television off?"},
    {3, 10, u"Lovely house. Draughty, though."},
    {3, 11, u"Do they ever serve dinner on time here?"},
    {3, 12, u"What was that?"},
    // Antonio, the gardener (category 14): his greeting on the lawn (1), the
    // mower breaking (2), the mower taken from him (3), the jerry can asked
    // for (4) and brought (5).
    {14, 1, u"Buongiorno! Mind the blades, the grass flies everywhere."},
    {14, 2, u"Madonna! The mower, it hit something!"},
    {14, 3, u"Eh? My mower... it is moving by itself?"},
    {14, 4, u"The mower is thirsty. Bring me the jerry can from the shed, per favore."},
    {14, 5, u"Grazie! Now she will run all day."},
};

// A short made-up text for a row: speakers say a line, the rest name what
// the text is, so that a run's screenshots show where each comes from.
Str RowText(Int category, Int number) {
  for (const OwnLine& l : OWN_LINES)
    if (l.category == category && l.number == number) return l.text;
  const Str name = Localization::speakerName(category);
  const Str prefix = Localization::speakerPrefix(category);
  if (prefix.is()) return S + "Line " + number + " of " + name + ".";
  return S + name + " text " + number;
}

bool WriteEnum(Out& out) {
  // The element names through the header form, which is how the editor
  // makes enumerations.
  const Str header = out.path("enum/obj_type.enum.h");
  {
    FileText f;
    if (!f.write(header, UTF_8)) return out.done("enum/obj_type.enum.h", false);
    f.putLine(u"enum OBJ_TYPE");
    f.putLine(u"{");
    for (const char* name : Vedrin::OBJ_TYPE_NAMES) f.putLine(S + "   " + name + ",");
    f.putLine(u"};");
    if (!out.done("enum/obj_type.enum.h", f.close())) return false;
  }
  Enum e;
  Str  error;
  if (!e.loadHTry(header, error)) {
    out.error = "enum/obj_type.enum.h: " + std::string(Str8(error)());
    return false;
  }
  return out.done("enum/obj_type.enum", e.save(out.path("enum/obj_type.enum")));
}

bool WriteSubtitles(Out& out) {
  XmlData  x;
  XmlNode& table = x.getNode(u"Workbook").getNode(u"Worksheet").getNode(u"Table");
  XmlNode& header = table.nodes.New().set(u"Row");
  for (const char16_t* h : {u"Name", u"Number", u"Notes", u"Text", u"Remarks"}) Cell(header, h);
  for (Int c = 1; c < CATEGORIES; c++)
    for (Int n = 0; n < Numbers(c); n++) {
      XmlNode& row = table.nodes.New().set(u"Row");
      Cell(row, Localization::speakerName(c));
      Cell(row, S + n);
      Cell(row, u"");
      Cell(row, RowText(c, n));
      Cell(row, u"");
    }
  return out.done("localization/subtitles_en.xml",
                  x.save(out.path("localization/subtitles_en.xml"), false, UTF_8));
}

bool WriteText16(Out& out, const std::string& name, const std::vector<Str>& lines) {
  FileText f;
  if (!f.write(out.path(name), UTF_16)) return out.done(name, false);
  for (const Str& l : lines) f.putLine(l);
  return out.done(name, f.close());
}

// Key names as the input buttons name them, each given its English name.
std::vector<Str> KeyLines() {
  std::vector<Str> lines;
  std::set<std::u16string> seen;
  auto add = [&](const Str& name) {
    if (!name.is() || !seen.insert(std::u16string(name())).second) return;
    lines.push_back(name + " = \"" + name + "\"");
  };
  for (Int k = 0; k < 256; k++) add(Kb.buttonName(k));
  for (Int b = 0; b < 8; b++) add(Ms.buttonName(b));
  return lines;
}

// A voice line for the first numbers of every speaking category.
std::vector<Str> VoiceLines() {
  std::vector<Str> lines;
  for (Int c = 1; c < CATEGORIES; c++) {
    if (!Localization::speakerPrefix(c).is()) continue;
    for (Int n = 0; n < 2; n++) {
      const Str line = Localization::speakerName(c) + "_" + n;
      lines.push_back(line + " = \"" + line + ".wav\"");
    }
  }
  return lines;
}

bool WriteStyle(Out& out, const std::string& name, const Color& color, Byte shadow, Byte shade) {
  TextDS t;
  t.color = color;
  t.shadow = shadow;
  t.shade = shade;
  return out.done(name, t.save(out.path(name)));
}
} // namespace

bool WriteTexts(Out& out) {
  return WriteEnum(out) && WriteSubtitles(out) &&
         WriteText16(out, "localization/lang.ini", {u"[Language]", u"lang= en", u"hide= 0"}) &&
         WriteText16(out, "localization/voices.txt", VoiceLines()) &&
         WriteText16(out, "localization/keycodes_en.txt", KeyLines()) &&
         WriteStyle(out, "gui/text/menu.txds", Color(235, 225, 200, 255), 200, 0) &&
         WriteStyle(out, "gui/text/menu2.txds", Color(200, 190, 170, 255), 160, 0) &&
         WriteStyle(out, "gui/text/minitut.txds", Color(255, 255, 255, 255), 255, 0);
}
} // namespace MVGameData
