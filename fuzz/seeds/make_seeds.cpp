// Writes the seed corpus of every fuzz target with the engine's own writers:
//   mv_fuzz_seeds <fuzz folder>
// Each target's seeds go to <fuzz folder>/corpus/<target>/seed-<what>,
// replacing earlier seeds of the same names and leaving the inputs the
// fuzzer added alone. Small on purpose: a few KB per target.
//
// Section index: helpers · compression · paks · chunks · text files · XML ·
// calculator and scanners · enumerations · object parameters and templates ·
// world settings, mini map and waypoints · navigation · string library · index groups ·
// shapes · value codings · dates · paths · registry · script literals ·
// fonts · windows · physical bodies · destructible meshes · soft-body meshes ·
// whole-program builds, model blocks, tools and round trips · editor terrain records ·
// the character block · environment files · the game's files · main
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/char.h"
#include "base/crc32.h"
#include "base/date_time.h"
#include "base/enum.h"
#include "base/index_group.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "base/str_library.h"
#include "edit/code/code_parser.h"
#include "edit/code/editor/code_data.h"
#include "edit/code/header_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/gui/gui_objs2.h"
#include "edit/shell/editor.h"
#include "edit/shell/environment_options.h"
#include "platform/win32/crypt.h"
#include "edit/world/blocks.h"
#include "edit/world/heightmap.h"
#include "edit/world/material_palette.h"
#include "edit/world/world_settings.h"
#include "file/chunk.h"
#include "file/file.h"
#include "application/config.h"
#include "file/file_text.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "file/xml_data.h"
#include "game/mini_map.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/area_path.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "ui/game_version.h"
#include "game/game_area.h"
#include "game/game_animatable.h"
#include "game/game_chr.h"
#include "game/game_destructible.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_particles.h"
#include "graphics/particles.h"
#include "game/game_static.h"
#include "game/obj_container.h"
#include "game/path_mesh.h"
#include "game/path_settings.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "game/world_settings.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "gui/gui_objs.h"
#include "gui/window.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/shape.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "misc/compress.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/controller.h"
#include "physics/kinematic_controller.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "physics/ragdoll.h"
#include "physics/soft_body.h"
#include "mesh/mesh.h"
#include "stand_in_device.h"
#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "graphics/image.h"
#include "import/import_obj.h"
#include "mesh/x_material.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"
#include "net/version_control_wire.h"
#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/steam/steam_api.h"
#include "platform/utf.h"
#include "objects/game_saves.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "characters/driver.h"
#include "characters/maid02.h"
#include "characters/tutor.h"
#include "characters/maid03.h"
#include "characters/police02.h"
#include "characters/mother.h"
#include "characters/mechanic.h"
#include "characters/police01.h"
#include "objects/blood_object.h"
#include "objects/box_object.h"
#include "objects/cloth_object.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/mirror_object.h"
#include "objects/obj_light_cone.h"
#include "objects/object_debris.h"
#include "objects/object_sound.h"
#include "objects/object_grass.h"
#include "objects/obj_light_point.h"
#include "objects/parallel_object.h"
#include "objects/volume_fog.h"
#include "objects/particle_object.h"
#include "objects/room_object.h"
#include "objects/static_animated.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/wall.h"
#include "objects/wire_object.h"
#include "objects/world_time.h"
#include "objects/item_object.h"
#include "player/player.h"
#include "script/compiler/constant_values.h"
#include "chr_fuzz.h"
#include "edit/code/editor/project_file.h"
#include "edit/world/obj_brush.h"
#include "obj_classes_fuzz.h"
#include "obj_params_check.h"
#include "ragdoll_rig.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
// --- helpers ------------------------------------------------------------------------------------

fs::path    Root;    // the fuzz folder
// Made by main with mkdtemp and removed with its content at main's end. Sections write a file here
// and read it back with FileBytes, so a name may be used again once its bytes have been read.
fs::path    Scratch; // a temporary folder for writers that take file names
// Seed takes its folder from this, so a section sets it before its first seed and again whenever
// it turns to another target. A section that switches for a moment must put the old value back, as
// GuiObjsSeeds does.
std::string Target;  // the target whose seeds are being written
Int         Written = 0;

// Makes the folder of Target when needed. `what` must differ between the seeds of one target,
// since a second seed of the same name overwrites the first while Written still counts both. A
// stream that has failed after the write ends the whole program with status 1.
void Seed(const std::string& what, const std::string& bytes) {
  fs::path dir = Root / "corpus" / Target;
  fs::create_directories(dir);
  std::ofstream out(dir / ("seed-" + what), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "mv_fuzz_seeds: can't write %s\n", (dir / what).c_str());
    std::exit(1);
  }
  Written++;
}

// The whole content of a memory file. The size is taken first and the position then set to 0, so
// it does not matter where the writer stopped, and the same file can be asked twice, as
// GameWorldSeeds does for its older forms.
std::string Bytes(File& f) {
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), Int(s.size()));
  return s;
}

// A file that cannot be opened gives an empty string and no message, so a caller that must not
// write an empty seed has to check the writer's own result first, as MakePak does.
std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Str Name(const fs::path& p) { return Str(Platform::ToUtf16(p.string()).c_str()); }

// Text that is the same at each run and has repeats for the compressors. The word is picked by (i
// * 7 + i / 3) % 9: i = 0, 1, 2, 3 give words 0, 7, 5, 4, so it begins "mesh 42 aaaaaaaaloads ".
// The last word is cut so that exactly n bytes remain.
std::string Text(size_t n) {
  static const char* words[] = {"mesh ", "material ", "the ", "engine ", "loads ", "aaaaaaaa", "\r\n", "42 ", "\t"};
  std::string s;
  for (size_t i = 0; s.size() < n; i++) s += words[(i * 7 + i / 3) % 9];
  s.resize(n);
  return s;
}

// Packs `raw` into the engine's compressed form and returns it with its header. An empty `raw` is
// allowed: CompressionSeeds makes one such seed for each method.
std::string Container(const std::string& raw, COMPRESS_TYPE type, Int level) {
  File src(raw.data(), UInt(raw.size())), dest;
  dest.writeMem();
  Compress(src, dest, type, level, false);
  return Bytes(dest);
}

// Appends the four bytes as they lie in memory, so the byte order is the machine's.
void Put32(std::string& s, UInt v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// --- compression -------------------------------------------------------------------------------

void CompressionSeeds() {
  Target = "compress";
  // Indexed by the COMPRESS_TYPE number, so the order must follow that enumeration. COMPRESS_NUM
  // bounds the loop below and not this array, so a new method needs a name here as well.
  static const char* names[] = {"none", "zlib", "lzma", "snappy", "rle"};
  std::string text = Text(700) + std::string(100, 'z');
  for (Int m = 0; m < COMPRESS_NUM; m++) {
    Seed(std::string("current-") + names[m], Container(text, COMPRESS_TYPE(m), 5));
    Seed(std::string("empty-") + names[m], Container("", COMPRESS_TYPE(m), 5));
  }
  // The legacy form: tag 0x43, 4 reserved bytes, the method, UInt sizes.
  for (Int m = 0; m <= COMPRESS_LZMA; m++) {
    std::string current = Container(text, COMPRESS_TYPE(m), 5);
    // Finds where the packed data starts in the current form: two bytes, the raw size at 7 bits a
    // byte, then four more bytes. The 800 bytes of text need two size bytes, so head goes from 2
    // to 3 and then to 3 + 1 + 4 = 8. What lies from byte 8 on is used again under the legacy
    // header.
    size_t      head = 2;
    while (Byte(current[head]) & 0x80) head++; // the raw size's cmpUIntV
    head += 1 + 4;
    std::string legacy = "\x43";
    Put32(legacy, 0);
    legacy += char(m);
    Put32(legacy, UInt(text.size()));
    Put32(legacy, UInt(current.size() - head));
    Seed(std::string("legacy-") + names[m], legacy + current.substr(head));
  }
}

// --- paks --------------------------------------------------------------------------------------

// A small tree written by Pak::create: folders, an empty file, a removed
// marker, text that compresses and bytes that do not.
std::string MakePak(const std::string& what, COMPRESS_TYPE compress, UInt flags, Int variant = 0) {
  // `variant` 1 makes a second pak that overlaps the first: readme.txt, docs/empty.bin and
  // docs/z.png are in both, notes.md is in folders that differ by case, the dates are a year
  // later, and gone.txt takes the place of kept.txt. In a set the two then meet name by name.
  Memb<PakFileData> changes;
  auto add = [&](const char* name, const std::string& data, Int type = PAK_DATA_REPLACE) {
    PakFileData& d = changes.New();
    d.name = name;
    d.type = type;
    d.modifyTime.year = 2012 + variant, d.modifyTime.month = 10, d.modifyTime.day = 22, d.modifyTime.hour = 9;
    // Left alone for empty data, so docs/empty.bin and the removed marker are entries whose data
    // file was never opened for writing.
    if (!data.empty()) d.data.writeMem().put(data.data(), Int(data.size()));
  };
  add("readme.txt", Text(300));
  add(variant ? "Docs/Deep/notes.md" : "docs/deep/notes.md", "notes " + std::to_string(variant));
  add("docs/empty.bin", "");
  add("docs/z.png", std::string("\x89PNG\r\n\x1a\n", 8) + Text(40));
  add(variant ? "gone.txt" : "kept.txt", "", PAK_DATA_MARK_REMOVED);
  PakFileData& folder = changes.New();
  folder.name = "empty folder";
  folder.folder = true;
  fs::path path = Scratch / (what + ".pak");
  // A failure ends the program, since OlderForm and the pak sets are built from the bytes returned
  // here. Level 5 goes with whichever method is chosen.
  if (!PakCreate(changes, Name(path), flags, null, compress, 5)) {
    std::fprintf(stderr, "mv_fuzz_seeds: can't create %s\n", path.c_str());
    std::exit(1);
  }
  return FileBytes(path);
}

// The pak's tables in an older form (version 0 or 1, or the oldest, -1),
// followed by the same data: the engine writes only the current form.
std::string OlderForm(const std::string& current, Int version) {
  // The entries are read back through the engine's own loader, so their order, parents and child
  // ranges are those of the current file and only the layout around them changes.
  Pak pak;
  if (!pak.loadMem(current.data(), Int(current.size()))) std::exit(1);
  std::u16string names;
  std::vector<UInt> name_at;
  for (Int i = 0; i < pak.files(); i++) {
    // Names are joined with a zero unit behind each, and name_at counts units, not bytes: after a
    // first name of 10 units the second starts at 11.
    name_at.push_back(UInt(names.size()));
    names += pak.file(i).name;
    names += char16_t(0);
  }
  UInt        n = UInt(pak.files()), l = UInt(names.size());
  // The size of everything before the data. Oldest: 4 + 16 bytes and 84 an entry (64 for the name,
  // 12 for the tree, 8 for place and size). Version 0: 5 + 20 bytes, the names, and 36 an entry.
  // Version 1: 5 + 12 bytes, the names, and 48 an entry. A change to the writes below must change
  // these numbers too, or the stored offsets point beside the data.
  size_t      header = version < 0 ? 20 + 84 * n : version == 0 ? 25 + 2 * l + 36 * n : 17 + 2 * l + 48 * n;
  std::string o = "PAK";
  auto names_table = [&] { o.append(reinterpret_cast<const char*>(names.data()), 2 * l); };
  if (version < 0) {
    o += '\0';
    Put32(o, UInt(pak.rootFiles())), Put32(o, n), Put32(o, UInt(header)), Put32(o, 0);
  } else {
    o += '\1';
    o += char(version);
    Put32(o, UInt(pak.rootFiles()));
    if (version == 1) Put32(o, n), Put32(o, l), names_table();
    else Put32(o, n), Put32(o, UInt(header)), Put32(o, 0), Put32(o, l), names_table();
  }
  std::string data = current.substr(size_t(pak.dataStart()));
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    // `at` counts from the start of the file, as version 0 and the oldest form store it; version 1
    // keeps the offset within the data. With a header of 500 bytes, an entry at data offset 40 is
    // stored as 540 in the older two and as 40 in version 1.
    UInt           stored = e.dataSizeStored, at = UInt(header + UInt(e.dataOffset));
    if (version < 0) {
      // The oldest form has a fixed 64-byte name: at most 63 characters are kept, each cut to 8
      // bits, and the zeroed rest ends the text.
      char name[64] = {};
      for (Int k = 0; e.name[k] && k < 63; k++) name[k] = char(e.name[k]);
      o.append(name, 64);
    } else if (version == 0) {
      Put32(o, name_at[size_t(i)]);
    } else {
      // The compressed mark is taken off and the three bytes behind the flags are zero. The data
      // is copied as it stands, so `current` has to be a pak without compression, which is what
      // PakSeeds passes.
      o += char(e.flags & ~PAK_FILE_COMPRESSED), o += '\0', o += '\0', o += '\0';
      Put32(o, name_at[size_t(i)]);
    }
    Put32(o, UInt(e.parent)), Put32(o, UInt(e.childrenOffset)), Put32(o, UInt(e.childrenNum));
    // Twelve bytes: second, minute, hour, day and month at 0 to 4, three zeros, then the year as
    // four bytes from 8.
    Byte time[12] = {e.modifyTime.second, e.modifyTime.minute, e.modifyTime.hour, e.modifyTime.day, e.modifyTime.month};
    std::memcpy(time + 8, &e.modifyTime.year, 4);
    if (version <= 0) {
      Put32(o, at), Put32(o, stored);
      if (version == 0) o.append(reinterpret_cast<const char*>(time), 12);
    } else {
      I64 offset = e.dataOffset;
      o.append(reinterpret_cast<const char*>(&offset), 8);
      Put32(o, stored), Put32(o, 0);
      o.append(reinterpret_cast<const char*>(time), 12);
    }
  }
  return o + data;
}

void PakSeeds() {
  // Built once and then written under two targets, so that pak_mem and pak_file start from the
  // same bytes. The older forms below are made from `plain`, the pak without compression or
  // checksums.
  std::string plain = MakePak("plain", COMPRESS_NONE, 0), crc = MakePak("crc", COMPRESS_NONE, PAK_SET_CRC);
  std::string zlib = MakePak("zlib", COMPRESS_ZLIB, PAK_SET_CRC), lzma = MakePak("lzma", COMPRESS_LZMA, 0);
  std::string snappy = MakePak("snappy", COMPRESS_SNAPPY, 0), rle = MakePak("rle", COMPRESS_RLE, PAK_SET_CRC);
  std::string other = MakePak("other", COMPRESS_ZLIB, 0, 1);
  for (const char* t : {"pak_mem", "pak_file"}) {
    Target = t;
    Seed("plain.pak", plain), Seed("crc.pak", crc), Seed("zlib.pak", zlib), Seed("lzma.pak", lzma);
    Seed("snappy.pak", snappy), Seed("rle.pak", rle);
    Seed("version1.pak", OlderForm(plain, 1)), Seed("version0.pak", OlderForm(plain, 0));
    Seed("oldest.pak", OlderForm(plain, -1));
  }
  Target = "pak_set";
  Seed("one.pak", crc);
  // A set is paks put end to end with nothing between them. `other` comes last here and in the
  // next seed, so its later dates and its removed marker meet the entries of the paks before it.
  Seed("two.paks", plain + other);
  Seed("three.paks", OlderForm(plain, 0) + rle + other);
}

// --- chunks ------------------------------------------------------------------------------------

void ChunkSeeds() {
  Target = "chunk";
  File f;
  f.writeMem();
  {
    // The writer lives in a block of its own, so its destructor has run before Bytes reads the
    // file.
    ChunkWriter w(f);
    w.beginChunk("Header", 3)->putStr("name");
    w.beginChunk(u"Mesh \u0416", 0)->putInt(7).putInt(8);
    // A chunk without data, which a reader must step over without taking bytes from what follows.
    w.beginChunk("Empty", 1);
    w.endChunkList();
  }
  Seed("three", Bytes(f));
  File e;
  e.writeMem();
  {
    ChunkWriter w(e);
    w.endChunkList();
  }
  Seed("empty", Bytes(e));
}

// --- text files --------------------------------------------------------------------------------

void TextSeeds() {
  Target = "file_text";
  static const char* names[] = {"ansi", "utf16", "utf8"};
  // The encoding's number picks its name, so `names` must keep the enumeration's order from ANSI
  // to UTF_8.
  for (Int e = ANSI; e <= UTF_8; e++) {
    FileText f;
    f.writeMem(ENCODING(e));
    f.putLine("Name=\"quoted name\" value=12");
    f.put("Int=", -42);
    f.put("Real=", 3.25);
    f.put("Vec=", Vec(1, 2.5f, -3));
    f.put("Box=", Box(Vec(0, 0, 0), Vec(1, 2, 3)));
    // Letters outside ASCII and one character beyond 16 bits, which takes two units in UTF-16 and
    // four bytes in UTF-8, so the encodings differ in more than the width of plain letters.
    f.putName("Text=", u"Za\u017C\u00F3\u0142\u0107 \U0001F600");
    f.putLine("Block");
    // Each f++ has its f-- below: Inner and Deeper stand one level in, x two levels, and Tail
    // words is back at the top. Leaving one out would put the last line at the wrong depth.
    f++;
    f.putLine("Inner=1");
    f.putLine("Deeper");
    f++;
    f.putLine("x=0x1F");
    f--;
    f--;
    f.putLine("Tail words\tand tabs");
    // The target's first byte picks a mark to put in front: 0 keeps the text as written.
    Seed(names[e], std::string(1, '\0') + Bytes(f.file));
  }
}

// --- configuration file ------------------------------------------------------------------------

void ConfigSeeds() {
  Target = "config_load";
  fs::path file = Scratch / "engine.txt";
  ConfigSave(Name(file));
  Seed("saved", FileBytes(file));
  // Written by hand to cover names in other letter cases, signs with and without spaces, an
  // unknown name, an aspect with a zero part, values such as -1 and nan, a width both outside and
  // inside a block, and one closing brace more than was opened.
  Seed("words", "width = 800 HEIGHT=600 Foo = 1\r\nVideo {\r\n  Width = 9\r\n}\r\nAspect = 16:0\r\n"
                "GuiScale = 10 MouseSpeed = 0.1 ShadowMapSize = -1 Gamma = nan\r\n}\r\nHdr = 1\r\n");
}

// --- XML ---------------------------------------------------------------------------------------

void XmlSeeds() {
  Target = "xml";
  XmlData d;
  XmlNode& root = d.getNode("root");
  root.getParam("version").value = "2";
  // Holds characters that XML has to escape, next to a letter outside ASCII. The second data word
  // below is the text of an entity itself, so it reads back the same only if its ampersand is
  // escaped in turn.
  root.getParam("title").value = u"<a & \"b\"> \u0416";
  root.data.New() = "words";
  root.data.New() = "&amp;";
  XmlNode& child = root.getNode("child");
  child.getParam("x").value = "1.5";
  child.getNode("leaf");
  // Added through nodes.New(), which gives the root a second node named child beside the one from
  // getNode.
  root.nodes.New().set("child").data.New() = "second";
  d.getNode("sibling");
  static const char* names[] = {"ansi", "utf16", "utf8"};
  for (Int e = ANSI; e <= UTF_8; e++)
    for (Bool separate : {false, true}) {
      // A fresh file for each of the six pairs of encoding and layout, since the encoding is fixed
      // when writing starts.
      FileText f;
      f.writeMem(ENCODING(e));
      d.save(f, separate);
      Seed(std::string(names[e]) + (separate ? "-separate" : ""), Bytes(f.file));
    }
  Seed("markup", "<?xml version=\"1.0\"?>\n<!-- comment --><!DOCTYPE x -->\n<a k=\"v\"/><b>t</b><c><d/></c>");
}

// --- calculator and scanners -----------------------------------------------------------------------

void TextInputSeeds() {
  Target = "calc";
  // The names r, i, v, v2 and v4 are used without being defined in the text, so such an expression
  // has a value only where its reader supplies them.
  const char* expressions[] = {
      "1 + 2 * 3",
      "Sin(DegToRad(30)) * 2",
      "0xFF | 1 << 8",
      "Lerp(r, 10, 0.25) + i",
      "Vec(1, 2, 3) * v + Cross(v, Vec(0, 1, 0))",
      "Max(2 ** 10, Sqrt(2)) % 7 != 1 && !0",
      "Dot(v4, v4) / Length(v2) >= -1.5e3 || ~5 ^^ 3",
      "Pow(2, 0.5) - Round(Frac(pi)) + AlignCeil(13, 4)",
  };
  for (size_t i = 0; i < sizeof(expressions) / sizeof(*expressions); i++) Seed(std::to_string(i), expressions[i]);

  Target = "text_scan";
  // Edges of number reading: the largest 32-bit Int in hex with mixed case, a number past 64 bits,
  // lists with spaces round the commas, exponents, a hex prefix followed by a point, and digits
  // that run into a letter.
  const char* numbers[] = {"-12345", "0x7FFFffff", "0b1011 12", "3.25e-7", "1,2,3,4", " -0.5 , 7 8",
                           "99999999999999999999", "1e3", "0x.8", "12z4"};
  for (size_t i = 0; i < sizeof(numbers) / sizeof(*numbers); i++) Seed(std::to_string(i), numbers[i]);

  Target = "path";
  const char* paths[] = {"C:\\Program Files\\Game\\data.pak", "/home/user/.config/file.tar.gz",
                         "a/b/../../c/./d.", "C:", "name:with*bad?chars|.txt"};
  for (size_t i = 0; i < sizeof(paths) / sizeof(*paths); i++) Seed(std::to_string(i), paths[i]);
  // Two paths, apart at the 0 byte.
  Seed("two", std::string("data/Mesh/a.mesh\0data/Image", 27));
  // The length is given because the text would otherwise end at the first zero byte: 27
  // characters, the zero and 22 more make 50, just as 16 + 1 + 10 make the 27 above.
  Seed("remote", std::string("\\\\server\\share\\dir\\..\\x.txt\0C:\\Program Files\\other", 50));
}

// --- enumerations ------------------------------------------------------------------------------

void EnumSeeds() {
  Target = "enum_header";
  fs::path header = Scratch / "color.enum.h";
  // The temporary stream closes at the end of this statement, so the header is complete on disk
  // when loadHTry opens it.
  std::ofstream(header) << "enum COLOR\n{\n   RED,\n   Green, // a comment\n   BLUE,\n};\n";
  Enum e;
  Str  error;
  if (!e.loadHTry(Name(header), error)) std::exit(1);
  fs::path saved = Scratch / "saved.enum.h";
  // Saved again by the engine, so the seed has the engine's layout and not the text typed above.
  e.saveH(Name(saved));
  Seed("color", FileBytes(saved));

  Target = "enum_file";
  // The binary form of the same enumeration, for the target that loads it from a File.
  File f;
  f.writeMem();
  e.save(f);
  Seed("color", Bytes(f));
}

// --- object parameters ---------------------------------------------------------------------------

void ParamSeeds() {
  Target = "param";
  for (Int t = 0; t < PARAM_NUM; t++) {
    Param p;
    p.type = PARAM_TYPE(t);
    p.name = ("p" + std::to_string(t)).c_str();
    // Fills 16 bytes of the value with different numbers, 0x3F up to 0xA8, so that a kind which
    // saves too few bytes or the wrong ones does not read back the same. The string and
    // enumeration kinds get their text as well.
    for (Int i = 0; i < 16; i++) p.value.bytes[i] = Byte(0x3F + i * 7);
    if (t == PARAM_STR || t == PARAM_ENUM) p.text = "text";
    File f;
    f.writeMem();
    p.save(f);
    Seed("kind" + std::to_string(t), Bytes(f));
  }
  // The older forms: version 1 with UTF-16 texts, version 0 with 8-bit ones
  // and a 256-byte text field.
  std::string v1("\x01\x03", 2), v0("\x00\x03", 2);
  // The length counts characters without the terminator, but the terminator is stored: length 1
  // goes with the four bytes of n and a zero unit, and length 2 below with six bytes.
  Put32(v1, 1);
  v1.append("n\0\0\0", 4);
  Put32(v1, 2);
  v1.append("a\0b\0\0\0", 6);
  Put32(v0, 1);
  v0.append("n\0", 2);
  // The five letters and the 251 zeros after them fill the fixed 256 bytes. No length stands
  // before this field, unlike the name.
  v0.append("value");
  v0.append(251, '\0');
  Seed("version1", v1);
  Seed("version0", v0);
  // The fixed-width form of the oldest templates: a text and a real.
  File old;
  old.writeMem();
  // The buffers have the exact widths of the fields, and their unused tail is zero because the
  // initialiser is shorter. The text record is 1 + 40 + 256 = 297 bytes, the real 1 + 40 + 4 = 45.
  Char8 name[40] = "speed", text[256] = "fast";
  old.putByte(PARAM_STR);
  old.put(name, 40);
  old.put(text, 256);
  Seed("old-text", Bytes(old));
  old.reset();
  old.putByte(PARAM_FLT);
  old.put(name, 40);
  old.putFlt(2.5f);
  Seed("old-real", Bytes(old));
  // The list form: three kinds.
  Memc<Param> list;
  for (PARAM_TYPE t : {PARAM_COLOR, PARAM_INT, PARAM_STR}) {
    Param& p = list.New();
    p.type = t;
    p.name = ("l" + std::to_string(Int(t))).c_str();
    p.value.i = 0x11223344;
    if (t == PARAM_STR) p.text = "tree.mesh";
  }
  File f;
  f.writeMem();
  SaveParams(f, list);
  Seed("list", Bytes(f));
}

// A template of every member and parameter kind with two levels of
// sub-objects, a plain one, and bodies of the older versions written field
// by field: the file form (tag and body) and the body alone.
void ObjParamsSeeds() {
  using namespace Game;
  // The resource caches load through these functions while the section runs, so names such as
  // okMesh.mesh resolve without a file on disk. They have to be in place before the first get and
  // are taken away again at the end.
  ResourceLoader<Mesh> = MVFuzz::ObjMesh;
  ResourceLoader<PhysBody> = MVFuzz::ObjBody;
  ResourceLoader<Material> = MVFuzz::ObjMaterial;
  ResourceLoader<Skeleton> = MVFuzz::ObjSkeleton;
  ResourceLoader<ObjParams> = MVFuzz::ObjBase;
  std::vector<std::pair<std::string, std::string>> bodies;
  // Collects the bodies and does not seed them at once, because two targets take the same ones:
  // one takes them bare, the other behind a file tag.
  auto body = [&](const std::string& what, const ObjParams& o) {
    File f;
    f.writeMem();
    o.saveData(f);
    bodies.emplace_back(what, Bytes(f));
  };
  {
    ObjParams o;
    ObjParams::ObjParamsPtr base;
    base.get(u"okBase.obj");
    o.base(base);
    o.type(true, "OBJ_CHR").mesh(true, Meshes.get(u"okMesh.mesh")).material(true, Materials.get(u"okSkin.mtrl"));
    o.phys(true, PhysBodies.get(u"okBody.phys")).access(true, OBJ_ACCESS_CONST).path(true, OBJ_PATH_BLOCK);
    o.align(true, ALIGN_CENTER, ALIGN_MIN, ALIGN_MAX).scale(true, Vec(1, 2, 3));
    o.matrix.pos.set(4, 5, 6);
    for (Int t = 0; t < PARAM_NUM; t++) {
      if (t == PARAM_ENUM) continue; // an enumeration file would have to exist
      Param& p = o.params.New();
      p.type = PARAM_TYPE(t);
      p.name = ("p" + std::to_string(t)).c_str();
      for (Int i = 0; i < 16; i++) p.value.bytes[i] = Byte(0x3F + i * 7);
      if (t == PARAM_STR) p.text = "text";
    }
    o.sortParams();
    // Two levels deep: a light below the template and a mesh below the light, each with just the
    // one member that its line sets. This makes the saver call itself twice over.
    ObjParams& sub = o.subObjects.New();
    sub.type(true, "OBJ_LIGHT");
    sub.subObjects.New().mesh(true, Meshes.get(u"okLamp.mesh"));
    body("full", o);
  }
  body("plain", ObjParams());
  // Version 0: kind byte, 256-byte names, a fixed-width parameter.
  File v;
  v.writeMem();
  Char8 field[256] = "okMesh.mesh", name[40] = "hp";
  // Field by field: the version, three single bytes, the matrix, two fixed 256-byte names, a count
  // of one parameter made of a kind byte, 40 bytes of name and its value 12, and a closing 0.
  v.cmpUIntV(0).putByte(0).putByte(3).putByte(0x20 | 0x80 | 0x40 | 0x02);
  v.put(&MatrixIdentity, sizeof(Matrix));
  v.put(null, 256); // no base
  v.put(field, 256); // the mesh
  v.putInt(1).putByte(PARAM_INT);
  v.put(name, 40);
  v.putInt(12).putInt(0);
  bodies.emplace_back("version0", Bytes(v));
  // Version 3: UTF-16 strings with their terminator; the skeleton bit.
  v.reset();
  v.cmpUIntV(3).putByte(0x80 | 0x20);
  v.put(&MatrixIdentity, sizeof(Matrix));
  for (const char* t : {"", "OBJ_ITEM", "okRig.skel"}) {
    Int n = Int(std::strlen(t));
    // The stored length leaves out the terminator while the loop writes it: OBJ_ITEM gives 8 and
    // then 9 units, and the empty first name gives 0 and one zero unit.
    v.putInt(n);
    for (Int i = 0; i <= n; i++) v.putUShort(UShort(t[i]));
  }
  v.putInt(0).putInt(0);
  bodies.emplace_back("version3", Bytes(v));
  Target = "obj_params_body";
  for (auto& b : bodies) Seed(b.first, b.second);
  Target = "obj_params_file";
  // The tag is built with its length of 4, as its last byte is zero and would otherwise be lost.
  for (auto& b : bodies) Seed(b.first, std::string("OBJ\0", 4) + b.second);
  // The templates made above are out of scope by now, so the caches can be emptied. This comes
  // before the loaders are taken away, and it keeps these resources from being found again by a
  // later section that sets loaders of its own.
  ObjParams::_Objs.del();
  _Meshes.del();
  _Materials.del();
  _PhysBodies.del();
  Skeletons.del();
  ResourceLoader<Mesh> = null;
  ResourceLoader<PhysBody> = null;
  ResourceLoader<Material> = null;
  ResourceLoader<Skeleton> = null;
  ResourceLoader<ObjParams> = null;
}

// --- world settings, mini map and waypoints ------------------------------------------------------

void WorldSeeds() {
  Target = "world_settings";
  File f;
  f.writeMem();
  Game::WorldSettings().save(f);
  Seed("defaults", Bytes(f));
  f.reset();
  Game::WorldSettings().areaSize(0.25f).hmRes(8).path2DRes(128).save(f);
  Seed("small", Bytes(f));
  // The mini map's settings: version, areas per image, image size, area size.
  Target = "mini_map_settings";
  f.reset();
  f.cmpUIntV(0).putInt(4).putInt(256).putFlt(32);
  Seed("four-areas", Bytes(f));
  f.reset();
  // The same three values as in the seed above; only the version number in front differs.
  f.cmpUIntV(1).putInt(4).putInt(256).putFlt(32);
  Seed("version1", Bytes(f));

  Target = "waypoint";
  for (Int mode = 0; mode <= 2; mode++) {
    Game::Waypoint w;
    // The last two points are the same, which gives the path one stretch of length zero. The same
    // points are saved for loop modes 0, 1 and 2.
    w.New(Vec(0, 0, 0)).New(Vec(10, 0, 0)).New(Vec(10, 0, 10)).New(Vec(10, 0, 10));
    w.loopMode = mode;
    f.reset();
    w.save(f);
    Seed("mode" + std::to_string(mode), Bytes(f));
  }
  f.reset();
  Game::Waypoint().save(f);
  Seed("empty", Bytes(f));
}

// --- navigation ---------------------------------------------------------------------------------

void NavSeeds() {
  Target = "path_settings";
  File f;
  f.writeMem();
  PathSettings().save(f);
  Seed("defaults", Bytes(f));
  f.reset();
  // Values at the rim: no radius at all, and a cell of 40 that is wider than the area of 16.
  PathSettings().areaSize(16).ctrlRadius(0).maxSlope(1.5f).cellSize(40).save(f);
  Seed("coarse", Bytes(f));

  // Path meshes: a floor of both walkable kinds with a hole, the file
  // (form 0) and its raw heightfield (form 1); a mesh without ground.
  Target = "path_mesh";
  MeshBase floor(12, 0, 0, 3, QUAD_FLAG);
  // Wider than the area, as tiles are built; a slot at z 1.5 .. 2.5 open at x < 1.
  const Flt rects[3][4] = {{-2, -2, 6, 1.5f}, {-2, 2.5f, 6, 6}, {-2, 1.5f, 1, 2.5f}};
  for (Int q = 0; q < 3; q++) {
    const Flt* r = rects[q];
    // Rectangle q owns vertices 4q to 4q + 3, going round its border from (x0, z0) by (x0, z1) and
    // (x1, z1) to (x1, z0). Rectangle 2, for example, has vertices 8 to 11. Together the three
    // leave the ground missing for x above 1 between z 1.5 and 2.5.
    floor.vtx.pos(q * 4) = Vec(r[0], 0, r[1]), floor.vtx.pos(q * 4 + 1) = Vec(r[0], 0, r[3]);
    floor.vtx.pos(q * 4 + 2) = Vec(r[2], 0, r[3]), floor.vtx.pos(q * 4 + 3) = Vec(r[2], 0, r[1]);
    floor.quad.ind(q) = VecI4(q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3);
    // The second rectangle gets flag 2 and the other two get 1, the two walkable kinds. Flag 0,
    // which the last seed sets on the three of them, is no ground.
    floor.quad.flag(q) = Byte(q == 1 ? 2 : 1);
  }
  PathMesh mesh;
  if (!mesh.create(floor, VecI2(0, 0), PathSettings().areaSize(4).cellSize(0.25f)) || !mesh.is()) std::exit(1);
  f.reset();
  mesh.save(f);
  const std::string file = Bytes(f);
  Seed("floor", std::string(1, '\0') + file);
  Int tile;
  // Finds the packed heightfield in the saved form: one byte, the tile's size as an Int, four more
  // bytes, the tile, then the heightfield up to the end. A tile of 100 bytes puts it at 109. It is
  // unpacked because the target takes it raw behind its form byte 1.
  std::memcpy(&tile, file.data() + 1, 4);
  File packed(file.data() + 9 + tile, UInt(file.size() - 9 - size_t(tile))), raw;
  raw.writeMem();
  Decompress(packed, raw);
  Seed("raw-heightfield", std::string(1, '\1') + Bytes(raw));
  PathMesh none;
  floor.quad.flag(0) = floor.quad.flag(1) = floor.quad.flag(2) = 0;
  // The result is not looked at: with no walkable quad left, a mesh without data is what this seed
  // is for.
  none.create(floor, VecI2(0, 0), PathSettings().areaSize(4).cellSize(0.25f));
  f.reset();
  none.save(f);
  Seed("no-ground", std::string(1, '\0') + Bytes(f));

  // Walkability grids: version 1 with regions and links, version 0.
  Target = "area_path";
  Game::AreaPath grid;
  grid.create(8);
  for (Int x = 0; x < 8; x++)
    for (Int y = 1; y < 8; y++) grid.walkable(x, y, y == 5 && x % 3 != 2);
  // Runs on the finished cells, so that there are regions and links to save. Row 5 is set at x 0,
  // 1, 3, 4, 6 and 7, which makes three runs apart from each other; the rest of rows 1 to 7 is
  // cleared, and row 0 stays as create left it.
  grid.build();
  f.reset();
  grid.saveData(f);
  Seed("regions", Bytes(f));
  f.reset();
  f.cmpUIntV(0);
  // Of the 1024 bytes 32 are 255: numbers 0, 33, 66 and so on to 1023, which is the diagonal when
  // they are seen as 32 rows of 32.
  for (Int i = 0; i < 1024; i++) f.putByte(i % 33 == 0 ? 255 : 0);
  f.putByte(1).putInt(0);
  Seed("version0", Bytes(f));
}

// --- string library ----------------------------------------------------------------------------

void StrLibrarySeeds() {
  Target = "str_library";
  Memc<Str> strs;
  // Mesh and mesh differ by case alone, so the pair means two strings to the case-sensitive
  // library and one string to the other.
  for (CChar* s : {u"Mesh", u"mesh", u"Image/a.png", u"Zo\u0142\u0107", u"data\\Sound", u"zeta"}) strs.New() = s;
  for (Bool cs : {false, true}) {
    StrLibrary lib(strs, cs);
    File       f;
    f.writeMem();
    lib.save(f);
    // Two strings that the library has and one that it lacks, so the seed covers both. The path
    // after them differs from data\Sound by case, by the kind of slash and by a slash at the end.
    for (CChar* s : {u"mesh", u"Image/a.png", u"missing"}) lib.putStr(f, s);
    lib.putPath(f, u"data/sound/");
    Seed(cs ? "case-sensitive" : "ignoring-case", Bytes(f));
  }
}

// --- index groups ------------------------------------------------------------------------------

void IndexGroupSeeds() {
  Target = "index_group";
  for (Int max : {200, 60000, 0}) {
    std::vector<Int> v;
    // With a limit the values step by 37 and wrap: for 200, i = 6 gives 222 % 200 = 22. For a
    // limit of 0 they go down from 0 to -39000, so negative numbers are covered too.
    for (Int i = 0; i < 40; i++) v.push_back(max ? (i * 37) % max : -i * 1000);
    File packed;
    packed.writeMem();
    SavePackedInts(packed, v.data(), Int(v.size()), max);
    std::string body = Bytes(packed), s;
    // A small header for the target: the count 40 and the size of the packed body, each as two
    // bytes with the low one first. The count's high byte can be a plain zero because 40 fits in
    // one byte.
    s += char(v.size()), s += '\0', s += char(body.size()), s += char(body.size() >> 8);
    s += body;
    // Then the groups: group count, element count, counts, group numbers, the rest.
    s += "\x0C\x10";
    for (Int g = 0; g < 4; g++) s += char(8 + g);
    for (Int i = 0; i < 16; i++) s += char(i % 4);
    s += std::string(40, '\x03');
    Seed("max-" + std::to_string(max), s);
  }
}

// --- shapes ------------------------------------------------------------------------------------

void ShapeSeeds() {
  Target = "shape";
  File all;
  all.writeMem();
  for (Int t = SHAPE_NONE; t < SHAPE_NUM; t++) {
    Shape s;
    s.type = SHAPE_TYPE(t);
    // Every kind's floats from one pattern: the union's storage after the type.
    Flt* values = reinterpret_cast<Flt*>(reinterpret_cast<Byte*>(&s) + sizeof(SHAPE_TYPE));
    // Gives the storage 0.5, 1, 1.5 and so on, whichever kind then reads it. The type in front is
    // set first and is not touched, since the floats start right behind it.
    for (size_t i = 0; i < (sizeof(Shape) - sizeof(SHAPE_TYPE)) / sizeof(Flt); i++) values[i] = 0.5f * Flt(i + 1);
    File f;
    f.writeMem();
    s.save(f);
    // Saved a second time into the common file, which so holds the kinds one after the other in
    // the order of the enumeration.
    s.save(all);
    Seed(std::to_string(t), Bytes(f));
  }
  Seed("all", Bytes(all));
}

// --- value codings -----------------------------------------------------------------------------

void CodingSeeds() {
  Target = "file_codings";
  File f;
  f.writeMem();
  // A record is a byte that chooses the coding and then what that coding writes, with no lengths
  // between records. The reader must take exactly the bytes that were written, or it reads the
  // next choice byte from the wrong place.
  f.putByte(0).cmpUIntV(300);
  f.putByte(0).cmpUIntV(0xFFFFFFFFu);
  f.putByte(1).cmpIntV(-70000);
  f.putByte(2).cmpFlt3cm(12.34f);
  f.putByte(3).cmpSatFlt1(0.5f).cmpSatFlt2(0.25f);
  f.putByte(4).cmpAngle1(1.0f).cmpAngle2(-2.0f);
  f.putByte(5).cmpDir2(Vec(0, 1, 0)).cmpDir3(Vec(0.6f, 0, 0.8f));
  f.putByte(6).putStr("eight-bit");
  f.putByte(7).putStr(u"wide \u0416");
  // The older string form: the length without the terminator, then the text with it. So 3 goes
  // with 4 bytes here, and the two wide letters below go with 6.
  f.putByte(8).putInt(3).put("old", 4);
  f.putByte(9).putInt(2).put(u"ab", 6);
  Memc<Int> ints;
  for (Int i = 0; i < 5; i++) ints.New() = i * i;
  f.putByte(10);
  ints.saveRaw(f);
  Memc<Vec> vecs;
  vecs.New() = Vec(1, 2, 3);
  f.putByte(12);
  vecs.saveRaw(f);
  f.putByte(13).putStr("last");
  Seed("every-coding", Bytes(f));
}

// --- dates -------------------------------------------------------------------------------------

void DateSeeds() {
  Target = "date";
  struct {
    const char* what;
    Int         y, mo, d, h, mi, s;
    Byte        program[2];
  } dates[] = {
      {"leap-day", 2012, 2, 29, 23, 59, 59, {0x08 | 0, 0x10 | 3}},
      {"year-end", 1999, 12, 31, 12, 0, 0, {0x00 | 2, 0x00 | 5}},
      {"earliest", 1601, 1, 2, 0, 0, 0, {0x18 | 1, 0x08 | 4}},
      {"negative-year", -44, 3, 15, 0, 0, 0, {0x00 | 3, 0x00 | 1}},
  };
  for (const auto& x : dates) {
    DateTime d;
    // Month, day and the time fit a byte and are narrowed from the table's Int. The year stays an
    // Int, as one of the rows is negative.
    d.year = x.y, d.month = Byte(x.mo), d.day = Byte(x.d), d.hour = Byte(x.h), d.minute = Byte(x.mi),
    d.second = Byte(x.s);
    File f;
    f.writeMem();
    // Two program bytes, the saved date, then the date's text as UTF-16 units up to the end of the
    // file. The text has no length in front, so it must stay last.
    f.put(x.program, 2);
    d.save(f);
    Str text = d.asText(true);
    f.put(text(), text.length() * 2);
    Seed(x.what, Bytes(f));
  }
}

// --- registry ----------------------------------------------------------------------------------

void RegistrySeeds() {
  Target = "registry";
  fs::path file = Scratch / "registry.txt";
  // From here the registry calls work on this file in Scratch, so it has to be named before the
  // first RegistrySet.
  Platform::SetRegistryFile(file.string());
  Platform::RegValue v;
  v.type = Platform::REG_TYPE_STRING;
  // Backslashes, a tab, a line break and a letter outside ASCII. The registry target cuts its
  // input into lines and the lines at tabs, so this value is the one that needs care to stay in
  // its own line and column.
  v.text = u"C:\\Games\\Malvoret\ttab\nline \u0416";
  Platform::RegistrySet(Platform::REG_ROOT_CURRENT_USER, u"Software\\Game", u"Path", v);
  v.type = Platform::REG_TYPE_UINT;
  v.number = 1234567;
  Platform::RegistrySet(Platform::REG_ROOT_LOCAL_MACHINE, u"Software/Game/Settings", u"Volume", v);
  v.type = Platform::REG_TYPE_U64;
  v.number = 0x123456789ABCull;
  Platform::RegistrySet(Platform::REG_ROOT_USERS, u"S-1\\Game", u"", v);
  v.type = Platform::REG_TYPE_BINARY;
  v.data = {0, 1, 0xFE, 0xFF};
  Platform::RegistrySet(Platform::REG_ROOT_CLASSES, u".pak\\shell\\open", u"Data", v);
  Seed("four-kinds", FileBytes(file));
}
// --- the Steam stand-in's statistics file ----------------------------------------------------

void SteamStatsSeeds() {
  Target = "steam_stats_file";
  namespace ST = Platform::Steam;
  setenv("XDG_DATA_HOME", Scratch.c_str(), 1);
  ST::Harness::Reset();
  ST::SteamAPI_Init();
  ST::ISteamUserStats* us = ST::SteamUserStats();
  us->StoreStats();
  Seed("empty", FileBytes(ST::Harness::StatsFilePath()));
  us->SetAchievement("ACH_MARATHON");
  us->ResetAllStats(true); // kept, not achieved
  us->SetStat("brokenObjects", ST::int32(12));
  // The smallest 32-bit number, written as a difference because 2147483648 does not fit an int
  // before the minus is applied.
  us->SetStat("openedDrawers", ST::int32(-2147483647 - 1));
  us->SetStat("feetWalked", 27010.5f);
  // Below the smallest normal float, about 1.2e-38, so a denormal value goes through the file as
  // well.
  us->SetStat("timePlayed", 1e-40f);
  us->SetAchievement("ACH_BREAK_10");
  // Writes the file. Without it FileBytes below would read what was stored for the empty seed.
  us->StoreStats();
  Seed("stats-and-achievements", FileBytes(ST::Harness::StatsFilePath()));
  ST::SteamAPI_Shutdown();
  ST::Harness::Reset();
  unsetenv("XDG_DATA_HOME");
}

// --- script literals ---------------------------------------------------------------------------

// A literal token as the target reads it: the kind byte, then the units.
std::string LiteralSeed(Byte kind, const Str& text) {
  // Low byte first, the order in which the script_literals target puts its units together: kind 3
  // with the text A gives the bytes 03 41 00.
  std::string s(1, char(kind));
  for (Int i = 0; i < text.length(); i++) {
    s += char(text[i] & 0xFF);
    s += char(text[i] >> 8);
  }
  return s;
}

void ScriptLiteralSeeds() {
  Target = "script_literals";
  SetUpKeywords();
  // The tokenizer's literals of a few script lines, the last ones also folded.
  Edit::Source src;
  for (const char* line :
       {"int a = 2147483648 + 0x7FFFFFFFFFFFFFFF * 0b1011 - 18446744073709551616 + 4294967296;",
        "flt f = 1.5 + 3.5e38 + 0.1d + 1.0e-50;", "Char c = '\\x41' + L'\\x1234' + 8'\\q' + '' + 'ab' + '\\n';",
        "Str s = \"tab\\there\" + L\"wide\" + 8\"narrow\\x4A\" + \"bad\\zescape\";", "uint u = 4294967295; dbl d = -0.5d;"})
    src.lines.New().setText(Str(Platform::ToUtf16(line).c_str()));
  src.parse(0, -1);
  Int n = 0;
  for (Int i = 0; i < src.tokens.elms(); i++) {
    const Token& t = *src.tokens[i];
    // The numbers are places in the target's table of literal kinds, so the two must agree. A
    // token that is no literal gets 0xFF and is passed over without using up a number in the seed
    // names.
    Byte         kind = t.type == TOKEN_NUMBER ? 0 : t.type == TOKEN_CHAR8 ? 1 : t.type == TOKEN_CHAR16 ? 2
                        : t.type == TOKEN_TEXT8                               ? 3
                        : t.type == TOKEN_TEXT16                              ? 4
                                                                              : 0xFF;
    if (kind == 0xFF) continue;
    // Every second literal has bit 3 set, which asks the target to fold the value with itself. The
    // first two literals are both numbers, so token-0 starts with kind 0 and token-1 with 8.
    Seed("token-" + std::to_string(n), LiteralSeed(Byte(kind | (n % 2 ? 8 : 0)), t.text.asStr()));
    n++;
  }
  // The texts folded values are written as.
  Dbl  tenth = 0.1;
  Flt  third = 1.0f / 3;
  ULong dbits;
  UInt  fbits;
  // ConstantText takes the value as raw bits, so they are copied out of the reals byte for byte. A
  // cast would convert 0.1 and 1/3 to the whole number 0.
  std::memcpy(&dbits, &tenth, 8);
  std::memcpy(&fbits, &third, 4);
  // The d is put behind the text to make it a double, as in 0.1d in the lines above.
  Seed("folded-dbl", LiteralSeed(8, ConstantText(VAR_DBL, dbits) + u"d"));
  Seed("folded-flt", LiteralSeed(8, ConstantText(VAR_FLT, fbits)));
  Seed("folded-char", LiteralSeed(2 | 8, ConstantText(VAR_CHAR, 0x20AC)));
  Seed("folded-char8", LiteralSeed(1 | 8, ConstantText(VAR_CHAR8, 0x80)));
  Seed("folded-int", LiteralSeed(8, ConstantText(VAR_ULONG, ~0ull)));
}

// Fonts with soft pages (the fuzz runs have no device): the current
// version, a colour font, and the two older header forms.
void FontSeeds() {
  Target = "font_file";
  auto font = std::make_unique<Font>();
  font->fontHeight = 12;
  font->padLeft = 1, font->padRight = 2, font->padTop = 1, font->padBottom = 2;
  const char16_t chars[] = u"AB?.\u0416";
  font->glyphs.setNum(5);
  for (Int i = 0; i < 5; i++) {
    FontGlyph& g = font->glyphs[i];
    g.chr = chars[i];
    // Widths go from 3 to 7 and the bands differ between glyphs, with 255 as the second value of
    // the last band. Glyph i takes the i-th eighth of the page, which is one of its 8 pixels:
    // glyph 2 goes from 0.25 to 0.375.
    g.width = Byte(3 + i);
    for (Int j = 0; j < 8; j++) g.bands[j] = {Byte(j % 3), Byte(j == 7 ? 255 : (j + i) % 4)};
    g.texRect[0] = 0.125f * Flt(i), g.texRect[1] = 0, g.texRect[2] = 0.125f * Flt(i + 1), g.texRect[3] = 1;
  }
  font->images.setNum(1);
  font->images[0].createTry(8, 4, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  font->images[0].color(1, 2, Color(40, 40, 40, 255));
  // Run when the characters are in place and before the font is first saved.
  font->setRemap();
  File f;
  f.writeMem();
  font->save(f);
  const std::string v2 = Bytes(f);
  Seed("version2", v2);
  std::string v1 = v2, v0 = v2;
  // Byte 4 is the version. Version 1 lacks byte 5 of the current form. Version 0 lacks that byte
  // and two more; their offset 8 is counted after the first erase, so they are bytes 9 and 10 of
  // the current file.
  v1[4] = 1;
  v1.erase(5, 1);
  v0[4] = 0;
  v0.erase(5, 1);
  v0.erase(8, 2);
  Seed("version1", v1);
  Seed("version0", v0);
  font->colorFont = true;
  // The page is made anew in a colour format to go with the flag; the glyphs stay as they were.
  font->images[0].createTry(8, 4, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1);
  File c;
  c.writeMem();
  font->save(c);
  Seed("color", Bytes(c));
}

// --- windows ------------------------------------------------------------------------------------

// A window block of each version: the newest as saved, the older ones with
// the title and style name in their string forms.
void WindowSeeds() {
  Target = "gui_window_blocks";
  Window w;
  w.create(Rect(-0.3f, -0.2f, 0.4f, 0.25f), u"Tools");
  w.flag = WIN_MOVABLE | WIN_RESIZABLE;
  w.level(3);
  w.fadeState = 2;
  w.flashPhase = 1;
  w.button[2].show();
  File f;
  f.writeMem();
  w.save(f);
  Seed("version2", Bytes(f));
  for (UInt version : {1u, 0u}) {
    File o;
    o.writeMem();
    // The qualified call writes just the base class's part, so that the window's own block can
    // follow by hand in its older layout.
    w.GuiObj::save(o);
    o.cmpUIntV(version);
    o.putByte(w.flag).putInt(w.level());
    o.putFlt(w.clientRect.min.x).putFlt(w.clientRect.min.y).putFlt(w.clientRect.max.x).putFlt(w.clientRect.max.y);
    o.putByte(0).putByte(w.fadeState);
    o.putFlt(w.barHeight()).putFlt(w.fadeAlpha).putFlt(w.flashPhase);
    for (const char* t : {"Tools", ""}) {
      const Int n = Int(std::strlen(t));
      o.putInt(n);
      // One character more than the length, for the terminator: Tools is 5 and then 6 units, or 6
      // bytes in version 0, and the empty style name is 0 and one zero.
      for (Int i = 0; i <= n; i++) {
        if (version) o.putUShort(UShort(t[i]));
        else o.putByte(Byte(t[i]));
      }
    }
    for (Int i = 0; i < 3; i++) w.button[i].save(o);
    Seed("version" + std::to_string(version), Bytes(o));
  }
}

// A window holding a region with a button, and a tab bar with a text line on
// its second tab, in the three stored versions of the GUI object file.
void GuiObjsSeeds() {
  Target = "gui_objs_file";
  Window w;
  w.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f), u"Main");
  Region r;
  r.create(Rect(0, -0.4f, 0.4f, 0));
  Button b;
  b.create(Rect(0, -0.1f, 0.2f, 0), u"Ok");
  CChar* texts[] = {u"A", u"B"};
  Tabs t;
  t.create(texts, 2);
  TextLine l;
  l.create(u"line");
  // One entry of the object table. `index` counts among the objects of the same type, and the
  // parent is given by its type and its index there, with type 0 for an object at the top.
  // parent_tab is -1 away from a tab bar, and desc is an offset into the text pool or -1.
  struct Rec { const char* name; Byte type, parent_type; Int index, parent_index, parent_tab, desc; };
  const Rec recs[] = {
      {"Main", GO_WINDOW, 0, 0, 0, -1, -1},       {"Reg", GO_REGION, GO_WINDOW, 0, 0, -1, 0},
      {"Ok", GO_BUTTON, GO_REGION, 0, 0, -1, -1}, {"Bar", GO_TABS, GO_WINDOW, 0, 0, -1, -1},
      {"Line", GO_TEXTLINE, GO_TABS, 0, 0, 1, 5},
  };
  const GuiObj* blocks[] = {&w, &r, &b, &t, &l};
  // Offset 0 is tips and offset 5 is more, the two offsets that the records above use. The length
  // of 10 keeps the zero behind each text.
  const std::string pool("tips\0more\0", 10);
  for (UInt version : {2u, 1u, 0u}) {
    File f;
    f.writeMem();
    f.put("GOBJ", 4);
    f.cmpUIntV(version);
    // Only version 0 has the pool, in front of the record count, and only its records end with the
    // offset into it. The parent tab is written in version 2 alone, so that seed is the only one
    // of the three to say that the line is on tab 1.
    if (version == 0) f.putUInt(UInt(pool.size())).put(pool.data(), Int(pool.size()));
    f.putUInt(5);
    for (const Rec& x : recs) {
      const Int n = Int(std::strlen(x.name));
      if (version == 0) {
        char name[24] = {};
        std::memcpy(name, x.name, size_t(n));
        f.put(name, 24);
      } else {
        // The name is a fixed field with zeros behind the text: 48 units here, 24 bytes in version
        // 0. A name in the table must therefore stay below 24 characters to fit both with its
        // terminator.
        for (Int i = 0; i < 48; i++) f.putUShort(UShort(i < n ? x.name[i] : 0));
      }
      f.putByte(x.type).putByte(x.parent_type).putByte(0).putByte(0).putInt(x.index).putInt(x.parent_index);
      if (version == 2) f.putInt(x.parent_tab);
      if (version == 0) f.putInt(x.desc);
    }
    // The objects follow in the order of their records, each behind its type byte, so `blocks` and
    // `recs` must be changed together. The count of 5 written above belongs to them too.
    for (size_t i = 0; i < sizeof(blocks) / sizeof(*blocks); i++) {
      f.putByte(Byte(blocks[i]->type()));
      blocks[i]->save(f);
    }
    Seed("version" + std::to_string(version), Bytes(f));
    // The editor reads the same older forms.
    const std::string target = Target;
    Target = "edit_gui_objects_file";
    Seed("version" + std::to_string(version), Bytes(f));
    // Back to the first target for the versions still to come and for the lists seed after the
    // loop.
    Target = target;
  }
  // A window holding a list, a context menu and a text box, one of each at
  // the top, and a button under each of the three (which take no children).
  _List list;
  list.create();
  CMenu menu;
  menu.create();
  TextBox box;
  box.create();
  const Rec kinds[] = {
      {"Main", GO_WINDOW, 0, 0, 0, -1, -1},        {"InList", GO_LIST, GO_WINDOW, 0, 0, -1, -1},
      {"InMenu", GO_CMENU, GO_WINDOW, 0, 0, -1, -1}, {"InBox", GO_TEXTBOX, GO_WINDOW, 0, 0, -1, -1},
      {"List", GO_LIST, 0, 1, 0, -1, -1},          {"Menu", GO_CMENU, 0, 1, 0, -1, -1},
      {"Box", GO_TEXTBOX, 0, 1, 0, -1, -1},        {"Under", GO_BUTTON, GO_LIST, 0, 0, -1, -1},
  };
  // Eight blocks for eight records, in step with `kinds`. The same list, menu and box are saved
  // twice: as children of the window, where they have index 0, and at the top, where they have
  // index 1.
  const GuiObj* kind_blocks[] = {&w, &list, &menu, &box, &list, &menu, &box, &b};
  File f;
  f.writeMem();
  f.put("GOBJ", 4);
  f.cmpUIntV(2);
  f.putUInt(UInt(sizeof(kinds) / sizeof(*kinds)));
  for (const Rec& x : kinds) {
    const Int n = Int(std::strlen(x.name));
    for (Int i = 0; i < 48; i++) f.putUShort(UShort(i < n ? x.name[i] : 0));
    f.putByte(x.type).putByte(x.parent_type).putByte(0).putByte(0).putInt(x.index).putInt(x.parent_index);
    f.putInt(x.parent_tab);
  }
  for (const GuiObj* o : kind_blocks) {
    f.putByte(Byte(o->type()));
    o->save(f);
  }
  Seed("lists", Bytes(f));
}
// The data browser's replies: one of each command the link handles, file and
// pak replies for the target's job ("fuzzid") inside its fixed root.
void BrowserReplySeeds() {
  Target = "edit_browser_replies";
  const Str root = u"/tmp/mv-fuzz-browser-replies/";
  // Starts a reply: a memory file whose first byte is the command. The fields put after it must
  // come in the order in which that command's reader takes them.
  auto message = [](File& f, Byte command) {
    f.writeMem();
    f.putByte(command);
  };
  DateTime t;
  t.zero();
  // A fixed moment in place of the current time, so that the replies are the same at every run.
  t.year = 2021, t.month = 3, t.day = 4, t.hour = 10;
  Memc<VersionControl::ElementHistoryNode> tree;
  VersionControl::ElementHistoryNode&      dir = tree.New();
  dir.type = VC_ELM_DIR;
  dir.name = u"Sub";
  dir.history.modifyTime = t;
  // The leaf goes below Sub and is not counted in tree.elms(), which stays 1. The count written in
  // front of the nodes is that of the top level only.
  VersionControl::ElementHistoryNode& leaf = dir.children.New();
  leaf.type = VC_ELM_FILE;
  leaf.name = u"a.txt";
  leaf.size = 3;
  leaf.history.modifyTime = t;
  {
    File f;
    message(f, VC_LIST_RECURSIVE);
    f.putStr(u"Folder"), f.putStr(u""), f.putBool(true), f.cmpUIntV(UInt(tree.elms()));
    for (Int i = 0; i < tree.elms(); i++) VcPutNode(f, tree[i]);
    Seed("sync", Bytes(f));
  }
  {
    File f;
    message(f, VC_ELM_CONTENTS);
    f.putStr(u"Folder/Sub"), f.putStr(root + u"Sub"), f.cmpUIntV(UInt(tree.elms()));
    for (Int i = 0; i < tree.elms(); i++) VcPutNode(f, tree[i]);
    Seed("element", Bytes(f));
  }
  for (Int compressed = 0; compressed < 2; compressed++) {
    File f;
    message(f, VC_FILE);
    // The job's id stands behind a bar at the end of the target path. The second of the three
    // flags tells whether the body is packed, and it must agree with the form of the bytes put
    // after the date.
    f.putStr(u"Sub/a.txt"), f.putStr(root + u"Sub/a.txt|fuzzid"), f.putBool(true), f.putBool(compressed != 0);
    f.putBool(false);
    t.save(f);
    const std::string body = compressed ? Container("abc", COMPRESS_LZMA, 1) : std::string("abc");
    f.put(body.data(), Int(body.size()));
    Seed(compressed ? "file-compressed" : "file", Bytes(f));
  }
  {
    Memb<PakFileData> records;
    PakFileData&      r = records.New();
    r.name = u"e";
    r.modifyTime = t;
    r.data.writeMem();
    r.data.putStr(u"entry");
    r.data.pos(0);
    const fs::path pak_path = Scratch / "w.pak";
    Pak            pak;
    // The pak goes to disk and is loaded again to get its header for the reply. When either step
    // fails this one seed is left out and the section goes on.
    if (PakCreate(records, Name(pak_path)) && pak.load(Name(pak_path))) {
      File f;
    message(f, VC_PAK_HEADER);
      f.putStr(root + u"W.world/w.pak"), f.putBool(true);
      t.save(f);
      pak.saveHeader(f);
      Seed("pak-header", Bytes(f));
    }
    File f;
    message(f, VC_PAK_FILES);
    f.putStr(root + u"W.world/w.pak"), f.putBool(true), f.putUInt(2);
    // A replaced file has its size, its date and then that many bytes, here the 5 of entry. The
    // removed one below has a date and no data. The count of 2 above must match the records.
    f.putStr(u"e"), f.putByte(PAK_DATA_REPLACE), f.putUInt(5);
    t.save(f);
    f.put("entry", 5);
    f.putStr(u"gone"), f.putByte(PAK_DATA_MARK_REMOVED);
    t.save(f);
    Seed("pak-files", Bytes(f));
  }
}

// The world editor's sync client: the exchange byte, then one reply of each
// kind its readers take, for the world path "World/W.world/Edit".
void WorldSyncReplySeeds() {
  Target = "edit_world_sync_replies";
  const Str base = u"World/W.world/Edit";
  auto message = [](File& f, Byte exchange, Byte command) {
    // The exchange byte is for the target, to choose which reader gets the rest; the reply itself
    // starts with the command byte behind it.
    f.writeMem();
    f.putByte(exchange);
    f.putByte(command);
  };
  DateTime t;
  t.zero();
  t.year = 2021, t.month = 3, t.day = 4, t.hour = 10;
  {
    File f;
    message(f, 0, VC_VERSION);
    f.putBool(true);
    Seed("version", Bytes(f));
    message(f, 0, VC_AUTHORIZATION);
    f.putInt(1);
    Seed("authorization", Bytes(f));
  }
  {
    Edit::WorldSettings w;
    w.reset().areaSize(32);
    File body;
    body.writeMem();
    w.save(body);
    // Taken once and used for both seeds, so that the plain and the packed reply hold the same
    // settings.
    const std::string raw = Bytes(body);
    for (Int compressed = 0; compressed < 2; compressed++) {
      File f;
      message(f, 1, VC_FILE);
      f.putStr(base + u"/Settings"), f.putStr(u""), f.putBool(true), f.putBool(compressed != 0), f.putBool(false);
      t.save(f);
      const std::string b = compressed ? Container(raw, COMPRESS_LZMA, 1) : raw;
      f.put(b.data(), Int(b.size()));
      Seed(compressed ? "settings-compressed" : "settings", Bytes(f));
    }
  }
  {
    File f;
    message(f, 2, VC_LIST);
    f.putStr(base + u"/Area"), f.putBool(true), f.cmpUIntV(2);
    // One name in the form of an area's coordinates and one that is not, so the list also has a
    // file that stands for no area.
    for (const char16_t* n : {u"0, 0", u"junk"}) {
      VersionControl::ElementHistory e;
      e.type = VC_ELM_FILE;
      e.name = n;
      e.size = 3;
      e.history.modifyTime = t;
      VcPutElementHistory(f, e);
    }
    Seed("list", Bytes(f));
    message(f, 2, VC_EXIST_DIR);
    f.putStr(base), f.putBool(true);
    Seed("exist-dir", Bytes(f));
  }
  {
    File f;
    message(f, 3, VC_HISTORY_FILES);
    f.putInt(1);
    f.putStr(base + u"/Area/0, 0");
    f.putInt(2);
    VersionControl::History h;
    h.time = t, h.modifyTime = t;
    h.save(f);
    // One second on, so that the two entries in the history of this file differ in time. Two is
    // the count written before them.
    h.time.incSecond();
    h.save(f);
    Seed("history", Bytes(f));
  }
  for (Int compressed = 0; compressed < 2; compressed++) {
    File f;
    message(f, 4, VC_FILE);
    f.putStr(base + u"/Area/0, 0"), f.putStr(u""), f.putBool(true), f.putBool(compressed != 0), f.putBool(false);
    t.save(f);
    const std::string b = compressed ? Container("area bytes", COMPRESS_LZMA, 1) : std::string("area bytes");
    f.put(b.data(), Int(b.size()));
    Seed(compressed ? "area-compressed" : "area", Bytes(f));
  }
  {
    Memb<PakFileData> records;
    PakFileData&      r = records.New();
    r.name = u"one";
    r.modifyTime = t;
    r.data.writeMem();
    r.data.putStr(u"entry");
    r.data.pos(0);
    const fs::path pak_path = Scratch / "g.pak";
    Pak            pak;
    if (PakCreate(records, Name(pak_path)) && pak.load(Name(pak_path))) {
      File f;
      message(f, 5, VC_PAK_HEADER);
      f.putStr(base + u"/Global/G.pak"), f.putBool(true);
      t.save(f);
      pak.saveHeader(f);
      Seed("pak-header", Bytes(f));
    }
    File f;
    message(f, 6, VC_PAK_FILES);
    f.putStr(base + u"/Global/G.pak"), f.putBool(true), f.putUInt(3);
    f.putStr(u"one"), f.putByte(PAK_DATA_REPLACE), f.putUInt(5);
    t.save(f);
    f.put("entry", 5);
    f.putStr(u"two"), f.putByte(PAK_DATA_MARK_REMOVED);
    t.save(f);
    // The record ends after its kind byte: neither size nor date follows, unlike the two records
    // before it.
    f.putStr(u"unasked"), f.putByte(PAK_DATA_REMOVE);
    Seed("pak-files", Bytes(f));
  }
}

} // namespace

// --- whole-program builds, model blocks, tools and round trips --------------------------------

void ScriptProgramSeeds() {
  Target = "script_program";
  // The zero in front leaves bit 1 of the flags clear, so the target reads script text and not
  // C++.
  Seed("functions", std::string(1, '\0') + "int twice(int a){return a*2;}\nvoid Main(){int x=twice(3); x++;}\n");
  Seed("class", std::string(1, '\0') +
                    "class T{int v; T(){v=1;} int get(){return v;}}\nT t;\nvoid Main(){int g=t.get();}\n");
  // `called` takes its value from a function that is defined only on the line after it, so the
  // build has to know the functions before it compiles the globals.
  Seed("globals", std::string(1, '\0') + "int seven=7;\nint called=f();\nint f(){return 3;}\nvoid Main(){}\n");
}

void FbxBlockSeeds() {
  File f;
  f.writeMem();
  // The block is one stream without marks between its parts: a version, the mesh, the skeleton,
  // the animations with their count, the materials with theirs, and last a count of 2 with one
  // number for each mesh part. A changed order here shifts everything behind it.
  f.cmpUIntV(0);
  Mesh m;
  m.create(2);
  m.parts[0].base.create(3, 0, 1, 0, VTX_NRM | VTX_TEX0);
  m.parts[0].base.tri.ind(0).set(0, 1, 2);
  m.parts[1].base.create(4, 0, 0, 1, 0);
  m.parts[1].base.quad.ind(0).set(0, 1, 2, 3);
  m.save(f);
  Skeleton s;
  s.bones.setNum(2);
  std::strcpy(s.bones[0].name, "Body");
  std::strcpy(s.bones[1].name, "Head");
  // 255 means no parent, so Body is the root, and Head hangs below bone 0. The animation further
  // down has its keys under that same name, Head.
  s.bones[0].parent = 255;
  s.bones[1].parent = 0;
  s.save(f);
  f.putInt(1);
  f.cmpUIntV(0);
  f.putStr(u"walk");
  Animation a;
  a.getBone("Head").poss.setNum(2);
  a.save(f);
  f.putInt(1);
  XMaterial x;
  x.name = u"stone";
  x.save(f);
  f.putInt(2);
  f.putInt(0).putInt(-1);
  Target = "fbx_block";
  Seed("two-parts", Bytes(f));
  // The same mesh and skeleton as an engine file for the Import entry point
  // (the first byte picks the extension: 0 "mesh", 4 "skel").
  File mesh_file, skel_file;
  mesh_file.writeMem();
  m.save(mesh_file);
  skel_file.writeMem();
  s.save(skel_file);
  Target = "import_entry";
  Seed("mesh", std::string(1, '\0') + Bytes(mesh_file));
  Seed("skel", std::string(1, '\4') + Bytes(skel_file));
  // The escape is octal, so the byte in front is 14. The three corners use the texture coordinates
  // of the same number, as in 2/2.
  Seed("obj", std::string(1, '\16') + "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
}

void MvpakSeeds() {
  Target = "mvpak_extract";
  // The names begin with extract- so that these paks do not write over those of PakSeeds in
  // Scratch. The third one has the names and dates of the other variant.
  Seed("crc.pak", MakePak("extract-crc", COMPRESS_NONE, PAK_SET_CRC));
  Seed("zlib.pak", MakePak("extract-zlib", COMPRESS_ZLIB, PAK_SET_CRC));
  Seed("other.pak", MakePak("extract-other", COMPRESS_NONE, 0, 1));
  // mvpak_create: entries of a kind byte (even a file, odd a folder, 0xFF up
  // a folder), a name length, the name, and a file's length and bytes.
  Target = "mvpak_create";
  // The lengths are given for the zeros inside, and the number escapes are octal except 0xFF.
  // First entry: kind 0, name length 10, readme.txt, size 5 and hello, 18 bytes in all. Then come
  // the folder docs, the file a.bin with the bytes 0, 1 and 2, and a step up with 0xFF before the
  // empty file top.
  Seed("tree", std::string("\0\012readme.txt\005hello", 18) + std::string("\1\4docs", 6) +
                   std::string("\0\5a.bin\3\0\1\2", 11) + std::string("\xFF\0\3top\0", 7));
}

void ShaderTextSeeds() {
  Target = "shader_text";
  // Names are declared before the lines that use them: Color and Bones before the ranges, Diffuse
  // before the sampler. Keep that order when lines are added.
  Seed("floats", "param Color float4\ndefault 1 0.5 0.25 1\nparam Bones float3[4]\nimage Diffuse\n"
                 "tech Main vs ref:VS ps ref:PS\nsampler 0 Diffuse\nvs-range Bones 0 4 0\nps-range Color 0 1 0\n");
  Seed("layout", "param M cpu 48 gpu 48\ntr 0 0 12\ntr 12 16 12\ntr 24 32 12\n"
                 "param S cpu 8 gpu 32 elements 2\ntr 0 0 4\ntr 4 16 4\n"
                 "tech A vs ref:V1 ps ref:P1\ntech B vs ref:V1 ps ref:P2\nvs-range M 4 3 0\n");
}

void SqlSeeds() {
  Target = "sql_roundtrip";
  // Makes one string of UTF-16 texts, low byte first, with a zero unit behind each: the letter a
  // gives 61 00, and the end of a text 00 00. An empty text would be the zero unit alone.
  auto fields = [](std::initializer_list<std::u16string> list) {
    std::string out;
    for (const std::u16string& f : list) {
      for (char16_t c : f) out += char(c & 0xFF), out += char(c >> 8);
      out += std::string(2, '\0');
    }
    return out;
  };
  Seed("plain", fields({u"items", u"name", u"data", u"a text", u"unnamed"}));
  // The quote marks that SQL dialects put round names and texts, placed here inside the names and
  // texts themselves, so that each has to be escaped in its own way.
  Seed("quotes", fields({u"it]e`ms", u"na'me", u"da\"ta", u"it's", u"O'Brien \u017C\U0001F600"}));
}

void RoundTripSeeds() {
  // OBJ files as the exporter writes them, with and without normals and
  // texture coordinates.
  Target = "obj_roundtrip";
  for (Int kind = 0; kind < 3; kind++) {
    Mesh m;
    m.create(1);
    MeshBase& b = m.parts[0].base;
    // Kind 0 has positions alone, kind 1 adds normals, and kind 2 has normals and texture
    // coordinates. The loop below asks whether an array is there before it fills it, so it serves
    // the three kinds alike.
    b.create(4, 0, 1, 1, kind == 0 ? 0u : kind == 1 ? UInt(VTX_NRM) : UInt(VTX_NRM | VTX_TEX0));
    // The fourth corner is lifted by 0.5, so the quad is not flat.
    const Vec pos[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0.5f)};
    for (Int i = 0; i < 4; i++) {
      b.vtx.pos(i) = pos[i];
      if (b.vtx.nrm()) b.vtx.nrm(i).set(0, 0, 1);
      if (b.vtx.tex0()) b.vtx.tex0(i).set(Flt(i & 1), Flt(i >> 1));
    }
    b.tri.ind(0).set(0, 1, 2);
    b.quad.ind(0).set(0, 1, 2, 3);
    // One name for the three passes; the bytes are read before the next pass writes over it.
    fs::path path = Scratch / "seed.obj";
    if (!ExportOBJ(Name(path), m)) std::exit(1);
    Seed(kind == 0 ? "positions.obj" : kind == 1 ? "normals.obj" : "textured.obj", FileBytes(path));
  }
  Target = "config_roundtrip";
  fs::path config = Scratch / "engine-roundtrip.txt";
  ConfigSave(Name(config));
  Seed("saved", FileBytes(config));
  // Images as the engine writes them; the first byte picks the format.
  Target = "image_roundtrip";
  Image image;
  // Odd in both sizes, so a writer that pads its rows or counts in pairs has a remainder to deal
  // with.
  if (!image.createSoftTry(5, 3, 1, IMAGE_R8G8B8A8)) std::exit(1);
  // The channels vary with the place and stay within a byte: red goes up to 200, green to 160, and
  // alpha from 255 down to 251, so no two pixels of a row are the same.
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 5; x++) image.color(x, y, Color(Byte(x * 50), Byte(y * 80), 200, Byte(255 - x)));
  const char* exts[] = {"bmp", "tga", "png"};
  for (Int e = 0; e < 3; e++) {
    fs::path path = Scratch / (std::string("seed.") + exts[e]);
    // A format that cannot be written here gets no seed, and the others go on. The byte in front
    // is the place of the extension in `exts`.
    if (image.Export(Name(path))) Seed(exts[e], std::string(1, char(e)) + FileBytes(path));
  }
  // Authorizations as the server saves them.
  Target = "net_vc_users_roundtrip";
  // Set before the two passwords below are hashed: the lowest cost keeps the run quick.
  PasswordHashCost(PASSWORD_COST_MINIMUM);
  VersionControlServer server;
  server.users.New().name = u"ann";
  PasswordHash(u"secret", server.users.last().pass);
  server.users.last().level = 1;
  server.users.New().name = u"bob \u017C";
  PasswordHash(u"other", server.users.last().pass);
  fs::path users = Scratch / "users.txt";
  if (!server.authorizationsSave(Name(users))) std::exit(1);
  Seed("two-users", FileBytes(users));
  // Source files as the code editor saves them (odd sizes read as C++).
  Target = "edit_code_source_roundtrip";
  Edit::Source src;
  for (const char* line : {"// a comment", "int twice(int a)", "{", "\treturn a*2; // \"text\"", "}"})
    src.lines.New().setText(Str(line));
  fs::path source = Scratch / "seed.mv";
  if (!src.save(Name(source))) std::exit(1);
  Seed("saved", FileBytes(source));
}

// --- main --------------------------------------------------------------------------------------

// --- physical bodies ----------------------------------------------------------------------------

void PhysSeeds() {
  Target = "phys_files";
  // Where the physics cannot be started, this target gets no seeds and the program goes on with
  // the next section.
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  MeshBase tetra(4, 0, 4, 0, 0);
  const Vec corners[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
  for (Int i = 0; i < 4; i++) tetra.vtx.pos(i) = corners[i];
  tetra.tri.ind(0).set(0, 2, 1), tetra.tri.ind(1).set(0, 1, 3), tetra.tri.ind(2).set(0, 3, 2), tetra.tri.ind(3).set(1, 2, 3);
  {
    // The bodies live in this inner block, so that they are released before Physics.del() at the
    // end. The other physics sections keep that order too, by a block or by deleting their objects
    // by hand.
    PhysBody body;
    body.parts.New().create(Ball(0.5f, Vec(0, 1, 0)), 2);
    body.parts.New().createConvexTry(tetra, 1, true);
    body.parts.New().createMeshTry(tetra);
    body.parts[2].adjustStorage(true, true, true);
    // A fourth part that is never given a shape, so the file also has an empty one.
    body.parts.New();
    File f;
    f.writeMem();
    body.save(f);
    Seed("body", Bytes(f));
    PhysGroup group;
    // A copy of the body, followed by an empty body, so the group has one of each.
    group.bodies.New() = body;
    group.bodies.New();
    File g;
    g.writeMem();
    group.save(g);
    Seed("group", Bytes(g));
    File p;
    p.writeMem();
    // Changed only now, when the body and the group have been saved, so those two seeds keep the
    // storage this part had before.
    body.parts[1].adjustStorage(false, true, false);
    body.parts[1].save(p);
    Seed("part", Bytes(p));
  }
  // A body of the oldest part form: a box in a 72-byte area.
  File f;
  f.writeMem();
  f.put("PHYS", 4);
  f.cmpUIntV(0);
  f.putByte(0).putInt(1).putByte(0).putFlt(1);
  f.cmpUIntV(0);
  f.putByte(0).putByte(1).putFlt(3).putInt(SHAPE_BOX);
  // The area is written at its full 72 bytes whatever the box takes up, and the bytes behind the
  // box are zero because of the initialiser.
  Byte area[72] = {};
  Box box(Vec(0, 0, 0), Vec(1, 2, 3));
  std::memcpy(area, &box, sizeof(box));
  f.put(area, 72);
  Seed("version0", Bytes(f));
  Physics.del();
}

// --- destructible meshes ----------------------------------------------------------------------

void DestructSeeds() {
  Target = "destruct_mesh";
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  {
    // Two tetrahedra side by side, joined; meshes with editable data only.
    DestructMesh d;
    for (Int k = 0; k < 2; k++) {
      MeshBase tetra(4, 0, 4, 0, 0);
      const Vec corners[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
      // The second tetrahedron is moved by 1 along x, so it touches the first at the point (1, 0,
      // 0).
      for (Int i = 0; i < 4; i++) tetra.vtx.pos(i) = corners[i] + Vec(Flt(k), 0, 0);
      tetra.tri.ind(0).set(0, 2, 1), tetra.tri.ind(1).set(0, 1, 3), tetra.tri.ind(2).set(0, 3, 2), tetra.tri.ind(3).set(1, 2, 3);
      DestructMesh::Part& p = d._parts.New();
      p.mesh.add(tetra);
      p.phys.createConvexTry(tetra, 1, true);
    }
    DestructMesh::Joint& j = d._joints.New();
    j.a = 1, j.b = 0;
    File f;
    f.writeMem();
    d.save(f);
    Seed("two-parts", Bytes(f));
    // Empties the same mesh, which gives the second seed: a file without parts and joints.
    d.del();
    File e;
    e.writeMem();
    d.save(e);
    Seed("empty", Bytes(e));
  }
  Physics.del();
}

// --- joint records ---------------------------------------------------------------------------

// Cloth mesh files written field by field: a cloth part of two triangles
// with bones and flags, no skinned part, and the bone table.
void ClothMeshSeeds() {
  Target = "cloth_mesh_file";
  MeshBase cloth(4, 0, 2, 0, VTX_TEX0 | VTX_MATRIX | VTX_FLAG);
  for (Int i = 0; i < 4; i++) {
    cloth.vtx.pos(i) = Vec(Flt(i & 1), 0, Flt(i >> 1));
    cloth.vtx.tex0(i) = Vec2(Flt(i & 1), Flt(i >> 1));
    // Bone numbers 1, 2, 3 and 1 for the four vertices; the three further places of each stay 0.
    cloth.vtx.matrix(i) = VecB4(Byte(1 + i % 3), 0, 0, 0);
    cloth.vtx.flag(i) = 1;
  }
  cloth.tri.ind(0).set(0, 1, 2);
  cloth.tri.ind(1).set(2, 1, 3);
  MeshRender none;
  // Writes what the three seeds share: the tag, the version, an empty string, the cloth, and an
  // empty mesh where the skinned part would be. Version 0 ends there, while version 1 goes on with
  // the bones and one more string.
  auto head = [&](File& f, UInt version) {
    f.writeMem();
    f.putUInt(0x534D4C43).cmpUIntV(version).putStr(u"");
    cloth.saveData(f);
    none.saveData(f);
  };
  File v0, bare, bones;
  head(v0, 0);
  Seed("version0", Bytes(v0));
  head(bare, 1);
  bare.putInt(0).putStr(u"");
  Seed("no-bones", Bytes(bare));
  head(bones, 1);
  const char names[] = "Body\0Spine\0Head";
  bones.putInt(3).putInt(Int(sizeof(names)));
  const Byte parents[3] = {255, 0, 1};
  // Where each name starts in the table: Body and its zero take 5 bytes and Spine with its zero 6,
  // so Head is at 11. sizeof counts the last zero too, which makes the table 16 bytes long.
  const Int  offsets[3] = {0, 5, 11};
  for (Int i = 0; i < 3; i++) bones.putByte(parents[i]).putInt(offsets[i]);
  bones.put(names, Int(sizeof(names)));
  bones.putStr(u"");
  Seed("bones", Bytes(bones));
}

// Soft-body mesh files from the engine's own meshes: a box of one level, a
// box with a second level and a part without texture coordinates, and an
// empty mesh. The skins' buffers live on a device of the stand-in.
void SoftBodySeeds() {
  Target = "soft_body_file";
  MVFuzz::MakeStandInDevice();
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  {
    MeshBase box, side;
    box.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)), VTX_NRM | VTX_TEX0, 2);
    side.create(Box(Vec(2, 0, 0), Vec(2.5f, 0.5f, 0.5f)), VTX_NRM, 2);
    Mesh one, two;
    one.add(box);
    two.add(box).add(side);
    MeshLod& far = two.newLod();
    far.dist2 = 100;
    far.parts.setNum(1);
    // A copy of the box, with ~0u so that no kind of its vertex data is left out by the mask.
    far.parts[0].base.create(box, ~0u);
    auto seed = [](const char* what, const SoftBodyMesh& m) {
      File f;
      f.writeMem();
      m.save(f);
      Seed(what, Bytes(f));
    };
    SoftBodyMesh m;
    // The same mesh is made again for each seed. create and del return the mesh itself, so these
    // three lines save it in turn, the last time with nothing in it.
    seed("cube", m.create(one, 0));
    seed("two-levels", m.create(two, 0));
    seed("empty", m.del());
  }
  Physics.del();
}

void JointSeeds() {
  Target = "joint_record";
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  {
    Actor moving, post;
    // Both are boxes of side 1 on the y axis, at 5 and 7, so the anchors at y = 6 below lie
    // halfway between them.
    moving.create(Box(1, 1, 1, Vec(0, 5, 0)));
    post.create(Box(1, 1, 1, Vec(0, 7, 0)), 0);
    const Flt    swing = 1.2566371f, twist = 0.5f;
    const Spring spring(250, 5);
    auto save = [&](const char* name, Joint& j) {
      File f;
      f.writeMem();
      // Sets the same breaking limits for each joint just before it is saved. The calls below
      // build j anew every time, so its state has to be written out before the next one is made.
      j.breakable(-1, 500).save(f);
      Seed(name, Bytes(f));
    };
    Joint j;
    save("none", j);
    save("fixed", j.create(moving, null));
    save("hinge", j.createHinge(moving, &post, Vec(0, 6, 0), Vec(1, 0, 0), -0.5f, 1, false));
    save("body-hinge", j.createBodyHinge(moving, post, Vec(0, 6, 0), Vec(1, 0, 0), -1, 1));
    save("spherical", j.createSpherical(moving, &post, Vec(0, 6, 0), Vec(1, 0, 0), &swing, &twist, true));
    // Null stands for what is absent: here the second body and both limits, swing and twist, which
    // the joint before it has.
    save("free-ball", j.createSpherical(moving, null, Vec(0, 6, 0), Vec(1, 0, 0), null, null, false));
    save("sliding", j.createSliding(moving, &post, Vec(0, 6, 0), Vec(0, 1, 0), -0.5f, 1.5f, false));
    save("distance", j.createDist(moving, &post, Vec(0, 0.5f, 0), Vec(0, -0.5f, 0), 0.5f, 1, null, false));
    save("spring", j.createDist(moving, null, Vec(0, 0, 0), Vec(0, 6, 0), 0, 0, &spring, true));
    Seed("version1", std::string("\1\1", 2) + std::string(8, '\0'));
  }
  Physics.del();
}

// --- character controllers ---------------------------------------------------------------------

// A controller of either kind made on the ground and walked five frames,
// crouching from the fourth.
template <class ControllerKind>
void WalkCrouching(ControllerKind& c) {
  // Radius 0.4 and height 1.8 with the centre at 0.9 stand the capsule exactly on y = 0. Both
  // callers have their ground there: a plane at 0, and a box one thick with its centre at -0.5.
  Vec anchor(0, 0, 0);
  c.createCapsule(0.4f, 1.8f, Vec(0, 0.9f, 0), &anchor);
  for (Int i = 0; i < 5; i++) {
    // Moves the controller; then the simulation runs one sixtieth of a second and is finished
    // before the next update. The frames i = 3 and 4 crouch, so the caller saves it while it is
    // crouched.
    c.update(Vec(1, 0, 0), i >= 3, 0);
    Physics.startSimulation(1.0f / 60);
    Physics.stopSimulation();
  }
}

template <class ControllerKind>
void SeedControllerSave(const std::string& what, ControllerKind& c) {
  File f;
  f.writeMem();
  c.save(f);
  Seed(what, Bytes(f));
}

// A record of version 1 and nothing else.
void SeedControllerVersion1() {
  File v;
  v.writeMem();
  v.cmpUIntV(1);
  Seed("version1", Bytes(v));
}

void ControllerSeeds() {
  Target = "controller_state";
  if (!Physics.createTry(CSS_FREEZE_XZ, false, u"physx/")) return;
  Actor ground;
  ground.create(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
  Controller c;
  WalkCrouching(c);
  // The state builds up: this is set for the first seed and still holds for the second, which adds
  // flying to it.
  c.airControl(true);
  SeedControllerSave("crouched", c);
  c.flying(true);
  SeedControllerSave("flying", c);
  SeedControllerVersion1();
  // The controller and the ground live in the function's outermost block, so they are deleted by
  // hand before the physics they belong to. Their destructors run only after Physics.del().
  c.del();
  ground.del();
  Physics.del();
}

void KControllerSeeds() {
  Target = "kcontroller_state";
  if (!Physics.createTry(CSS_FREEZE_XZ, false, u"physx/")) return;
  Actor ground;
  ground.create(Box(20, 1, 20, Vec(0, -0.5f, 0)));
  KController c;
  WalkCrouching(c);
  SeedControllerSave("crouched", c);
  // One more update without movement or crouching and with 4 as the last value, which makes it
  // jump. Flying is then set on top of that.
  c.update(Vec(0, 0, 0), false, 4);
  c.flying(true);
  SeedControllerSave("jumped-flying", c);
  SeedControllerVersion1();
  c.del();
  ground.del();
  Physics.del();
}

// --- ragdoll states ----------------------------------------------------------------------------

void RagdollSeeds() {
  Target = "ragdoll_state";
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  {
    Skeleton s = MVFuzz::RagdollRig();
    CSkeleton cs;
    // The skeleton stands 2 above the origin. Its pose is cleared and its matrices are worked out
    // before the ragdoll is made from it, as the ragdoll target does before its createTry.
    cs.create(&s, 1, Matrix(Vec(0, 2, 0)));
    cs.clear().updateMatrix(Matrix(Vec(0, 2, 0)));
    Ragdoll r;
    r.create(cs);
    r.fromSkel(cs, Vec(1, 0, 0), true);
    auto save = [&](const char* name, Bool bones) {
      File f;
      f.writeMem();
      // With `bones` false the records of the bones are left out and only the settings are saved.
      r.saveState(f, bones);
      Seed(name, Bytes(f));
    };
    save("moving", true);
    save("settings-only", false);
    r.active(false).group(5);
    save("parked", true);
    // Another ragdoll's records: one bone.
    File f;
    f.writeMem();
    r.saveState(f, true);
    std::string b = Bytes(f);
    Int one = 1;
    // The layout follows from the size that ragdoll_state.cpp checks: 1 + 15 + 1 = 17 bytes of
    // settings, a four-byte bone count, then 72 bytes for each of 3 bones. Bytes 0 to 16 are kept,
    // the count becomes 1, and the first record, from byte 21, follows: 93 bytes in all.
    Seed("one-record", b.substr(0, 17) + std::string(reinterpret_cast<const char*>(&one), 4) + b.substr(21, 72));
    // The same state with its first byte, the version, changed to 1 and everything behind it kept.
    Seed("version1", std::string("\1", 1) + b.substr(1));
  }
  Physics.del();
}

// --- editor terrain records ---------------------------------------------------------------------

// --- the world: area files, world states, objects' saved states -----------------------------------
// Names beginning with "ok" load in the targets' stand-in caches.
void GameWorldSeeds() {
  // In this mode a material can be named without a file for it. The old mode is kept and put back
  // at the end, because the cache is shared with the sections that follow.
  const UInt mode = _Materials.mode(CACHE_ALL_DUMMY);
  // Fixed ids, so that the seeds are the same at every run.
  auto fixedId = [](Byte b) {
    // Sixteen bytes counting up from b: fixedId(20) is 20 to 35.
    UID id;
    for (Int i = 0; i < 16; i++) id.b[i] = Byte(b + i);
    return id;
  };
  auto templ = [&fixedId](const char* type, const Vec& pos) {
    Game::AreaObj o;
    o.type(true, type);
    o.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    o.matrix = Matrix(pos);
    // The id is made from x, so templates that need different ids must stand at different whole x
    // values.
    o.id = fixedId(Byte(pos.x));
    return o;
  };
  Target = "area_file";
  Game::Area       area(VecI2(0, 0), null);
  Game::Area::Data d(area);
  File             f;
  f.writeMem();
  d.save(f);
  Seed("empty", Bytes(f));
  d.objs.New() = templ("OBJ_STATIC", Vec(1, 0, 1));
  d.constObjs.New() = templ("OBJ_THING", Vec(2, 0, 2));
  // Entry 0 is left without a material and only entry 1 gets one, so the file has an empty name in
  // its list as well.
  d.materials.setNum(2);
  d.materials[1].get(u"ok-ground.mtrl");
  d._height.createSoft(3, 3, 1, IMAGE_F32);
  d.materialMap.createSoft(3, 3, 1, IMAGE_I8);
  Game::Area::Data::EmbedObj& e = d.embedObjs.New();
  e.material.get(u"ok-rock.mtrl");
  e.matrix = Matrix(Vec(3, 0, 3));
  Game::Area::Data::GrassObj& g = d.grassObjs.New();
  g.material.get(u"ok-grass.mtrl");
  g.instances.setNum(2);
  d._path = new Game::AreaPath;
  d._path->create(4);
  d._path->build();
  f.reset();
  d.save(f);
  Seed("contents", Bytes(f));
  f.reset();
  {
    ChunkWriter cw(f);
    File*       c = cw.beginChunk(u"Object", 0); // the older form: bodies only
    templ("OBJ_STATIC", Vec(1, 0, 1)).saveData(*c);
    c = cw.beginChunk(u"Embed Object", 0);
    c->putInt(1);
    *c << MatrixIdentity;
    c->putStr(u"ok.mtrl").putStr(u"").putStr(u"");
    *c << Box(Vec(0, 0, 0), Vec(1, 1, 1));
    c = cw.beginChunk(u"Custom", 7);
    c->putInt(5);
    cw.endChunkList();
  }
  Seed("older-forms", Bytes(f));

  // The world build's re-reading of its game files: what its passes append
  // (a second "Mesh" and "Phys" among them), and the older forms. (No
  // "Water": water areas need the display's effects.)
  {
    const std::string older = Bytes(f);
    Target = "edit_build_area_reread";
    Seed("older-forms", older);
    Seed("empty", "");
    MeshGroup ground;
    Mesh&     m = ground.meshes.New();
    m.create(1);
    m.parts[0].base.create(Box(Vec(0, 0, 0), Vec(32, 1, 32)));
    m.setBox();
    ground.setBox();
    PhysBody body;
    body.parts.New().create(Box(Vec(4, 0, 4), Vec(6, 2, 6)), 0);
    // The first of two obstacles marked OBJ_PATH_BLOCK: this object stands at (8, 8) and the
    // embedded rock at (9, 9). The box given to SaveEmbedObjs spans 8 to 10 in x and z, so the
    // rock lies inside it.
    Game::AreaObj blocker = templ("OBJ_STATIC", Vec(8, 0, 8));
    blocker.phys(true, PhysBodyPtr().get(u"ok.phys")).path(true, Game::OBJ_PATH_BLOCK);
    Memc<Game::Area::Data::EmbedObj> embeds;
    Game::Area::Data::EmbedObj&      rock = embeds.New();
    rock.mesh.get(u"ok-rock.mesh");
    rock.phys.get(u"ok-rock.phys");
    rock.path = Game::OBJ_PATH_BLOCK;
    rock.matrix = Matrix(Vec(9, 0, 9));
    File g;
    g.writeMem();
    {
      ChunkWriter cw(g);
      ground.save(*cw.beginChunk(u"Mesh", 0));
      body.save(*cw.beginChunk(u"Phys", 0));
      blocker.save(*cw.beginChunk(u"Object", 1));
      blocker.save(*cw.beginChunk(u"Const Object", 1));
      Game::SaveEmbedObjs(*cw.beginChunk(u"Embed Object", 1), embeds, Box(Vec(8, -1, 8), Vec(10, 1, 10)));
      ground.save(*cw.beginChunk(u"Mesh", 0));
      body.save(*cw.beginChunk(u"Phys", 0));
      // One chunk that holds both, the mesh first and the body straight after it, in contrast to
      // the separate chunks before it.
      File* c = cw.beginChunk(u"Terrain", 0);
      ground.save(*c);
      body.save(*c);
      cw.endChunk();
    }
    Seed("built", Bytes(g));
  }

  // Saved objects: a static one, a kinematic one and a plain one.
  Game::ObjMemx<Game::Static>    statics;
  Game::ObjMemx<Game::Kinematic> kinematics;
  Game::AreaObj                  st = templ("OBJ_STATIC", Vec(5, 0, 5));
  st.material(true, MaterialPtr().get(u"ok.mtrl"));
  Game::Static& s = statics.New();
  // create comes first and the fixed id after it, so an id given during create does not reach the
  // seed.
  s.create(st);
  s._setId(fixedId(20));
  Game::Kinematic& k = kinematics.New();
  k.create(st);
  k._setId(fixedId(40));
  k.kinematicMoveTo(Vec(6, 1, 6));
  auto objBytes = [](Game::Obj& o) {
    File b;
    b.writeMem();
    o.save(b);
    return Bytes(b);
  };
  File thing; // the plain object: the base's block, Int value, Vec position
  thing.writeMem();
  const UID id = fixedId(60);
  thing.cmpUIntV(0);
  thing << id;
  thing.putInt(3);
  thing << Vec(7, 0, 7);
  const std::string thingBytes = Bytes(thing), staticBytes = objBytes(s), kinematicBytes = objBytes(k);
  Target = "obj_state";
  Seed("thing", std::string(1, '\0') + thingBytes);
  Seed("static", std::string(1, '\1') + staticBytes);
  Seed("kinematic", std::string(1, '\2') + kinematicBytes);

  // World states: after the chosen form byte, records of area (0, 0) with
  // its saved objects and of a visited empty area, the end mark, and data
  // of the caller.
  Target = "world_state";
  File saved;
  saved.writeMem(1024);
  {
    // Each object of the area is a chunk named by its type. It holds the same bytes that the
    // obj_state seeds have behind their class byte.
    ChunkWriter cw(saved);
    cw.beginChunk(u"OBJ_STATIC", 0)->put(staticBytes.data(), Int(staticBytes.size()));
    cw.beginChunk(u"OBJ_KINEMATIC", 0)->put(kinematicBytes.data(), Int(kinematicBytes.size()));
    cw.beginChunk(u"OBJ_THING", 0)->put(thingBytes.data(), Int(thingBytes.size()));
    cw.endChunk();
  }
  const std::string savedBytes = Bytes(saved);
  File w;
  w.writeMem();
  // A record is the area's two coordinates, a visited mark, the size of the saved objects and
  // those bytes. The area (1, -1) two lines below is visited too, but has size 0 and so no bytes.
  w.putInt(0).putInt(0).putByte(1).putUInt(UInt(savedBytes.size()));
  w.put(savedBytes.data(), Int(savedBytes.size()));
  w.putInt(1).putInt(-1).putByte(1).putUInt(0);
  // The smallest Int in both coordinates ends the list, so no real area may have that place. The
  // 42 behind it belongs to the caller, and a loader that reads past the mark would swallow it.
  w.putInt(Int(0x80000000u)).putInt(Int(0x80000000u));
  w.putInt(42);
  Seed("records", std::string(1, '\1') + Bytes(w));
  File empty;
  empty.writeMem();
  empty.putInt(Int(0x80000000u)).putInt(Int(0x80000000u));
  Seed("no-records", std::string(1, '\1') + Bytes(empty));
  File whole;
  whole.writeMem();
  // The whole form, chosen by byte 0, has a version and the world's name before the records. Here
  // the end mark follows at once, so there are no records.
  whole.cmpUIntV(0).putStr(u"NoSuchWorld");
  whole.putInt(Int(0x80000000u)).putInt(Int(0x80000000u));
  Seed("other-world", std::string(1, '\0') + Bytes(whole));
  _Materials.mode(mode);
}

void TerrainSeeds() {
  UInt mode = _Materials.mode(CACHE_ALL_DUMMY); // named materials without files
  MaterialPtr grass, rock;
  grass.get(u"Mtrl/grass.mtrl");
  rock.get(u"Mtrl/rock.mtrl");
  Target = "edit_heightmap_record";
  File f;
  f.writeMem();
  Edit::Heightmap h;
  h.create(3, 0.5f, MaterialPtr(), false, null, null, null, null, null, null, null, null);
  h.save(f);
  Seed("flat3", Bytes(f));
  // The same map is made again at size 5 and with a material, so the edits below do not build on
  // the flat one.
  h.create(5, 0.25f, grass, false, null, null, null, null, null, null, null, null);
  h.height(2, 2, 1.5f);
  h.color(1, 3, Color(200, 100, 50, 255));
  // The weights add up to 1: 0.6 of grass, 0.4 of rock and 0 of the empty third material.
  h.setMaterial(2, 2, grass, 0.6f, rock, 0.4f, MaterialPtr(), 0);
  f.reset();
  h.save(f);
  Seed("two-materials5", Bytes(f));

  Target = "edit_palette_records";
  Edit::MaterialPalette p;
  // Called for its effect and not for the number: asking for a material's index puts it in the
  // palette.
  p.getMaterialIndex(grass);
  p.getMaterialIndex(rock);
  f.reset();
  f.putByte(0);
  p.save(f);
  Seed("full", Bytes(f));
  Memc<Str> names;
  p.names(names);
  StrLibrary lib(names, false);
  f.reset();
  f.putByte(1);
  // The library goes into the file before the palette, because a reader needs it to turn the
  // compact form back into names. The empty library of the next seed has no names to point at, so
  // there they are written out in place.
  lib.save(f);
  p.compress(f, lib);
  Seed("compact", Bytes(f));
  StrLibrary empty(Memc<Str>(), false);
  f.reset();
  f.putByte(1);
  empty.save(f);
  p.compress(f, empty);
  Seed("compact-inline", Bytes(f));

  Target = "edit_blocks_records";
  Edit::Blocks b;
  b.create(3);
  b.set(0, -2, 0, grass);
  // The second number is -2 for this block and the one before it and 70 for the next, so the
  // blocks do not lie in one compact range.
  b.set(1, -2, 2, rock);
  b.set(2, 70, 1, grass);
  f.reset();
  f.putByte(0);
  b.save(f, false);
  Seed("full", Bytes(f));
  Memc<Str> block_names;
  b.palette.names(block_names);
  StrLibrary block_lib(block_names, false);
  f.reset();
  f.putByte(1);
  block_lib.save(f);
  b.compress(f, block_lib);
  Seed("compact", Bytes(f));
  _Materials.mode(mode);
}

// --- the engine's object classes: their saved states --------------------------------------------
// The first byte chooses the class as the target reads it.
void ObjClassesSeeds() {
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  // As in ObjParamsSeeds, the names that begin with ok are loaded through these functions for as
  // long as the section runs. This one also needs animations and destructible meshes.
  ResourceLoader<Mesh> = MVFuzz::ObjMesh;
  ResourceLoader<PhysBody> = MVFuzz::ObjBody;
  ResourceLoader<Material> = MVFuzz::ObjMaterial;
  ResourceLoader<Skeleton> = MVFuzz::ObjSkeleton;
  ResourceLoader<Animation> = MVFuzz::ClassesAnimation;
  ResourceLoader<DestructMesh> = MVFuzz::ClassesDestruct;
  Target = "world_obj_classes";
  // Gives the object a fixed id just before it is saved and puts the class byte in front. It can
  // be called again for a later state of the same object, as for the door, and then has to be
  // given the same id.
  auto state = [](Byte cls, Game::Obj& o, Byte id) {
    UID u;
    for (Int i = 0; i < 16; i++) u.b[i] = Byte(id + i);
    o._setId(u);
    File f;
    f.writeMem();
    o.save(f);
    return std::string(1, char(cls)) + Bytes(f);
  };
  auto templ = [](const Vec& pos, Flt scale) {
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.matrix = Matrix(scale, pos);
    p.matrix.pos = pos;
    return p;
  };
  auto param = [](Game::ObjParams& p, CChar* name, PARAM_TYPE type) -> Param& {
    Param& r = p.params.New();
    r.name = name;
    r.type = type;
    return r;
  };
  {
    MeshPtr skinned;
    // The skeleton is attached to the mesh before the object is made, as create is given only the
    // template that refers to the mesh.
    skinned.require(u"ok.skinned.mesh");
    skinned->skeleton(Skeletons.require(u"ok.skel"));
    Game::ObjParams p = templ(Vec(1, 2, 3), 2);
    p.mesh(true, skinned);
    p.phys(true, PhysBodyPtr().require(u"ok.phys"));
    param(p, u"animation", PARAM_STR).text = u"ok.anim";
    p.sortParams();
    Game::ObjMemx<Game::Animatable> objs;
    Game::Animatable&               a = objs.New();
    a.create(p);
    Seed("animatable", state(0, a, 10));
  }
  {
    Game::ObjMemx<Game::ObjParticles> objs;
    Game::ObjParticles&               o = objs.New();
    o.particles().create(ImagePtr(), Color(200, 100, 50, 255), 8, 0.5f, 2).source(Shape(Ball(1, Vec(0, 1, 0))));
    o.particles().vel_constant.set(0, 1, 0);
    Seed("particles", state(1, o, 20));
  }
  {
    Game::ObjParams p = templ(Vec(4, 5, 6), 8);
    // One template serves both lights: the point light and the cone are made from the same
    // parameters, so their seeds differ by class only.
    param(p, u"volumetric", PARAM_FLT).value.f = 0.3f;
    param(p, u"color", PARAM_VEC).value.v = Vec(1, 0.5f, 0.25f);
    param(p, u"angle", PARAM_FLT).value.f = 0.7f;
    p.sortParams();
    Game::ObjMemx<Game::ObjLightPoint> points;
    Game::ObjMemx<Game::ObjLightCone>  cones;
    Game::ObjLightPoint&               l = points.New();
    l.create(p);
    Seed("light-point", state(2, l, 30));
    Game::ObjLightCone& c = cones.New();
    c.create(p);
    Seed("light-cone", state(3, c, 40));
  }
  {
    Game::ObjParams p = templ(Vec(0, 4, 0), 0.5f);
    p.mesh(true, MeshPtr().require(u"ok.mesh"));
    p.phys(true, PhysBodyPtr().require(u"ok.phys"));
    Game::ObjMemx<Game::Item> items;
    Game::Item&               i = items.New();
    i.create(p);
    i.actor().vel(Vec(0, -1, 0));
    Seed("item", state(4, i, 50));
    // The game's item: a pocket item made from its template, then carried
    // (in the inventory), then combined into another with its texts.
    Target = "vedrin_item_state";
    {
      // A copy, so that weight and combineTo do not get into `p`, which the door further down is
      // made from.
      Game::ObjParams t = p;
      Param&          w = t.params.New();
      w.name = u"weight";
      w.type = PARAM_INT;
      w.value.i = 1;
      Param& c = t.params.New();
      c.name = u"combineTo";
      c.type = PARAM_STR;
      c.text = u"lock";
      t.sortParams();
      Game::ObjMemx<ItemObject> gameItems;
      ItemObject&               g = gameItems.New();
      g.create(t);
      // Puts no class byte in front, unlike `state` above, and leaves the id alone: this target
      // takes the bare record of one class.
      auto gameState = [&g] {
        File f;
        f.writeMem();
        g.save(f);
        return Bytes(f);
      };
      Seed("pocket", gameState());
      g.inInventory = true;
      Seed("carried", gameState());
      g.combined = false;
      g.name = u"open lock";
      g.description = u"An open lock";
      g.descriptionNumber = 7;
      g.combineDescNumber = 8;
      Seed("combined", gameState());
    }
    Target = "world_obj_classes";
    Game::ObjMemx<Game::Door> doors;
    Game::Door&               d = doors.New();
    d.create(p);
    Seed("door-closed", state(5, d, 60));
    // Opening, one step of a sixtieth of a second and one update catch the door on its way, so
    // this state differs from the closed one in more than a flag.
    d.open();
    Physics.startSimulation(1.0f / 60);
    Physics.stopSimulation();
    d.update();
    Seed("door-swinging", state(5, d, 60));
  }
  {
    Game::ObjParams p = templ(Vec(2, 1, 2), 1);
    p.mesh(true, MeshPtr().require(u"ok.mesh"));
    p.phys(true, PhysBodyPtr().require(u"ok.phys"));
    param(p, u"destruct", PARAM_STR).text = u"ok.dstr";
    p.sortParams();
    Game::ObjMemx<Game::Destructible> objs;
    Game::Destructible&               d = objs.New();
    d.create(p);
    Seed("destructible-breakable", state(6, d, 70));
    d.toStatic();
    Seed("destructible-static", state(6, d, 70));
    // A piece: the class registered, so that it splits (the world makes no
    // other pieces here); its joints to the world and to an absent partner.
    Game::World.init(Game::WORLD_STREAM, 0);
    Game::World.setObjType(objs, 1);
    // Back from the static state saved above. Actor 2 is then woken and pushed along z, so that
    // the update finds it moving and splits it off.
    d.toBreakable();
    d.actor(2).sleep(false);
    d.actor(2).vel(Vec(0, 0, 1));
    d.update();
    Seed("destructible-piece", state(6, d, 70));
    // Starts the world afresh while `objs` still lives, so that the registration made above does
    // not outlast the container.
    Game::World.init(Game::WORLD_STREAM, 0);
  }
  // The caches are emptied before their loaders are taken away. The objects that used them went
  // out of scope with the blocks above.
  Animations.del();
  DestructMeshes.del();
  ResourceLoader<Mesh> = null;
  ResourceLoader<PhysBody> = null;
  ResourceLoader<Material> = null;
  ResourceLoader<Skeleton> = null;
  ResourceLoader<Animation> = null;
  ResourceLoader<DestructMesh> = null;
  Physics.del();
}

// --- the character block ------------------------------------------------------------------------
// Saved characters: idle, walking a direction while dodging, in a ragdoll
// reaction, and walking to a target (searched again when loaded).
void ChrSeeds() {
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  ResourceLoader<Mesh> = MVFuzz::ObjMesh;
  ResourceLoader<Material> = MVFuzz::ObjMaterial;
  ResourceLoader<Skeleton> = MVFuzz::ChrSkeleton;
  Target = "chr_state";
  {
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.matrix = Matrix(1, Vec(3, 0, 4));
    p.mesh(true, MeshPtr().require(u"ok.chr.mesh"));
    p.material(true, MaterialPtr().require(u"ok.mtrl"));
    Game::ObjMemx<Game::Chr> chrs;
    Game::Chr&               c = chrs.New();
    c.create(p);
    UID u;
    for (Int i = 0; i < 16; i++) u.b[i] = Byte(90 + i);
    c._setId(u);
    c.anim.timeOffset = 0.5f;
    c.update(); // a posed skeleton, which the ragdoll takes its pose from
    // Saves c as it is at the moment of the call. The four seeds come from one character, so what
    // one of them sets has to be undone by hand before the next is prepared.
    auto state = [&c] {
      File f;
      f.writeMem();
      c.save(f);
      return Bytes(f);
    };
    Seed("idle", state());
    c.actionMoveDir(Vec(1, 0, 0));
    c.dodging = -1;
    c.dodgeStep = 0.75f;
    Seed("walking-dodging", state());
    // Ends the walk of the seed before, and the next line its dodge, so that the ragdoll reaction
    // is all that is going on.
    c.actionBreak();
    c.dodging = 0;
    c.ragdollBlend();
    c.ragdollTime = 0.1f;
    Seed("reacting", state());
    c.ragdollMode = Game::RAGDOLL_NONE;
    // The action and its target are set directly and not through a call that would search a path,
    // so the state has a goal and nothing found for it yet.
    c.action = Game::ACTION_MOVE_TO;
    c.moveTarget = Vec(10, 0, 4);
    Seed("walking-to", state());
  }
  // The player's block: the character's, then the position and two flags.
  Target = "vedrin_player_block";
  {
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.matrix = Matrix(1, Vec(8.5f, 0.05f, 10.8f));
    p.mesh(true, MeshPtr().require(u"ok.chr.mesh"));
    Game::ObjMemx<Player> players;
    Player&               pl = players.New();
    // Set before the player is made, so that the animations it asks for come from here. The
    // character above went without this loader.
    ResourceLoader<Animation> = MVFuzz::PlayerAnimation;
    pl.create(p);
    auto state = [&pl] {
      File f;
      f.writeMem();
      pl.save(f);
      return Bytes(f);
    };
    Seed("new-game", state());
    pl.dayStartDone = pl.savedFlag = true;
    pl.actionMoveDir(Vec(0, 0, -1));
    Seed("walking-day-started", state());
  }
  Animations.del();
  ResourceLoader<Animation> = null;
  Skeletons.del();
  ResourceLoader<Mesh> = null;
  ResourceLoader<Material> = null;
  ResourceLoader<Skeleton> = null;
  Physics.del();
}

// --- environment files ------------------------------------------------------------------------------
// Written by the environment options window (on a GUI without a display):
// the defaults, and every switch flipped with both tabs moved and rows of
// each kind changed.
void EnvironmentSeeds() {
  Target = "edit_environment_txt";
  Gui.createSkin();
  Edit::EnvironmentOptions o;
  o.create();
  const fs::path file = Scratch / "seed.environment.txt";
  o.saveTxt(Name(file));
  Seed("default", FileBytes(file));
  // Turns each switch to the opposite of its default, so the two seeds differ for every panel.
  for (Int i = 0; i < Edit::EnvironmentOptions::PANELS; i++) o.use[i].set(!o.use[i]());
  o.sun.tabs.set(0, true);
  o.sky.tabs.set(1, true);
  // Values are set as text. Among these rows are single numbers, four numbers in one row, a pair
  // with a negative part, a file name and a check box, so different ways of writing a row are
  // covered.
  o.hdr.props[1].set(Str(u"1.25"), true);
  o.bloom.props[6].set(Str(u"3"), true);
  o.ambient.props[5].set(Str(u"0.1,0.2,0.3,1"), true);
  o.cloud.props[6].set(Str(u"0.5,-0.25"), true);
  o.sky.skybox[0].set(Str(u"Sky/day.gfx"), true);
  o.ocean.props[1].checkbox.set(false, true);
  o.saveTxt(Name(file));
  Seed("changed", FileBytes(file));
  Gui.del();
}

// --- object brush presets -------------------------------------------------------------------------
void ObjBrushPresetSeeds() {
  Target = "edit_obj_brush_preset";
  Edit::ObjBrushPreset p;
  p.radius = u"0.5";
  for (CChar* n : {u"obj/tree.obj", u"obj/Rock.obj", u"obj/bush small.obj"}) p.names.New() = n;
  // In step with `names` below. The order is this table's own, so e may not be used as the
  // encoding's number the way TextSeeds does.
  const ENCODING encodings[] = {UTF_16, UTF_8, ANSI};
  const char*    names[] = {"utf16", "utf8", "ansi"};
  for (Int e = 0; e < 3; e++) {
    FileText f;
    f.writeMem(encodings[e]);
    p.write(f);
    Seed(names[e], Bytes(f.file));
  }
  // Written by hand: an unknown name, a known one in small letters with no number behind its sign,
  // a quoted value, a line without a sign, and a quote that is never closed.
  Seed("odd-lines", "Unknown = 3\r\ncollisionradius = abc\r\nobj = \"obj/a.obj\"\r\nno equals\r\nOBJ = \"unclosed\r\n");
}

// --- the editor shell's hand-off block and protected values ------------------------------------------
// The block the sending side makes for a path, in both string codings, and
// a value sealed by the per-user protection (under the seed run's own key:
// the fuzz run opens it only as far as the format goes).
void EditorShellSeeds() {
  Target = "edit_open_file_block";
  // The block is copied by its length and not as text, because it may hold zero bytes.
  auto block = [](const Str& path) {
    const Memc<Byte> b = Edit::OpenFileBlock(path);
    return std::string(reinterpret_cast<const char*>(b.data()), size_t(b.elms()));
  };
  Seed("mtrl", block(u"Data/Mtrl/stone.mtrl"));
  Seed("world-wide", block(u"Data/World/\u0141\u0105ka.world"));
  Target = "edit_protected_value";
  // The protection's key is kept in Scratch and goes with it at the end, so the run does not touch
  // a key of the user's.
  Platform::Win32::Harness::SetProtectKeyFolder((Scratch / "keys").string());
  const std::string plain = "s3cret";
  // The structure wants a pointer to changeable bytes even for input. CryptProtectData only reads
  // them, so the cast does not lead to a write into `plain`.
  Platform::Win32::DATA_BLOB in{Platform::Win32::DWORD(plain.size()),
                                reinterpret_cast<Platform::Win32::BYTE*>(const_cast<char*>(plain.data()))},
      out{0, nullptr};
  if (Platform::Win32::CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out)) {
    Seed("sealed", std::string(reinterpret_cast<const char*>(out.pbData), out.cbData));
    // The output was allocated by the call and is the caller's to free, with LocalFree. Seed has
    // copied it into a string by now.
    Platform::Win32::LocalFree(out.pbData);
  }
  Seed("plain", plain);
}

// The GUI editor's objects file as the editor saves it: a window holding a
// button and a region with a text line, a Tabs with a check box in its
// second tab, and a viewport on the desktop.
void EditGuiObjectsSeeds() {
  Target = "edit_gui_objects_file";
  Edit::GuiObjs2 objs;
  GuiObj* w = objs.New(GO_WINDOW);
  GuiObj* b = objs.New(GO_BUTTON);
  GuiObj* r = objs.New(GO_REGION);
  GuiObj* l = objs.New(GO_TEXTLINE);
  GuiObj* t = objs.New(GO_TABS);
  GuiObj* c = objs.New(GO_CHECKBOX);
  objs.New(GO_VIEWPORT);
  objs.named(w)->setName(u"Main");
  objs.named(b)->setName(u"Ok");
  *w += *b;
  *w += *r;
  *r += *l;
  // The check box goes to the page of tab 1, the second one as tabs count from 0, and not to the
  // Tabs itself.
  t->asTabs().tab(1).page.add(*c, t->asTabs().tab(1));
  File f;
  f.writeMem();
  objs.save(f);
  Seed("editor", Bytes(f));
  objs.del();
  File empty;
  empty.writeMem();
  objs.save(empty);
  Seed("empty", Bytes(empty));
}

// A code editor project: an application with headers and libraries, nested
// folders, files inside and outside the project folder.
void CodeProjectSeeds() {
  Target = "edit_code_project_file";
  Memx<Edit::Item> items;
  Edit::Item&      app = items.New().setApp(u"Game");
  app.headers = u"a.h|b.h", app.libraries = u"x.a", app.active = true, app.opened = true;
  Edit::Item& src = app.children.New().setFolder(u"src", false);
  src.children.New().setFile(u"/project/src/main.mv", false);
  src.children.New().setFolder(u"deep", false).children.New().setFile(u"/elsewhere/tool.mv", false);
  items.New().setLib(u"Shared", false).children.New().setFile(u"/project/shared.mv", false);
  FileText f;
  f.writeMem(UTF_16);
  // The project folder is given so that the files below it can be told from tool.mv, which lies
  // elsewhere.
  Edit::WriteProjectText(f, items, u"/project");
  Seed("project", Bytes(f.file));
}

// --- the game's files --------------------------------------------------------------------------

std::string Utf16Text(const std::vector<const char16_t*>& lines) {
  FileText f;
  f.writeMem(UTF_16);
  for (const char16_t* l : lines) f.putLine(l);
  return Bytes(f.file);
}

void VedrinSeeds() {
  Target = "vedrin_subtitles";
  XmlData  d;
  // The path of a spreadsheet saved as XML: Workbook, Worksheet and Table, and then Row, Cell and
  // Data for each value below.
  XmlNode& table = d.getNode(u"Workbook").getNode(u"Worksheet").getNode(u"Table");
  // The last two rows have the same name and number and different texts, so a reader has to settle
  // which of them counts.
  const char16_t* rows[][3] = {{u"Name", u"Number", u"Text"},     {u"Mary", u"1", u"Hello<br>there_you"},
                               {u"Mary", u"2", u"Bye"},           {u"MaryCut", u"1", u"In a cut"},
                               {u"GAMETEXT", u"7", u"Two words"}, {u"GAMETEXT", u"7", u"Later row"}};
  for (auto& r : rows) {
    XmlNode& row = table.nodes.New().set(u"Row");
    // Five cells a row, with the text in the fourth: name, number, a note, the text and a dash.
    // The heading row goes through the same loop and so has the same shape.
    for (const char16_t* cell : {r[0], r[1], u"note", r[2], u"-"}) {
      XmlNode& data = row.nodes.New().set(u"Cell").nodes.New().set(u"Data");
      data.getParam(u"ss:Type").value = u"String";
      data.data.New() = cell;
    }
  }
  for (Int e : {UTF_8, UTF_16}) {
    FileText f;
    f.writeMem(ENCODING(e));
    d.save(f, false);
    Seed(e == UTF_8 ? "sheet-utf8" : "sheet-utf16", Bytes(f.file));
  }

  Target = "vedrin_lang_files";
  Seed("lang-ini", Utf16Text({u"[Language]", u"lang= de", u"hide= 0"}));
  Seed("voices", Utf16Text({u"Mary_1 = \"vo_mary_1.wav\"", u"GeneCut_12 = \"cut.wav\"", u"Bad = unquoted"}));
  Seed("keycodes", Utf16Text({u"Space = \"Leertaste\"", u"Esc=\"Escape\"", u"Tab = \"open"}));

  Target = "vedrin_settings_files";
  // Both files come from one settings object, in which only the resolution is changed from what
  // the constructor gives.
  GameSettings s;
  s.resolution.set(1920, 1080);
  fs::path config = Scratch / "config.txt", input = Scratch / "input.txt";
  s.saveConfig(Name(config));
  s.saveInput(Name(input));
  Seed("config", FileBytes(config));
  Seed("input", FileBytes(input));

  Target = "vedrin_version_files";
  {
    FileText entries;
    entries.writeMem(UTF_8);
    for (const char16_t* l : {u"10", u"", u"dir", u"1234", u"https://example.invalid/repo/trunk"}) entries.putLine(l);
    Seed("entries", Bytes(entries.file));
    const fs::path version = Scratch / "version.txt";
    WriteVersionFile(Name(version), u"0.42");
    Seed("version", FileBytes(version));
    Seed("blocks", Utf16Text({u"{ Version = \"7\" }", u"Other = \"1\"", u"vERSION = \"0.5\""}));
  }

  Target = "vedrin_score_file";
  {
    // The generator's form: one Int through the engine's writer.
    File best;
    best.writeMem();
    best.putInt(50);
    Seed("best", Bytes(best));
    // The Int takes 4 bytes: this seed has 3 of them, and the next has 6 bytes, two more than the
    // reader needs.
    Seed("short", Bytes(best).substr(0, 3));
    Seed("trailing", Bytes(best) + "xy");
  }

  Target = "vedrin_save_game";
  SavedGame g;
  g.cam.setFromAt(Vec(1, 2, 3), Vec(0, 0, 0));
  g.time.day = 1, g.time.hour = 21, g.time.minute = 15, g.time.dayNight = 1;
  // The same time in its other forms, which must agree with 21:15 above: 21 * 60 + 15 = 1275
  // minutes, 1275 * 60 = 76500 seconds, and 21.25 hours.
  g.time.secondsOfDay = (21 * 60 + 15) * 60, g.time.minutesOfDay = 21 * 60 + 15, g.time.hoursOfDay = 21.25f;
  g.journal.history = {{12, 3}, {40, 56}};
  g.journal.tipText = u"Look under the mat";
  g.journal.profileLevel[2] = 2, g.journal.profileProgress[2] = 0.5f, g.journal.choreState[3] = 2;
  g.world = u"World/World.world";
  for (int with_states = 0; with_states < 2; with_states++) {
    File f;
    f.writeMem();
    g.write(f);
    Seed(with_states ? "two-worlds" : "no-world", Bytes(f));
    // Set at the end of the first pass, so only the second seed has the states of two worlds. The
    // first state starts with a zero byte, hence its length of 7; the second state is empty.
    g.states = {{u"World/World.world", std::string("\0\x08house", 7)}, {u"World/\u0160hed.world", ""}};
  }

  Target = "vedrin_journal_record";
  // The journal is the one filled for the saved game above. After the first pass its history is
  // cleared and its tip replaced, so the saved game has to be written before this.
  for (int pass = 0; pass < 2; pass++) {
    File f;
    f.writeMem();
    g.journal.save(f);
    Seed(pass ? "plain" : "history", Bytes(f));
    g.journal.history.clear();
    g.journal.tipText = u"\u0160";
  }
}

// The game's object records: a byte naming the class, then the object's own
// save - a character (with a script, and one whose name has none), doors
// (plain, and a locked one-way night door with a key), the world clock and
// debris pieces (with a body and without).
void VedrinObjRecordSeeds() {
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) return;
  ResourceLoader<Mesh> = MVFuzz::ObjMesh;
  ResourceLoader<PhysBody> = MVFuzz::ObjBody;
  ResourceLoader<Material> = MVFuzz::ObjMaterial;
  ResourceLoader<Skeleton> = MVFuzz::ChrSkeleton;
  Target = "vedrin_obj_records";
  // The byte in front tells the target which class the record belongs to. It is the first argument
  // of each call below, and the two sides have to use the same numbers.
  auto record = [](Byte kind, Game::Obj& o) {
    File f;
    f.writeMem();
    f.putByte(kind);
    o.save(f);
    return Bytes(f);
  };
  // Adds a parameter at the end and leaves the list unsorted, as does `flag` below. So sortParams
  // has to follow the last addition, before an object is made from the template.
  auto text = [](Game::ObjParams& p, const char16_t* name, const char16_t* value) {
    Param& r = p.params.New();
    r.name = name;
    r.type = PARAM_STR;
    r.text = value;
  };
  auto flag = [](Game::ObjParams& p, const char16_t* name, Int value) {
    Param& r = p.params.New();
    r.name = name;
    r.type = PARAM_INT;
    r.value.i = value;
  };
  // A template at `at`, scaled by `scale`, with the named mesh and body.
  auto placed = [](const Vec& at, const char16_t* mesh = u"ok.door.mesh", const char16_t* body = u"ok.door.phys",
                   Flt scale = 1) {
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    // The scale goes into the matrix here, which is how the lights below get their size. A null
    // mesh or body is left out of the template, so that the object is made without it.
    p.matrix = Matrix(scale, at);
    if (mesh) p.mesh(true, MeshPtr().require(mesh));
    if (body) p.phys(true, PhysBodyPtr().require(body));
    return p;
  };
  {
    Game::ObjMemx<EnemyManager> chrs;
    const struct {
      const char16_t* name;
      const char*     seed;
    } chrRows[] = {{u"Maid01", "character-maid01"}, {u"Stranger", "character-no-script"},
                   {u"Butcher", "character-butcher"}, {u"Janitor", "character-janitor"},
                   {u"Tom", "character-tom"}, {u"Maid02", "character-maid02"},
                   {u"Guest01", "character-guest01"}, {u"Tutor", "character-tutor"},
                   {u"Maid03", "character-maid03"}, {u"Driver", "character-driver"},
                   {u"Police02", "character-police02"},
                   {u"Mother", "character-mother"},
                   {u"Mechanic", "character-mechanic"},
                   {u"Police01", "character-police01"},
                   {u"Priest02", "character-priest02"},
                   {u"PriestExtra", "character-priest-extra"},
                   // Wayne: the record ends with the parameter block (no bytes of his own).
                   {u"sguest", "character-guest02"},
                   // Charles saves nothing of his own: his record ends with the block.
                   {u"Father", "character-father"}};
    for (const auto& row : chrRows) {
      // The rows share the place, the mesh and the other parameters; the name alone decides which
      // script the character gets, if there is one for it.
      Game::ObjParams p = placed(Vec(3, 0, 4), u"ok.chr.mesh", nullptr);
      text(p, u"name", row.name);
      text(p, u"action1", u"Anim/ok/sweep.anim");
      flag(p, u"mc", 1);
      p.sortParams();
      EnemyManager& c = chrs.New();
      // Gives the character its script, which the casts below then look at. A cast gives null when
      // the script is of another class or there is none, so each of those lines changes only the
      // characters with its own script.
      c.create(p);
      // Jovita's record ends with her routine (the food service's 2).
      if (Maid02* m = dynamic_cast<Maid02*>(c.script)) m->routine = Maid02::FOOD_SERVICE;
      // James's ends with his (waiting at his place, 5).
      if (Tutor* t = dynamic_cast<Tutor*>(c.script)) t->routine = Tutor::AT_PLACE;
      // Susan's ends with her flashlight's 16-byte id (a fixed one, so
      // that the seed is the same each run).
      if (Maid03* m = dynamic_cast<Maid03*>(c.script)) m->flashlight.id.l[0] = 0x5355534111, m->flashlight.id.l[1] = 0x4e10;
      // Michael's with his (at the car, which setup keeps).
      if (Driver* d = dynamic_cast<Driver*>(c.script)) d->routine = Driver::AT_CAR;
      // Terrence's with his (the tearoom's confrontation, 3).
      if (Police02* d = dynamic_cast<Police02*>(c.script)) d->routine = Police02::CONFRONT;
      // Nancy's with her 13 bytes (the trash can open, three toys, seven clothes).
      if (Mother* m = dynamic_cast<Mother*>(c.script))
        m->choreStep = Mother::TRASH, m->toysCount = 3, m->clothesCount = 7, m->toothbrushOpen = true;
      // Will's with his one byte (the cage closed).
      if (Mechanic* m = dynamic_cast<Mechanic*>(c.script)) m->cageClosed = 1;
      // McGuffin's with his routine and the garage walk's autosave byte.
      if (Police01* m = dynamic_cast<Police01*>(c.script)) m->routine = Police01::TO_GARAGE, m->autosaveDone = true;
      Seed(row.seed, record(0, c));
    }
  }
  {
    Game::ObjMemx<DoorsObject> doors;
    Game::ObjParams            p = placed(Vec(0, 1, 0));
    DoorsObject& plain = doors.New();
    // The plain door is made before the flags are added to the same template, so it has none of
    // them. The locked door further down gets the template with all five additions.
    plain.create(p);
    Seed("door-plain", record(1, plain));
    flag(p, u"locked", 1);
    flag(p, u"oneway", -1);
    flag(p, u"nightClosed", 1);
    flag(p, u"key", 3);
    text(p, u"name", u"fridge");
    p.sortParams();
    DoorsObject& locked = doors.New();
    locked.create(p);
    Seed("door-locked", record(1, locked));
  }
  {
    Game::ObjMemx<StaticObject> statics;
    Game::ObjParams             p = placed(Vec(2, 0, 2));
    text(p, u"name", u"Chair01");
    flag(p, u"chair", 1);
    text(p, u"chairAnim", u"Anim/ok/sit.anim");
    flag(p, u"crime", 3);
    flag(p, u"lightMesh", 1);
    text(p, u"door01", u"fridge");
    p.sortParams();
    StaticObject& s = statics.New();
    s.create(p);
    // Set by hand after create, so that the saved state differs from what the template alone would
    // give.
    s.crimeShown = true;
    Seed("static-chair-crime", record(4, s));
  }
  {
    Game::ObjMemx<RoomObject> rooms;
    Game::ObjParams           p = placed(Vec(2, 1, 2), nullptr);
    flag(p, u"roomid", 4);
    text(p, u"visible", u"1:2:1");
    p.sortParams();
    RoomObject& r = rooms.New();
    r.create(p);
    Seed("room-neighbours", record(5, r));
  }
  {
    Game::ObjMemx<ObjectDepris> pieces;
    for (const bool body : {true, false}) {
      Game::ObjParams p = placed(Vec(1, 2, 3), u"ok.door.mesh", body ? u"ok.door.phys" : nullptr);
      flag(p, u"colDestroy", 0);
      p.sortParams();
      ObjectDepris& d = pieces.New();
      d.create(p);
      Seed(body ? "debris-body" : "debris-no-body", record(6, d));
    }
  }
  {
    Game::ObjMemx<UsableAnimated> usables;
    Game::ObjParams               p = placed(Vec(2, 0, 2));
    text(p, u"name", u"Cross01");
    text(p, u"animUsed", u"Anim/ok/open.anim");
    text(p, u"animUsedB", u"Anim/ok/close.anim");
    text(p, u"sound", u"sound/ok.wav");
    flag(p, u"cross", 1);
    flag(p, u"deactivate", 1);
    p.sortParams();
    UsableAnimated& u = usables.New();
    u.create(p);
    Seed("usable-cross", record(7, u));
  }
  {
    Game::ObjMemx<ObjLightCone> lights;
    Game::ObjParams             p = placed(Vec(2, 3, 2), nullptr, nullptr, 4);
    text(p, u"name", u"hall");
    flag(p, u"time", 1);
    flag(p, u"overrideFloor", 0);
    flag(p, u"fire", 1);
    text(p, u"switch", u"sw1");
    p.sortParams();
    ObjLightCone& l = lights.New();
    l.create(p);
    Seed("light-cone-fire", record(8, l));
    // The same class also serves as a point light when the template's type says so. The record
    // keeps class byte 8 and the parameters already set, fire and switch among them.
    p.type(true, "OBJ_LIGHT_POINT");
    ObjLightCone& point = lights.New();
    point.create(p);
    Seed("light-point", record(8, point));
  }
  {
    Game::ObjMemx<ParticleObject> emitters;
    // Not made from a template: these fields are set directly, and the rest stays as the
    // constructor left it.
    ParticleObject&               e = emitters.New();
    e.name = u"foodsteam";
    e.fire = true;
    e.weatherType = 1;
    Seed("emitter-named-fire", record(9, e));
    Game::ObjMemx<TriggerObject> triggers;
    for (const bool player : {true, false}) {
      Game::ObjParams p = placed(Vec(4, 0, 4));
      text(p, u"name", player ? u"shack" : u"cups");
      if (player) flag(p, u"player", 1);
      else text(p, u"item", u"cup");
      flag(p, u"enabledDay", player ? 0 : 3);
      p.sortParams();
      TriggerObject& t = triggers.New();
      t.create(p);
      // Set by hand, as nothing enters the trigger in this program. The count of 2 goes with the
      // trigger for items; the player's has 0.
      t.triggered = true;
      t.count = player ? 0 : 2;
      Seed(player ? "trigger-player" : "trigger-items", record(10, t));
    }
    Game::ObjMemx<UsableTrigger> usables;
    for (const bool fuse : {true, false}) {
      Game::ObjParams p = placed(Vec(5, 1, 5));
      text(p, u"item", fuse ? u"fuse" : u"rag");
      // The item also chooses the axis to turn about. The rag alone gets `spot`, with the value 0,
      // so a reader can tell a zero from a parameter that is absent.
      flag(p, fuse ? u"rotateZ" : u"rotateX", -1);
      if (!fuse) flag(p, u"spot", 0);
      p.sortParams();
      UsableTrigger& t = usables.New();
      t.create(p);
      t.active = true;
      t.fuseDone = fuse;
      Seed(fuse ? "usable-trigger-fuse" : "usable-trigger-rag", record(11, t));
    }
    Game::ObjMemx<ObjectSound> sounds;
    {
      Game::ObjParams p = placed(Vec(6, 1, 6), nullptr, nullptr, 6);
      text(p, u"sound", u"sound/ambient/yard_hum.wav");
      text(p, u"name", u"yardHum");
      flag(p, u"delDay", 3);
      p.sortParams();
      ObjectSound& s = sounds.New();
      s.create(p);
      Seed("sound-source", record(12, s));
    }
    Game::ObjMemx<Wall> walls;
    {
      Game::ObjParams p = placed(Vec(7, 0, 7));
      text(p, u"name", u"lobby");
      flag(p, u"outside", 1);
      flag(p, u"WeatherType", 1);
      text(p, u"snowmtrl", u"ok_snow.mtrl");
      flag(p, u"snowpart", 0);
      p.sortParams();
      Wall& w = walls.New();
      w.create(p);
      Seed("wall-outside-snow", record(13, w));
    }
    {
      // The wire is made with another mesh loader than the objects around it, so the loader is
      // changed for this block and put back at its end for the sections after it.
      ResourceLoader<Mesh> = MVFuzz::RiggedMesh;
      Game::ObjMemx<WireObject> wires;
      Game::ObjParams           p = placed(Vec(8, 0, 8), u"ok.rig.wire.mesh");
      text(p, u"name", u"dryerWire");
      text(p, u"attachItem", u"hairdryer");
      flag(p, u"attached", 1);
      Param& d = p.params.New();
      d.name = u"distance";
      d.type = PARAM_FLT;
      d.value.f = 0.8f;
      p.sortParams();
      WireObject& w = wires.New();
      w.create(p);
      Seed("wire-attached", record(17, w));
      ResourceLoader<Mesh> = MVFuzz::ObjMesh;
    }
    {
      Game::ObjMemx<BoxObject> drawers;
      Game::ObjParams          p = placed(Vec(9, 1, 9));
      text(p, u"name", u"cagedoor");
      flag(p, u"locked", 1);
      flag(p, u"key", 2);
      flag(p, u"disableHeight", 1);
      text(p, u"OpenSound", u"sound/ok_open.ogg");
      Param& a = p.params.New();
      a.name = u"autoClose";
      a.type = PARAM_FLT;
      a.value.f = 0.5f;
      p.sortParams();
      BoxObject& b = drawers.New();
      b.create(p);
      Seed("drawer-locked-autoclose", record(18, b));
    }
    {
      Game::ObjMemx<clothObject> cloth;
      Game::ObjParams            p = placed(Vec(10, 2, 10));
      text(p, u"name", u"washing");
      text(p, u"attached01", u"poleA");
      text(p, u"attached02", u"poleB");
      flag(p, u"pickup", 1);
      flag(p, u"delday", 4);
      p.sortParams();
      clothObject& c = cloth.New();
      c.create(p);
      Seed("cloth-between-items", record(19, c));
    }
    Game::ObjMemx<StaticAnimated> animated;
    for (const bool clock : {true, false}) {
      // The clock is made without a body and the other figure with one; only the clock gets the
      // parameter of that name, and only the other a day that is not 0.
      Game::ObjParams p = placed(Vec(3, 0, 3), u"ok.chr.mesh", clock ? nullptr : u"ok.door.phys");
      text(p, u"name", clock ? u"hallClock" : u"Devil");
      if (clock) flag(p, u"clock", 1);
      text(p, u"sound", u"sound/sfx/clock_tick.wav");
      flag(p, u"day", clock ? 0 : 5);
      flag(p, u"bird", 0);
      p.sortParams();
      StaticAnimated& a = animated.New();
      a.create(p);
      Seed(clock ? "animated-clock" : "animated-devil", record(20, a));
    }
    Game::ObjMemx<MirrorObject> mirrors;
    {
      Game::ObjParams p = placed(Vec(4, 1, 4));
      Param& d = p.params.New();
      d.name = u"renderDist";
      d.type = PARAM_FLT;
      d.value.f = 20;
      p.sortParams();
      MirrorObject& m = mirrors.New();
      m.create(p);
      Seed("mirror-far", record(21, m));
    }
    Game::ObjMemx<ParellelObject> parallels;
    {
      Game::ObjParams p = placed(Vec(5, 0, 5));
      ParellelObject& o = parallels.New();
      o.create(p);
      Seed("parallel-stone", record(22, o));
    }
    Game::ObjMemx<volumeFog> fogs;
    for (const bool weather : {true, false}) {
      Game::ObjParams p = placed(Vec(20, 0, 50), nullptr, nullptr);
      // The size goes into the template's own scale member and not into the matrix, unlike that of
      // the lights, and it differs between height and ground.
      p.scale(true, Vec(8, 1.5f, 8));
      Param& c = p.params.New();
      c.name = u"col";
      c.type = PARAM_COLOR;
      c.value.c = Color(200, 205, 210, 90);
      if (weather) flag(p, u"weatherType", 1);
      p.sortParams();
      volumeFog& f = fogs.New();
      f.create(p);
      Seed(weather ? "fog-snow" : "fog-no-weather", record(23, f));
    }
    Game::ObjMemx<ObjectGrass> grass;
    {
      Game::ObjParams p = placed(Vec(6, 0, 6), u"ok.door.mesh", nullptr);
      ObjectGrass&    g = grass.New();
      g.create(p);
      // Steps of 17 from 0, cut to a byte: i = 15 gives 255, and i = 16 would give 272 - 256 = 16.
      for (Int i = 0; i < ObjectGrass::VALUES; i++) g.values[i] = Byte(i * 17);
      Seed("grass-patch", record(24, g));
    }
    Game::ObjMemx<ObjLightPoint> points;
    for (const char* kind : {"fire", "lightning", "switch"}) {
      Game::ObjParams p = placed(Vec(5, 2, 8), nullptr, nullptr, 4);
      text(p, u"name", u"porch");
      // Exactly one of the three tests holds in a pass, so each light gets a pair of parameters of
      // its own besides the shared name and distance.
      if (!std::strcmp(kind, "fire")) flag(p, u"fire", 1), flag(p, u"nightLight", 1);
      if (!std::strcmp(kind, "lightning")) flag(p, u"lightning", 1), flag(p, u"cutscene", 12);
      if (!std::strcmp(kind, "switch")) text(p, u"switch", u"hallSwitch"), flag(p, u"dayLight", 1);
      Param& d = p.params.New();
      d.name = u"drawDist";
      d.type = PARAM_FLT;
      d.value.f = 30;
      p.sortParams();
      ObjLightPoint& l = points.New();
      l.create(p);
      Seed((std::string("point-light-") + kind).c_str(), record(25, l));
    }
    ResourceLoader<DestructMesh> = MVFuzz::ClassesDestruct;
    Game::ObjMemx<DestructObject> destructibles;
    for (const bool cross : {false, true}) {
      Game::ObjParams p = placed(Vec(4, 1, 6));
      text(p, u"destruct", u"ok.dstr");
      text(p, u"name", cross ? u"cross01" : u"pillar");
      if (cross) flag(p, u"cross", 1);
      else flag(p, u"power", 5);
      p.sortParams();
      DestructObject& d = destructibles.New();
      d.create(p);
      Seed(cross ? "destruct-cross" : "destruct-pillar", record(14, d));
    }
    {
      // Parameters without a body: loaded, it has no actors, and the world
      // would not save it.
      Game::ObjParams p = placed(Vec(4, 1, 6));
      text(p, u"destruct", u"ok.dstr");
      p.sortParams();
      DestructObject& d = destructibles.New();
      d.create(p);
      d.params.phys(true, PhysBodyPtr());
      Seed("destruct-loads-without-body", record(14, d));
    }
    // The objects go first, since they use the meshes that the next line deletes; only then is the
    // loader taken away.
    destructibles.clear();
    DestructMeshes.del();
    ResourceLoader<DestructMesh> = nullptr;
    Game::ObjMemx<bloodObject> blood;
    {
      Game::ObjParams p = placed(Vec(2, 0, 3), u"ok.blood.mesh", nullptr);
      text(p, u"name", u"blood01");
      p.sortParams();
      bloodObject& b = blood.New();
      b.create(p);
      Seed("blood-named", record(15, b));
    }
  }
  {
    WorldClock c;
    c.dayNight = 1, c.day = 5, c.hour = 21, c.minute = 15, c.second = 3;
    // In step with the time 21:15:03 above: 21 * 3600 + 15 * 60 + 3 = 76503 seconds, and 1275.05
    // minutes. The hours are given as 21.25, without the three seconds.
    c.secondsOfDay = 76503, c.minutesOfDay = 1275.05f, c.hoursOfDay = 21.25f, c.speed = 3000;
    File f;
    f.writeMem();
    f.putByte(2);
    c.save(f);
    Seed("clock", Bytes(f));
  }
  Skeletons.del();
  ResourceLoader<Mesh> = null;
  ResourceLoader<PhysBody> = null;
  ResourceLoader<Material> = null;
  ResourceLoader<Skeleton> = null;
  Physics.del();
}

// "Code Editor.dat": a header pass over two small headers with the
// constant library that holds them, written by the data file's writer.
void CodeDataSeeds() {
  Target = "edit_code_editor_data";
  SetUpKeywords();
  Edit::UseCodeParser();
  const fs::path dir = Scratch / "code_data";
  fs::create_directories(dir);
  // Written in binary and closed at the end of the statement, so the parser finds the whole file
  // with its line ends as typed. main.h includes this header, which is why only main.h is handed
  // to the parser.
  std::ofstream(dir / "shapes.h", std::ios::binary) << "#define SIDES 4\n#define AREA(w, h) ((w) * (h))\n"
                                                        "struct Box { int w, h; Box* next; };\n";
  std::ofstream(dir / "main.h", std::ios::binary) << "#include \"shapes.h\"\nnamespace Geo { Box unit(int n); }\n";
  Edit::HeaderParser parser;
  Memc<Edit::Macro>  macros;
  parser.parseHeader(Str((dir / "main.h").string().c_str()), macros);
  Memx<Edit::Item> items;
  Edit::Item&      lib = items.New().setLib(u"Engine", true);
  for (Int i = 0; i < parser.sources.elms(); i++) lib.children.New().setFile(parser.sources[i].path, true);
  // Pointers into the parser's sources, not copies: the parser must live, with its sources
  // unchanged, until the data has been written.
  Memc<Symbol*> symbols;
  for (Int i = 0; i < parser.sources.elms(); i++)
    for (Int k = 0; k < parser.sources[i].decls.elms(); k++) symbols.New() = parser.sources[i].decls[k];
  File f;
  f.writeMem();
  // A writer that fails leaves its seed out without a message, here and for the empty data below.
  if (Edit::WriteCodeData(f, parser.sources, symbols, items, macros, Memc<Str>())) Seed("headers", Bytes(f));
  File empty;
  empty.writeMem();
  if (Edit::WriteCodeData(empty, Memx<Edit::Source>(), Memc<Symbol*>(), Memx<Edit::Item>(), Memc<Edit::Macro>(),
                          Memc<Str>()))
    Seed("empty", Bytes(empty));
}

int main(int argc, char** argv) {
  // The folder must exist already, so a mistyped path is refused and no corpus is started in a new
  // place.
  if (argc != 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: mv_fuzz_seeds <fuzz folder>\n");
    return 2;
  }
  Root = argv[1];
  // mkdtemp writes the chosen name over the X letters, so this has to be an array of its own and
  // not a pointer to a literal.
  char pattern[] = "/tmp/mv-fuzz-seeds-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  Scratch = pattern;
  // The tables for characters and checksums are set up once, before the first section, for the
  // parsers and pak writers that depend on them.
  InitChars();
  InitCRC32();
  Platform::Harness::Reset(Scratch.string());
  // The sections run one after another over shared state: the resource loaders, the cache modes
  // and the one Physics. A section that changes these puts them back before it returns, and a new
  // section has to do the same or it alters the seeds of those after it.
  CompressionSeeds();
  PakSeeds();
  ChunkSeeds();
  TextSeeds();
  ConfigSeeds();
  XmlSeeds();
  TextInputSeeds();
  EnumSeeds();
  ParamSeeds();
  ObjParamsSeeds();
  WorldSeeds();
  NavSeeds();
  StrLibrarySeeds();
  IndexGroupSeeds();
  ShapeSeeds();
  CodingSeeds();
  DateSeeds();
  RegistrySeeds();
  SteamStatsSeeds();
  ScriptLiteralSeeds();
  FontSeeds();
  WindowSeeds();
  GuiObjsSeeds();
  PhysSeeds();
  DestructSeeds();
  JointSeeds();
  ControllerSeeds();
  KControllerSeeds();
  RagdollSeeds();
  ClothMeshSeeds();
  SoftBodySeeds();
  ScriptProgramSeeds();
  FbxBlockSeeds();
  MvpakSeeds();
  ShaderTextSeeds();
  SqlSeeds();
  RoundTripSeeds();
  TerrainSeeds();
  GameWorldSeeds();
  ObjClassesSeeds();
  ChrSeeds();
  EnvironmentSeeds();
  ObjBrushPresetSeeds();
  EditorShellSeeds();
  EditGuiObjectsSeeds();
  CodeProjectSeeds();
  VedrinSeeds();
  VedrinObjRecordSeeds();
  CodeDataSeeds();
  BrowserReplySeeds();
  WorldSyncReplySeeds();
  fs::remove_all(Scratch);
  std::printf("mv_fuzz_seeds: %d seeds written under %s/corpus\n", Written, Root.c_str());
  return 0;
}
