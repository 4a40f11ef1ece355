// The property windows of the editable kinds: one row per edited member of
// the selected object, bound through member descriptions (or through a
// pair of text functions where a setter must run), and the Tabs window,
// rebuilt per Tabs with one row per tab.
// Index: row helpers · image and style rows · per-kind rows · Tabs window.
#include "base/text_scan.h"
#include "file/fs.h"
#include "edit/gui/gui_editor.h"
#include "edit/shell/element_files.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"

namespace MV::Edit {
using namespace GuiEditor;

// --- row helpers -------------------------------------------------------------------------------
static GuiObj& Obj(CPtr d) { return *const_cast<GuiObj*>(static_cast<const GuiObj*>(d)); }

// A member of the variant `probe`, at its offset from the widget's start.
template <typename T, typename M> static MemberDesc Member(T& probe, M& member) {
  // The probe is a throwaway object: only the member's offset from its GuiObj part is wanted, and
  // that offset fits every widget of the same class. The cast matters because the rows are later
  // handed a GuiObj pointer, so offsets must count from there.
  MemberDesc md;
  md.set(member, static_cast<const GuiObj*>(&probe));
  return md;
}

// For values reached through functions: the offset is 0 and the getter and setter do the work,
// while type and size still tell the row what kind of value it edits.
static MemberDesc TextRow(DATA_TYPE type, Int size, Str (*get)(CPtr), void (*set)(Ptr, const Str&)) {
  MemberDesc md(type, 0, size);
  md.asTextFunc = get;
  md.fromTextFunc = set;
  return md;
}
static MemberDesc TextRow(Str (*get)(CPtr), void (*set)(Ptr, const Str&)) {
  return TextRow(DATA_STR, Int(sizeof(Str)), get, set);
}

// Line breaks shown as a backslash and an n, and typed back the same way.
static Str EscapeLines(const Str& s) { return Replace(s, u"\n", u"\\n", true, false); }
static Str UnescapeLines(const Str& s) { return Replace(s, u"\\n", u"\n", true, false); }

static Str  DescText(CPtr d) { return EscapeLines(Obj(d).desc()); }
static void SetDesc(Ptr d, const Str& t) { Obj(d).desc(UnescapeLines(t)); }

static CChar* const IMAGE_TIP = u"Drag and Drop a file, or type its full path\n(GFX and external formats are accepted)";
static CChar* const FILE_TIP = u"Drag and Drop a file, or type its full path";

static void PropChanged() { elements.changed = true; }

// The name and description rows every window starts with.
template <typename T> static void CommonRows(GuiPropWin& w, T& probe) {
  // The name's offset is measured by hand from the GuiObj part, the same base that Member uses,
  // and the row is then described as a character array of the full size of the field.
  const UInt name = UInt(reinterpret_cast<const Byte*>(probe.name) -
                         reinterpret_cast<const Byte*>(static_cast<const GuiObj*>(&probe)));
  w.add(u"Name", MemberDesc(DATA_CHAR, name, Int(sizeof(probe.name))));
  w.add(u"Desc", TextRow(DescText, SetDesc));
}

// --- image and style rows ----------------------------------------------------------------------
// An image row shows the image's cache name; a typed or dropped name is made
// an engine image and taken from the cache; an empty one gives the default.
template <ImagePtr& (*Get)(GuiObj&), const ImagePtr* (*Default)()> static Str ImageText(CPtr d) {
  return GuiImageName(Get(Obj(d)));
}
// Get and Default are template arguments, so each image slot gets its own plain function that fits
// the row's function pointer. An empty text takes the default; where Default gives null, as
// NoImage does, img stays empty and the slot is cleared.
template <ImagePtr& (*Get)(GuiObj&), const ImagePtr* (*Default)()> static void SetImage(Ptr d, const Str& t) {
  ImagePtr img;
  if (t.is()) img.get(ConvertImageToGfx(t)());
  else if (const ImagePtr* def = Default()) img = *def;
  ImagePtr& cur = Get(Obj(d));
  // Nothing is assigned when the slot already holds this image. An Image widget takes the new one
  // through its own set(), the other kinds by plain assignment to the slot.
  if (img() != cur()) {
    if (Obj(d).type() == GO_IMAGE) Obj(d).asImage().set(img);
    else cur = img;
  }
}
template <ImagePtr& (*Get)(GuiObj&), const ImagePtr* (*Default)()>
static void ImageRow(GuiPropWin& w, CChar* caption) {
  w.add(caption, TextRow(ImageText<Get, Default>, SetImage<Get, Default>)).desc(IMAGE_TIP);
}

static const ImagePtr* NoImage() { return null; }
static const ImagePtr* ButtonDefault() { return &Gui.image_button; }
static const ImagePtr* SliderBackDefault() { return &Gui.image_slider[0]; }
static const ImagePtr* SliderKnobDefault() { return &Gui.image_slider[1]; }
static ImagePtr&       ButtonImage(GuiObj& o) { return o.asButton().image; }
// A combo box has its picture in its inner button, so the slot is reached through that.
static ImagePtr&       ComboImage(GuiObj& o) { return o.asComboBox().button.image; }
static ImagePtr&       PictureImage(GuiObj& o) { return o.asImage().image; }
static ImagePtr&       ProgressBack(GuiObj& o) { return o.asProgress().backImage; }
static ImagePtr&       ProgressBar(GuiObj& o) { return o.asProgress().progressImage; }
static ImagePtr&       SlideBarBack(GuiObj& o) { return o.asSlideBar().image; }
static ImagePtr&       SliderBack(GuiObj& o) { return o.asSlider().image; }
static ImagePtr&       SliderKnob(GuiObj& o) { return o.asSlider().sliderImage; }

// A style file that exists: the editor's caches keep a default element for
// a name they cannot load.
static Bool Known(const Str& name) {
  File f;
  // The empty name is ruled out first, so no path is built or opened for it.
  return name.is() && f.readTry(MakeFullDataPath(name));
}

// A style row shows the style's cache name; a name is looked up in the cache;
// an empty or unknown one gives the default.
template <GuiStyle*& (*Get)(GuiObj&), GuiStyle* (*Default)()> static Str StyleText(CPtr d) {
  // A style without a name in the cache shows as an empty row.
  CChar* n = GuiStyles.name(Get(Obj(d)));
  return n ? Str(n) : Str();
}
template <GuiStyle*& (*Get)(GuiObj&), GuiStyle* (*Default)()> static void SetStyle(Ptr d, const Str& t) {
  // The cache is asked only after Known() has found the file; otherwise its default element would
  // be taken for the named style. For "" or a missing file s is null and Default() decides, which
  // is null for a text and the Gui's own style for regions and windows.
  GuiStyle* s = Known(t) ? GuiStyles.get(t()) : null;
  Get(Obj(d)) = s ? s : Default();
}
template <GuiStyle*& (*Get)(GuiObj&), GuiStyle* (*Default)()> static void StyleRow(GuiPropWin& w) {
  w.add(u"Gui Style", TextRow(StyleText<Get, Default>, SetStyle<Get, Default>)).setFile(u"gstl").desc(FILE_TIP);
}
static GuiStyle*  NoStyle() { return null; }
static GuiStyle*  RegionDefault() { return &Gui.regionStyle; }
static GuiStyle*  WindowDefault() { return &Gui.windowStyle; }
static GuiStyle*& RegionStyle(GuiObj& o) { return o.asRegion().style; }
static GuiStyle*& WindowStyle(GuiObj& o) { return o.asWindow().style; }
static GuiStyle*& TextStyle(GuiObj& o) { return o.asText().style; }

static Str TextDSText(CPtr d) {
  CChar* n = TextDSs.name(Obj(d).asText().tds);
  return n ? Str(n) : Str();
}
// An empty or unknown name clears the pointer, since there is no default to fall back on here.
static void SetTextDS(Ptr d, const Str& t) { Obj(d).asText().tds = Known(t) ? TextDSs.get(t()) : null; }

// --- per-kind rows -----------------------------------------------------------------------------
static void ButtonRows(GuiPropWin& w) {
  // The probe lives only while the rows are added; what the rows keep from it are offsets, not
  // pointers into it. The other row functions use theirs the same way.
  Button2 p;
  CommonRows(w, p);
  w.add(u"Text", Member(p, p.text));
  w.add(u"Draw as Image", Member(p, p.imageMode).setType(DATA_BOOL)).desc(u"Draw as Typical Image");
  w.add(u"Shadow", Member(p, p.shadow)).desc(u"Shadow Intensity");
  w.add(u"Color", Member(p, p.color)).setColor();
  w.add(u"Text Align", Member(p, p.textAlign));
  w.add(u"Shadow Width", Member(p, p.shadowSize)).min(0);
  ImageRow<ButtonImage, ButtonDefault>(w, u"Image");
}

static void ComboBoxRows(GuiPropWin& w) {
  ComboBox2 p;
  CommonRows(w, p);
  Button& b = p.button;
  // Offsets into the inner button are still measured from the combo box, because that is the
  // object the rows receive. If the button lay 200 bytes in and its shadow 24 bytes into the
  // button, the row would need 224.
  auto in = [&](auto& member) {
    MemberDesc md;
    md.set(member, static_cast<const GuiObj*>(&p));
    return md;
  };
  w.add(u"Draw as Image", in(b.imageMode).setType(DATA_BOOL)).desc(u"Draw as Typical Image");
  w.add(u"Shadow", in(b.shadow)).desc(u"Shadow Intensity");
  w.add(u"Color", in(b.color)).setColor();
  w.add(u"Shadow Width", in(b.shadowSize)).min(0);
  ImageRow<ComboImage, ButtonDefault>(w, u"Image");
}

static void ImageRows(GuiPropWin& w) {
  GuiImage2 p;
  CommonRows(w, p);
  w.add(u"Rect color", Member(p, p.rectColor)).setColor();
  w.add(u"Color", Member(p, p.color)).setColor();
  w.add(u"Color Add", Member(p, p.colorAdd)).setColor();
  ImageRow<PictureImage, NoImage>(w, u"Image");
}

static void ProgressRows(GuiPropWin& w) {
  Progress2 p;
  CommonRows(w, p);
  w.add(u"Draw as Image", Member(p, p.imageMode).setType(DATA_BOOL)).desc(u"Draw as Typical Image");
  w.add(u"Progress", Member(p, p.progress)).range(0, 1);
  w.add(u"Back Color", Member(p, p.backColor)).setColor();
  w.add(u"Progress Color", Member(p, p.progressColor)).setColor();
  w.add(u"Rect Color", Member(p, p.rectColor)).setColor();
  ImageRow<ProgressBack, NoImage>(w, u"Back Image");
  ImageRow<ProgressBar, NoImage>(w, u"Progress Image");
}

static Str  SlideLengthText(CPtr d) { return Str() + Obj(d).asSlideBar().length(); }
static Str  SlideTotalText(CPtr d) { return Str() + Obj(d).asSlideBar().lengthTotal(); }
static Str  SlideFractionText(CPtr d) { return Str() + Obj(d).asSlideBar()(); }
// setLengths() takes both lengths, so each of these two setters passes the other length back as it
// stands.
static void SetSlideLength(Ptr d, const Str& t) {
  SlideBar& s = Obj(d).asSlideBar();
  s.setLengths(TextFlt(t()), s.lengthTotal());
}
static void SetSlideTotal(Ptr d, const Str& t) {
  SlideBar& s = Obj(d).asSlideBar();
  s.setLengths(s.length(), TextFlt(t()));
}
static void SetSlideFraction(Ptr d, const Str& t) { Obj(d).asSlideBar().set(TextFlt(t()), false); }

static void SlideBarRows(GuiPropWin& w) {
  SlideBar2 p;
  CommonRows(w, p);
  w.add(u"Back Color", Member(p, p.color)).setColor();
  ImageRow<SlideBarBack, NoImage>(w, u"Back Image");
  w.add(u"Length", TextRow(DATA_REAL, 4, SlideLengthText, SetSlideLength)).min(0);
  w.add(u"Length Total", TextRow(DATA_REAL, 4, SlideTotalText, SetSlideTotal)).min(0);
  w.add(u"Fraction", TextRow(DATA_REAL, 4, SlideFractionText, SetSlideFraction)).range(0, 1);
}

static void SliderRows(GuiPropWin& w) {
  Slider2 p;
  CommonRows(w, p);
  // This row is bound to the member itself, so an edit writes _value directly and no setter of the
  // slider runs.
  w.add(u"Value", Member(p, p._value)).range(0, 1);
  ImageRow<SliderBack, SliderBackDefault>(w, u"Back Image");
  ImageRow<SliderKnob, SliderKnobDefault>(w, u"Slider Image");
}

static CChar* const CODE_TIP =
    u"1. code format accepts following keywords:   in following formats:\n   col, color   -   RGB, RGBA, RRGGBB, "
    u"RRGGBBAA (hexadecimal format)\n   shadow   -   X, XX (hexadecimal format)\n\n2. codes should be surrounded by "
    u"'[' ']' signs\n\n3. removing the effect of a code should be handled by '/' sign followed by code name\n\n4. "
    u"sample codes:\n      \"Text without code. [color=F00]Text with code[/color]\"   -   will force red color on "
    u"\"Text with code\"\n      \"[shadow=0]No Shadow[/shadow] [shadow=F]Full Shadow[/shadow]\"   -   will force no "
    u"shadow on \"No Shadow\" and full shadow on \"Full Shadow\"";
static CChar* const AUTO_LINE_TIP =
    u"NONE            - only manual new lines '\\n' are used\nSPACE          - new lines can be  calculated on "
    u"spaces, words are not split\nSPACE_SPLIT - new lines can be  calculated on spaces, words can be  split if their "
    u"length exceeds available width\nSPLIT            - new lines are not calculated on spaces, words can be  split "
    u"if their length exceeds available width";

static Str  CodeText(CPtr d) { return EscapeLines(Obj(d).asText().code()); }
static void SetCode(Ptr d, const Str& t) { Obj(d).asText().code(UnescapeLines(t)); }

static void TextRows(GuiPropWin& w) {
  Text2 p;
  CommonRows(w, p);
  w.add(u"Code", TextRow(CodeText, SetCode)).desc(CODE_TIP);
  static CChar8* const lines[] = {"NONE", "SPACE", "SPACE_SPLIT", "SPLIT"}; // the box keeps the pointers
  // The enum is viewed as an Int only to obtain its offset; the row is then described afresh as a
  // 4 byte integer. The box works with the number, so the names must stand in the order of the
  // enum's values, and the count passed must match the list.
  w.add(u"Auto Line", MemberDesc(DATA_INT, Member(p, reinterpret_cast<Int&>(p.autoLine)).offset, 4))
      .setEnum(lines, 4)
      .desc(AUTO_LINE_TIP);
  w.add(u"TextDS", TextRow(TextDSText, SetTextDS)).setFile(u"txds").desc(FILE_TIP);
  StyleRow<TextStyle, NoStyle>(w);
}

static Str  LineText(CPtr d) { return Obj(d).asTextLine()(); }
static void SetLineText(Ptr d, const Str& t) { Obj(d).asTextLine().set(t, false); }
static Str  MaxLengthText(CPtr d) { return Str() + Obj(d).asTextLine().maxLength(); }
static void SetMaxLength(Ptr d, const Str& t) { Obj(d).asTextLine().maxLength(TextInt(t())); }
static Str  PasswordText(CPtr d) { return Str() + Obj(d).asTextLine().password(); }
static void SetPassword(Ptr d, const Str& t) { Obj(d).asTextLine().password(TextBool(t())); }

static void TextLineRows(GuiPropWin& w) {
  TextLine2 p;
  CommonRows(w, p);
  w.add(u"Text", TextRow(LineText, SetLineText));
  w.add(u"Back Color", Member(p, p.backColor)).setColor();
  w.add(u"Rect Color", Member(p, p.rectColor)).setColor();
  w.add(u"Password", TextRow(DATA_BOOL, 1, PasswordText, SetPassword));
  // The lower bound is -1 rather than 0 because -1 is the value for no limit.
  w.add(u"Max Length", TextRow(DATA_INT, 4, MaxLengthText, SetMaxLength))
      .min(-1)
      .desc(u"Maximum Length for TextLine::text (-1=no limit)");
}

static Str  LevelText(CPtr d) { return Str() + Obj(d).asWindow().level(); }
static void SetLevel(Ptr d, const Str& t) { Obj(d).asWindow().level(TextInt(t())); }
// The bit is a template argument, which gives every flag its own pair of functions without any
// stored state. The conversion to Bool makes the text the same whichever bit is tested.
template <Byte Bit> static Str  FlagText(CPtr d) { return Str() + Bool(Obj(d).asWindow().flag & Bit); }
template <Byte Bit> static void SetFlag(Ptr d, const Str& t) {
  Window& w = Obj(d).asWindow();
  // Only the given bit changes. With flag 5, turning bit 2 on gives 7 and turning bit 4 off gives
  // 1. The cast is needed because the bit operators widen a Byte to int.
  w.flag = TextBool(t()) ? Byte(w.flag | Bit) : Byte(w.flag & ~Bit);
}
static Str  BarVisibleText(CPtr d) { return Str() + Obj(d).asWindow().barVisible(); }
static void SetBarVisible(Ptr d, const Str& t) { Obj(d).asWindow().barVisible(TextBool(t())); }
static Str  BarHeightText(CPtr d) { return Str() + Obj(d).asWindow().barHeight(); }
static void SetBarHeight(Ptr d, const Str& t) { Obj(d).asWindow().barHeight(TextFlt(t())); }

static void WindowRows(GuiPropWin& w) {
  Window2 p;
  CommonRows(w, p);
  w.add(u"Text", Member(p, p.title));
  w.add(u"Level", TextRow(DATA_INT, 4, LevelText, SetLevel)).mouseEditSpeed(4);
  w.add(u"Movable", TextRow(DATA_BOOL, 1, FlagText<WIN_MOVABLE>, SetFlag<WIN_MOVABLE>));
  w.add(u"Resizable", TextRow(DATA_BOOL, 1, FlagText<WIN_RESIZABLE>, SetFlag<WIN_RESIZABLE>));
  w.add(u"Bar Visible", TextRow(DATA_BOOL, 1, BarVisibleText, SetBarVisible));
  w.add(u"Bar Height", TextRow(DATA_REAL, 4, BarHeightText, SetBarHeight)).min(0).mouseEditSpeed(0.05f);
  StyleRow<WindowStyle, WindowDefault>(w);
}

// Old rows are dropped from every window first, so a second call does not double them. The windows
// are indexed by object type. For most kinds only rows are added here; the Tabs window is also
// created, by setTabsProps(), which starts with no tab rows.
void GuiEditor::addPropRows() {
  for (GuiPropWin& w : prop_wins) w.props.del();
  ButtonRows(prop_wins[GO_BUTTON]);
  {
    CheckBox2 p;
    CommonRows(prop_wins[GO_CHECKBOX], p);
    prop_wins[GO_CHECKBOX].add(u"On", Member(p, p.on));
  }
  ComboBoxRows(prop_wins[GO_COMBOBOX]);
  {
    GuiCustom2 p;
    CommonRows(prop_wins[GO_CUSTOM], p);
  }
  ImageRows(prop_wins[GO_IMAGE]);
  ProgressRows(prop_wins[GO_PROGRESS]);
  {
    Region2 p;
    CommonRows(prop_wins[GO_REGION], p);
    StyleRow<RegionStyle, RegionDefault>(prop_wins[GO_REGION]);
  }
  SlideBarRows(prop_wins[GO_SLIDEBAR]);
  SliderRows(prop_wins[GO_SLIDER]);
  TextRows(prop_wins[GO_TEXT]);
  TextLineRows(prop_wins[GO_TEXTLINE]);
  {
    Viewport2 p;
    CommonRows(prop_wins[GO_VIEWPORT], p);
    prop_wins[GO_VIEWPORT].add(u"Rect Color", Member(p, p.rectColor)).setColor();
  }
  WindowRows(prop_wins[GO_WINDOW]);
  setTabsProps(null);
}

// Lays out the rows added so far, so call it after the last add(). The returned rectangle is what
// setTabsProps() uses to place the New Tab button.
Rect GuiEditor::createPropWin(GuiPropWin& w, GUI_OBJ_TYPE type) {
  return w.create(Str(GuiObjTypeName(type)) + u" Properties", Vec2(0.02f, -0.02f), PropChanged);
}

// --- Tabs window -------------------------------------------------------------------------------
static constexpr Int TAB_ROWS = 12;
// One fixed set of buttons, created again at each rebuild of the Tabs window; the ones past the
// current number of rows are left as they were.
static Button        RemoveTab[TAB_ROWS]; // the "R" of each tab row

// Store membership is tested before the type is read, so callers get null for no selection, for a
// foreign object and for any other kind.
static Tabs* SelectedTabs() {
  GuiObj* s = elements.sel;
  return objs.contains(s) && s->type() == GO_TABS ? &s->asTabs() : null;
}

static Str  ValidText(CPtr d) { return Str() + Obj(d).asTabs().valid(); }
static void SetValid(Ptr d, const Str& t) { Obj(d).asTabs().valid(TextBool(t())); }
static Str  LayoutText(CPtr d) { return Str() + Obj(d).asTabs().layout(); }
static void SetLayout(Ptr d, const Str& t) { Obj(d).asTabs().layout(TABS_LAYOUT(TextInt(t()))); }
static Str  SpaceText(CPtr d) { return Str() + Obj(d).asTabs().space(); }
static void SetSpace(Ptr d, const Str& t) {
  Tabs& b = Obj(d).asTabs();
  // Spacing is changed through setRect(), with the current rectangle and auto size handed back so
  // that only the space differs. SetAutoSize does the same the other way round.
  b.setRect(b.rect, TextFlt(t()), b.autoSize());
}
static Str  AutoSizeText(CPtr d) { return Str() + Obj(d).asTabs().autoSize(); }
static void SetAutoSize(Ptr d, const Str& t) {
  Tabs& b = Obj(d).asTabs();
  b.setRect(b.rect, b.space(), TextBool(t()));
}
// The row functions receive the object but no tab number, so the number is part of the function
// itself. A row whose tab does not exist shows an empty text, and SetTabText ignores it.
template <Int I> static Str TabText(CPtr d) {
  Tabs& b = Obj(d).asTabs();
  return I < b.tabs() ? b.tab(I).text : Str();
}
template <Int I> static void SetTabText(Ptr d, const Str& t) {
  Tabs& b = Obj(d).asTabs();
  if (I >= b.tabs()) return;
  b.tab(I).text = t;
  // With auto size on, tab widths depend on the text lengths, so the unchanged rectangle is set
  // again to lay the tabs out anew.
  b.setRect(b.rect);
}
// The functions must exist for every index at compile time, while n is known only at run time. The
// list therefore runs over all the indices in order and adds a row just for those below n: with n
// = 3 it adds Tab 1, Tab 2 and Tab 3 and skips the rest.
template <Int... I> static void TabRows(GuiPropWin& w, Int n, std::integer_sequence<Int, I...>) {
  ((I < n ? (void)w.add(Str(u"Tab ") + (I + 1), TextRow(TabText<I>, SetTabText<I>)) : (void)0), ...);
}

// The pointer is no address but the tab's index, packed in by setTabsProps(), and must not be
// dereferenced.
static void RemoveTabCall(Ptr user) { removeTab(Int(reinterpret_cast<IntPtr>(user))); }
static void NewTabCall(Ptr) { newTab(); }

// Rebuilds the whole window, because the number of tab rows varies with the widget. The rows must
// be complete before the window is created, and the buttons follow because they take their places
// from the finished rows. A null t gives the common rows without any tabs.
void GuiEditor::setTabsProps(Tabs* t) {
  GuiPropWin& w = prop_wins[GO_TABS];
  // 1.
  w.props.del();
  // 2.
  Tabs2 p;
  CommonRows(w, p);
  w.add(u"Valid", TextRow(DATA_BOOL, 1, ValidText, SetValid)).desc(u"If at least one tab must be selected");
  static CChar8* const layouts[] = {"AUTO", "HORIZONTAL", "VERTICAL"}; // the box keeps the pointers
  w.add(u"Layout", TextRow(DATA_INT, 4, LayoutText, SetLayout)).setEnum(layouts, 3);
  w.add(u"Space", TextRow(DATA_REAL, 4, SpaceText, SetSpace))
      .min(0)
      .mouseEditSpeed(0.2f)
      .desc(u"Space between tabs");
  w.add(u"AutoSize", TextRow(DATA_BOOL, 1, AutoSizeText, SetAutoSize))
      .desc(u"If set tab sizes according to their text length");
  // Tabs beyond the twelfth get no row and no remove button: 15 tabs give 12 rows.
  const Int rows = t ? Min(t->tabs(), TAB_ROWS) : 0;
  TabRows(w, rows, std::make_integer_sequence<Int, TAB_ROWS>());
  // 3.
  const Rect r = createPropWin(w, GO_TABS);
  // Room on the right for the "R" buttons.
  w.setRect(Rect(w.rect.min.x - 0.06f, w.rect.min.y, w.rect.max.x, w.rect.max.y));
  for (Int i = 0; i < rows; i++) {
    // The tab rows were added last, so they are counted from the end. Six fixed rows and 3 tabs
    // make 9, and 9 - 3 + 0 = 6 is the row of the first tab. Adding a row after TabRows() would
    // break this.
    const TextLine& line = w.props[w.props.elms() - rows + i].textline;
    const Rect&     lr = line.rect;
    // A square as high as the text line, 0.01 to its right: a line ending at x 0.4 with height
    // 0.05 gives a button from 0.41 to 0.46.
    RemoveTab[i].create(Rect(lr.max.x + 0.01f, lr.min.y, lr.max.x + 0.01f + lr.h(), lr.max.y), u"R");
    RemoveTab[i].func(RemoveTabCall, reinterpret_cast<Ptr>(IntPtr(i))).desc(u"Remove");
    w += RemoveTab[i];
  }
  // 4.
  const Flt cx = (r.min.x + r.max.x) / 2;
  new_tab.create(Rect(cx - 0.1f, r.min.y - 0.03f - 0.05f, cx + 0.1f, r.min.y - 0.03f), u"New Tab");
  new_tab.func(NewTabCall);
  w += new_tab;
  w.setRect(Rect(w.rect.min.x, w.rect.min.y, w.rect.max.x, w.rect.max.y + 0.06f));
}

void GuiEditor::removeTab(Int i) {
  Tabs* t = SelectedTabs();
  // As unsigned, a negative index turns into a huge number, so a single comparison rejects both
  // ends of the range.
  if (!t || UInt(i) >= UInt(t->tabs())) return;
  // Taken before anything changes, so that the undo state still has the tab and its contents.
  elements.undo.set();
  GuiObjChildren& page = t->tab(i).page;
  // The tab's children move to the widget's parent before the tab goes, so they outlive its page.
  // The loop runs backwards because each move takes a child off the page, which would shift the
  // later ones under a forward index. Without a parent nothing is moved.
  if (GuiObj* parent = t->parent())
    for (Int c = page.elms(); c--;) *parent += *page[c];
  t->remove(i);
  if (t->tabs()) {
    elements.select(t);
  } else {
    // A Tabs that has lost its last tab is removed altogether. The selection is dropped first, so
    // it does not point at the deleted object.
    elements.deselect();
    objs.remove(t);
  }
  elements.changed = true;
}

void GuiEditor::newTab() {
  Tabs* t = SelectedTabs();
  if (!t) return;
  elements.undo.set();
  // The tab starts with an empty text, to be typed into its row. Selecting the widget again comes
  // after the tab exists, so the selection is handled with the new count.
  t->New(Str());
  elements.select(t);
  elements.changed = true;
}
} // namespace MV::Edit
