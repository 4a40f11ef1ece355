// Property: one member of a record (described by a MemberDesc) bound to a
// row of GUI controls: a name and a value control chosen by the member's
// data type (check box, text line with a drag handle, combo box, colour
// swatch with a picker window, or text line with a "..." button opening a
// file dialog). It converts both ways, clamps numbers to a range, edits
// numbers by dragging, may follow one record automatically and reports
// every user change through one callback. AddProperties lays rows out.
#pragma once
#include <type_traits>

#include "base/member_desc.h"
#include "base/memx.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/combo_box.h"
#include "gui/gui_custom.h"
#include "gui/text.h"
#include "gui/text_line.h"

namespace MV {
struct ColorPicker; // gui/color_picker.h
struct WindowIO;    // gui/window_io.h
struct TextDS;

enum PROP_MOUSE_EDIT_MODE : Int {
  PROP_MOUSE_EDIT_LINEAR = 0, // dragging adds speed x movement
  PROP_MOUSE_EDIT_SCALAR = 1, // dragging multiplies by ScaleFactor(speed x movement)
};

struct Property {
  // The colour swatch: filled with the picker's colour, opens it when pushed.
  struct Color : GuiCustom {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };

  Bool         min_use = false, max_use = false;
  Dbl          _min = 0, _max = 0; // the bounds (min(), max()); each applies while its flag is set
  Flt          mouse_edit_speed = 1;
  Int          mouse_edit_mode = PROP_MOUSE_EDIT_LINEAR;
  MemberDesc   md;
  Text         name;
  CheckBox     checkbox;
  TextLine     textline;
  Button       button; // "^" drag handle or "..." file button
  ComboBox     combobox;
  Color        color;
  GUI_OBJ_TYPE kind = GO_NONE; // which control holds the value
  Vec2         drag_start{0, 0};
  Ptr          auto_data = null;
  Str          file_ext;
  ColorPicker* color_picker = null; // owned
  WindowIO*    file_dialog = null;  // owned
  void       (*changed)() = null;

  Property() = default;
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  ~Property();

  Property& create(const MemberDesc& md, const Str& name = S);
  // A row bound to a member of type T at byte `offset` inside the record
  // later given to toGui and fromGui: Bool, Byte, Flt, ImagePtr, Color,
  // Vec, Vec2, or a 4-byte enumeration (whose names setEnum adds).
  template <typename T> Property& create(UInt offset, const Str& name) {
    static_assert(std::is_enum_v<T> && sizeof(T) == 4, "a member row of a kind without a description");
    return create(MemberDesc(DATA_NONE, offset, 4), name);
  }

  Property& min(Dbl v) { min_use = true, _min = v; return *this; }
  Property& max(Dbl v) { max_use = true, _max = v; return *this; }
  Dbl       min() const { return _min; }
  Dbl       max() const { return _max; }
  Property& range(Dbl lo, Dbl hi) { return min(lo).max(hi); }
  Property& mouseEditSpeed(Flt s) { mouse_edit_speed = s; return *this; }
  Property& mouseEditMode(PROP_MOUSE_EDIT_MODE m) { mouse_edit_mode = m; return *this; }
  Property& desc(const Str& text); // of every created value control

  Property& setEnum();
  Property& setEnum(CChar8* const names[], Int n);
  Property& setEnum(CChar* const names[], Int n);
  Property& setColor();
  Property& setFile(const Str& ext);

  Property& set(Bool v, Bool quiet = false);
  Property& set(Int v, Bool quiet = false);
  Property& set(Flt v, Bool quiet = false);
  Property& set(const Vec2& v, Bool quiet = false);
  Property& set(const Str& v, Bool quiet = false);
  Property& set(CChar* v, Bool quiet = false) { return set(Str(v), quiet); }

  Bool asBool() const;
  Int  asInt() const;
  Flt  asFlt() const;
  Vec2 asVec2() const;
  Str  asText() const;
  Bool asBool(CPtr data) const { return md.asBool(data); }
  Int  asInt(CPtr data) const { return md.asInt(data); }
  Flt  asFlt(CPtr data) const { return md.asFlt(data); }
  Str  asText(CPtr data) const { return md.asText(data); }

  Property& toGui(CPtr data);  // quietly
  Property& fromGui(Ptr data);
  Property& autoData(Ptr data);
  Ptr       autoData() const { return auto_data; }

  // What one frame of dragging the handle adds: `move` is the pointer
  // movement; `both` when Ctrl and Shift or the right button are held.
  static Vec2 DragDelta(const Vec2& move, Flt speed, Bool ctrl, Bool shift, Bool both, Bool vec2);

  // The control's change report: follows auto_data, then calls `changed`.
  void changedByUser();
  void dragUpdate(); // the handle's callback, every frame while held

 private:
  Dbl  clamp(Dbl v) const;
  I64  clampI(I64 v) const;
  U64  clampU(U64 v) const;
  Str  numberText(Dbl x, Dbl y, Bool vec) const; // the text line's text of a clamped value
  Str  parsed(const Str& text) const;           // typed text by data type, clamped
  void emptyControls(Bool keep_text_line);
  void deleteWindows(Bool picker, Bool dialog);
};

template <> Property& Property::create<Bool>(UInt offset, const Str& name);
template <> Property& Property::create<Byte>(UInt offset, const Str& name);
template <> Property& Property::create<Flt>(UInt offset, const Str& name);
template <> Property& Property::create<ImagePtr>(UInt offset, const Str& name);
template <> Property& Property::create<::MV::Color>(UInt offset, const Str& name);
template <> Property& Property::create<Vec>(UInt offset, const Str& name);
template <> Property& Property::create<Vec2>(UInt offset, const Str& name);

// Lays the rows out in `parent` from `left_up`; returns the rectangle used.
Rect AddProperties(Memx<Property>& props, GuiObj& parent, const Vec2& left_up, TextDS* text_style = null,
                   void (*changed)() = null, Flt value_width = 0.2f);
} // namespace MV
