// The data browser's element record and the helpers its lists share: the
// size text, the name sort key, the world-pak rule and the recursive touch.
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "edit/browser/data_browser.h"
#include "file/file_find.h"
#include "graphics/image_type.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "platform/fs.h"

namespace MV::Edit {
// Works in whole tenths of a unit so no floating point is needed: 1536 bytes become 15360 tenths,
// one shift gives 15 and the text is "1,5 KB". A step is taken only above 10240 tenths, so exactly
// 1024 bytes still reads "1024", and sizes past the last unit stay in GB. Digits beyond the tenth
// are cut, not rounded.
Str SizeText(Long size) {
  static const char16_t* const units[] = {u"", u" KB", u" MB", u" GB"};
  Long v = size * 10;
  Int  step = 0;
  while (v > 10240 && step < 3) v >>= 10, step++;
  Str s = TextInt(I64(v / 10));
  // The tenth is shown only below 100 units: 150 KB is 1500 tenths here and prints without it.
  if (step > 0 && v < 1000) s += Str(u",") + TextInt(I64(v % 10));
  return s + units[step];
}

Str ImageInfo(const Image& image) {
  static const char16_t* const modes[] = {u"2D", u"3D", u"Cube", u"Soft"};
  Str s = TextInt(I64(image.x())) + Str(u"x") + TextInt(I64(image.y()));
  if (image.mode() == IMAGE_VOLUME) s += Str(u"x") + TextInt(I64(image.z()));
  s += Str(u"\n") + TextInt(I64(image.mipMaps())) + Str(u" mip map(s)\n");
  const Int type = Int(image.type());
  // An out-of-range or nameless type leaves its line blank, so the mode stays on the last line.
  if (type >= 0 && type < IMAGE_TYPES && ImageTI[type].name) s += ImageTI[type].name;
  s += u"\n";
  const Int mode = Int(image.mode());
  // The bound is the length of modes and has to change with it.
  if (mode >= 0 && mode < 4) s += modes[mode];
  return s;
}

// Needs both the pak extension and a folder ending in ".world" above the file:
// "maps/a.world/x.pak" qualifies, "maps/x.pak" does not.
Bool IsWorldPak(const Str& path) {
  if (!Equal(GetExt(path)(), u"pak")) return false;
  return Contains(path(), u".world/") || Contains(path(), u".world\\");
}

// A path that Stat can't read counts as no link.
static Bool IsLink(const Str& path) {
  Platform::FileStat st;
  return Platform::Stat(std::u16string_view(path(), size_t(path.length())), st) && st.link;
}

// Touches the entry itself first, then a folder's contents. One failure makes the result false but
// does not stop the walk, so the remaining entries are still touched.
Bool TouchPath(const Str& path) {
  DateTime now;
  now.getUTC();
  Bool ok = FSetTimeUTC(path, now);
  FileInfo info;
  // The folder lister names links as what they point to; a link's target
  // may lie outside the tree or contain it, so links are never walked.
  if (info.get(path) && info.type == FSTD_DIR && !IsLink(path))
    for (FileFind f(path); f();) ok &= TouchPath(f.pathName());
  return ok;
}

// --- File -----------------------------------------------------------------------------
DataBrowser::File::~File() {
  icon.clear();
  image.del();
}

void DataBrowser::File::setFileIcon() {
  icon = FileIcon(Int(type));
  setShown();
}

// Copies field by field, leaving the picture in image with src. A field added to File must be
// added here too, or rows lose it when receivedList and receivedHistory hand them over.
void DataBrowser::File::take(File& src) {
  icon = src.icon;
  name = src.name, ext = src.ext, path = src.path, user = src.user, desc = src.desc;
  modifyTimeLocal = src.modifyTimeLocal, modifyTimeUTC = src.modifyTimeUTC, operationTime = src.operationTime;
  versionTime = src.versionTime;
  exists = src.exists, compressed = src.compressed, readOnlyOrHidden = src.readOnlyOrHidden, newer = src.newer;
  older = src.older, differs = src.differs, thumbDone = src.thumbDone, thumbRequested = src.thumbRequested;
  restorable = src.restorable;
  type = src.type, spare = src.spare, size = src.size, packedSize = src.packedSize;
  textColor = src.textColor, imageColor = src.imageColor, alphaMode = src.alphaMode;
  setShown();
}

// A row without a path gives its bare name. A separator is added only where the path lacks one, so
// the root "C:/" does not end up with two.
Str DataBrowser::File::fullPath() const {
  if (!path.is()) return name;
  Str p = path;
  if (!IsSlash(p.last())) p += u'/';
  return p + name;
}

// Call it after name, type, size, restorable and the state flags are set, since text and colour
// are derived from them. It also fills ext, which the filter tabs test. A negative size leaves out
// the byte count.
void DataBrowser::File::setDesc() {
  ext = CaseDown(GetExt(name));
  desc = Str(u"\"") + name + u"\"\n";
  if (type == FSTD_DRIVE) desc += u"Drive";
  else if (type == FSTD_DIR) desc += u"Folder";
  else if (size >= 0) desc += TextInt(I64(size), -1, 3) + u" bytes";
  desc += restorable ? u"\nDouble-Click to restore this version"
                     : u"\nPress RMB to go folder up\nPress MMB to list all files from current level and sub-folders";
  setDefaultIcon();
  setColor();
}

// The first match wins: differs, then newer, older and read-only or hidden, the last three just
// for rows that exist. Being absent changes only the alpha, so an absent row that differs is faint
// yellow.
void DataBrowser::File::setColor() {
  textColor = Color(0, 0, 0, 255);
  if (differs) textColor = Color(220, 220, 0, 255);
  else if (exists) {
    if (newer) textColor = Color(0, 160, 0, 255);
    else if (older) textColor = Color(255, 0, 0, 255);
    else if (readOnlyOrHidden) textColor.a = 128;
  }
  if (!exists) textColor.a = 80;
}

// --- sorting ---------------------------------------------------------------------------
static Bool Digit(Char c) { return c >= u'0' && c <= u'9'; }

// Pads each run of digits to ten places so that plain text order follows the numbers: "img2"
// becomes "img0000000002" and sorts before "img0000000010". Leading zeros are dropped first, so
// "img2" and "img002" share one key.
Str DataBrowser::FileNameSortKey(const Str& name) {
  Str key;
  for (Int i = 0, n = name.length(); i < n;) {
    if (!Digit(name[i])) {
      key += name[i++];
      continue;
    }
    Int start = i;
    while (i < n && Digit(name[i])) i++;
    // Stopping at i - 1 keeps one digit of a run made up of zeros.
    Int first = start;
    while (first < i - 1 && name[first] == u'0') first++; // the value's own digits
    const Int len = i - first;
    if (len <= 10) {
      for (Int z = len; z < 10; z++) key += u'0';
    } else {
      // Longer than the padding: after every padded value, then by length,
      // then by digits, so that larger values still sort later.
      key += u"9999999999";
      key += TextInt(I32(len), 3);
    }
    for (Int d = first; d < i; d++) key += name[d];
  }
  return key;
}

// The cast is unchecked: file must point to a File.
Str DataBrowser::FileNameSortKey(CPtr file) { return FileNameSortKey(static_cast<const File*>(file)->name); }
} // namespace MV::Edit
