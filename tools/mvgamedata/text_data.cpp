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
// the options window's language label; Lucifer's lessons up to line 54;
// Nancy's chore reminders up to line 51).
constexpr Int CATEGORIES = 48, NUMBERS = 48, LONG_NUMBERS = 72, DEVIL = 35, DEVIL_NUMBERS = 55;
constexpr Int MOTHER = 23, MOTHER_NUMBERS = 52;
Int Numbers(Int category) {
  if (category == DEVIL) return DEVIL_NUMBERS;
  if (category == MOTHER) return MOTHER_NUMBERS;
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
    // The extra levels' counters: the priests left, the run's score and the
    // level's best (the extras window's too).
    {40, 34, u"Priests"},
    {42, 48, u"Score"},
    {42, 33, u"Best score"},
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
    // Susan's double (category 19) on day 7: her remark on the player's
    // camera (8) and the player caught (9); Tom's answer to the remark
    // (category 12, 8).
    {19, 8, u"Tom, somebody is out there with a camera!"},
    {19, 9, u"Who's there? Get out!"},
    {12, 8, u"Nobody's there, love. Come back here."},
    // James, the tutor (category 18): a wrong answer (1), an item shown
    // after the quiz (2), his remark at his place (3), the quiz (4-10), the
    // lessons (11-13, 18-23), his idle remark (17), a noise (25).
    {18, 1, u"No, that is not right. Think again."},
    {18, 2, u"Thank you. Now let me sit down for a moment."},
    {18, 3, u"I am resting. We are done for today."},
    {18, 4, u"Today you show me what you have learnt."},
    {18, 5, u"First question: how many legs has a tripod? Show me the card."},
    {18, 6, u"Take a card from the table."},
    {18, 7, u"Correct."},
    {18, 8, u"Last question: how many hands has a clock? The card, please."},
    {18, 9, u"Second question: how many suns has the earth?"},
    {18, 10, u"All three right. Well done."},
    {18, 11, u"Sit down, the lesson begins."},
    {18, 12, u"Today we speak of the old families of this valley."},
    {18, 13, u"Every house here has a story, and most of them end badly."},
    {18, 17, u"Have you done your reading?"},
    {18, 18, u"Open your book at the map of the estate."},
    {18, 19, u"The west wing burnt down twice, and twice it was built again."},
    {18, 20, u"Good morning. Quiet, please."},
    {18, 21, u"Yesterday we stopped at the old mill."},
    {18, 22, u"The miller's family vanished one winter, and nobody asked why."},
    {18, 23, u"That is enough for today."},
    {18, 25, u"What was that noise?"},
    // Susan, the third maid (category 19): her use lines (1, 17, 4 at the
    // bath, 12 and 13 on day 9), the washing machine (2), idle remarks (5,
    // 6), the day-8 talk with Michael (10, 11), another character seen (14,
    // 15), the night watch (20).
    {19, 1, u"Mind the floors, they are still wet."},
    {19, 2, u"Who switched the washing machine on?"},
    {19, 4, u"I am running my bath. Do you mind?"},
    {19, 5, u"Folding, ironing, folding again."},
    {19, 6, u"This house eats linen."},
    {19, 10, u"You drive her everywhere, don't you, Michael?"},
    {19, 11, u"Then you had better keep quiet about it."},
    {19, 12, u"Not now, I have the whole wing to do."},
    {19, 13, u"Shoo. Go and play somewhere else."},
    {19, 14, u"Who is there?"},
    {19, 15, u"Oh, it is only you."},
    {19, 17, u"Run along now."},
    {19, 20, u"What are you doing up at this hour? Back to bed!"},
    // Michael, the driver (category 20): his talk with the mechanic (1-4),
    // his idle lines (5, 6, 8, 9, 11, 14), the cassette taken (7), the
    // talk with the father (15, 16), at the car (17, 18), a noise (19).
    {20, 1, u"Morning, Will. The car is making that noise again."},
    {20, 2, u"You said that last week, and the week before."},
    {20, 3, u"Fine. But if she stalls on the hill, it's on you."},
    {20, 4, u"I'll be at the car."},
    {20, 5, u"Some days I just sit in the car and listen to the radio."},
    {20, 6, u"If only I had some music for the drive."},
    {20, 7, u"A cassette! Now that's what the car needed."},
    {20, 8, u"The master wants the car ready by noon."},
    {20, 9, u"Nice weather for a drive."},
    {20, 11, u"Don't touch the car."},
    {20, 14, u"Have you seen a cassette lying about?"},
    {20, 15, u"Sir, the papers you asked about?"},
    {20, 16, u"Yes, sir."},
    {20, 17, u"She needs a good polish, Will."},
    {20, 18, u"Almost done here."},
    {20, 19, u"Who's there?"},
    // The car under telekinesis (game text 14).
    {40, 14, u"The engine could be started from here."},
    // Will, the mechanic (category 21): his talk with Michael (1-4) and his
    // reply at the car (20), his idle lines by day (6, 7, 9-11, 14-16), the
    // power drill handed back (8) and its remarks (12, 19), the mother seen
    // in the blackout (17), a noise (22), the night watch (23); his cutscene
    // line as the machine breaks (category 22, 3); the air conditioning
    // switched on (game text 16) and its hint once the engine runs (15).
    {21, 1, u"Morning. What is it this time?"},
    {21, 2, u"It's the fan belt. I told you."},
    {21, 3, u"It won't stall. Not on my watch."},
    {21, 4, u"I'll have a look later."},
    {21, 6, u"Hand me that spanner, would you? No? Fine."},
    {21, 7, u"Everything in this house breaks sooner or later."},
    {21, 8, u"My drill! Where did you find that?"},
    {21, 9, u"Mind your fingers around here."},
    {21, 10, u"Don't touch the tools, kid."},
    {21, 11, u"The boiler's making that sound again."},
    {21, 12, u"Someone's been at my tools."},
    {21, 14, u"Quiet day. Too quiet."},
    {21, 15, u"The whole wiring in the east wing is rotten."},
    {21, 16, u"One day this place will burn down, you'll see."},
    {21, 17, u"Evening, ma'am. Lights are out again."},
    {21, 19, u"Has anyone seen my power drill?"},
    {21, 20, u"She'll shine, Michael, she'll shine."},
    {21, 22, u"What was that?"},
    {21, 23, u"Hey! What are you doing out here at night?"},
    {22, 3, u"Now what's wrong with the washing machine?"},
    {40, 15, u"The air conditioning could be switched on."},
    {40, 16, u"The air conditioning is on."},
    // Fabius, the grandfather (category 15): the hatch and the ritual's end
    // (3), his remarks of other days (6, 7), of day 7 (10, 11), day 8
    // (12-14) and day 9 (15-17), a noise (18); and the game's text once the
    // cellar's candles all burn (40, 12).
    {15, 3, u"Down we go. Mind the steps."},
    {15, 6, u"Hm."},
    {15, 7, u"Not now, boy."},
    {15, 10, u"In my day this house was quiet."},
    {15, 11, u"Close the door behind you, it draughts."},
    {15, 12, u"My knees are not what they were."},
    {15, 13, u"Have you seen my reading glasses?"},
    {15, 14, u"Your grandmother loved this room."},
    {15, 15, u"Tomorrow is an important day."},
    {15, 16, u"Everything must be ready by tomorrow."},
    {15, 17, u"Leave me to my thoughts."},
    {15, 18, u"Who is there?"},
    {40, 12, u"The candles are burning."},
    // Antonio, the gardener (category 14): his greeting on the lawn (1), the
    // mower breaking (2), the mower taken from him (3), the jerry can asked
    // for (4) and brought (5).
    {14, 1, u"Buongiorno! Mind the blades, the grass flies everywhere."},
    {14, 2, u"Madonna! The mower, it hit something!"},
    {14, 3, u"Eh? My mower... it is moving by itself?"},
    {14, 4, u"The mower is thirsty. Bring me the jerry can from the shed, per favore."},
    {14, 5, u"Grazie! Now she will run all day."},
    // Terrence, the deputy (category 27): the tearoom speech (1-3), his
    // startles (4-6; 6 also when hurt), his idle remarks (7-14) with the
    // day-9 talk (15, 16), the night of day 10 with the Mother and Susan
    // (17, 18) and the Father (19), and the player caught at night (22).
    {27, 1, u"Sit down. We need to talk about what has been happening in this house."},
    {27, 2, u"People keep dying, and every time you are somewhere close by."},
    {27, 3, u"Dispatch, this is Terrence. I have the boy in the tearoom."},
    {27, 4, u"What was that?"},
    {27, 5, u"Who's there?"},
    {27, 6, u"Hey! Stop right there!"},
    {27, 7, u"Nice weather for a walk."},
    {27, 8, u"Keep out of trouble, kid."},
    {27, 9, u"Move along."},
    {27, 10, u"Everything is under control."},
    {27, 11, u"The sheriff wants a word with everyone."},
    {27, 12, u"Just doing my rounds."},
    {27, 13, u"I have my eye on you."},
    {27, 14, u"Stay where I can see you."},
    {27, 15, u"We found something odd in the cellar. Don't go down there."},
    {27, 16, u"That's all for now."},
    {27, 17, u"Evening, ma'am. Anything unusual tonight?"},
    {27, 18, u"Lock your doors. I'll be around till morning."},
    {27, 19, u"Good evening, sir. Quiet night so far."},
    {27, 22, u"What are you doing up at this hour? Back to bed!"},
    // Nancy, the mother (category 23): hurt (21), up from the television in
    // the dark (25), a noise (44), the player caught or talked to at night
    // (45), and the open chore's reminder (47 the toys, 48 the toothbrush,
    // 49 the trash, 50 the earrings, 51 the laundry); the tutor's day-7
    // talk with her (18: 15 and 16; his 17 is his lesson's) and her
    // answers (23: 11-13); the game's texts of her bench (40: 17 the
    // compressor, 18 the nail gun laid, 57 the father called).
    {23, 21, u"Ouch! What are you doing?"},
    {23, 25, u"The lights! Where did I put the flashlight?"},
    {23, 44, u"Who is there?"},
    {23, 45, u"What are you doing up? Back to bed!"},
    {23, 47, u"Put your toys back in the toy box, dear."},
    {23, 48, u"Have you brushed your teeth?"},
    {23, 49, u"Take the trash out, please."},
    {23, 50, u"I lost my earrings somewhere. Could you look for them?"},
    {23, 51, u"The laundry goes in the baskets, whites and colours apart."},
    {23, 11, u"Yes."},
    {23, 12, u"Mm-hm."},
    {23, 13, u"He has been doing much better lately, thank you."},
    {18, 15, u"Your son is a curious pupil, madam."},
    {18, 16, u"He asks more than he listens, though."},
    {40, 17, u"The compressor needs power."},
    {40, 18, u"The nail gun is ready."},
    {40, 57, u"Someone is coming."},
    // McGuffin, the detective (category 25): caught at night (1), hurt or
    // the light put out (2), the night's greeting and his look around (3),
    // used (4), his word at the dinner (9); the garage walk's subtitle (40,
    // 19) and his ordinary-day remark (17, 42).
    {25, 1, u"Got you. What are you doing out here at this hour?"},
    {25, 2, u"Hey! Who did that?"},
    {25, 3, u"Quiet night. Too quiet."},
    {25, 4, u"Run along, kid. I'm working."},
    {25, 9, u"A fine dinner. Shame about the company."},
    {40, 19, u"Follow the detective to the garage."},
    {17, 42, u"Nice house you have here."},
    // The priests closing in on the player: Lagel (category 29, also every
    // extra level's priest) and Dicosimo (31).
    {29, 1, u"There is nowhere left to run, child."},
    {29, 2, u"Kneel, and it will be over soon."},
    {29, 3, u"The Lord sees what you have done."},
    {31, 1, u"Be still. We only want to help you."},
    {31, 2, u"The fire will not save you."},
    {31, 3, u"Your father sent for us, boy."},
    {31, 4, u"Pray with me. Now."},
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
