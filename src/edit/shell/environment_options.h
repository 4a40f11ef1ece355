// Edit::EnvironmentOptions: the window in which the look of the rendered
// scene is tuned. Eight switches turn whole effects on or off, eight
// buttons open one panel of property rows per effect, and Save and Load
// write and read environment files. Every setting lives in the engine's
// globals (D, Renderer, Sun, Sky, Clouds, Fog, Water): the window reads
// them into its widgets (toGui) and writes the widgets back (fromGui). The
// game applies its environment presets through a hidden instance's loadTxt,
// so the file format is game data too.
//
// Bodies: environment_options.cpp (window, switches, update, placing),
// environment_panels.cpp (the eight panels and their rows),
// environment_file.cpp (saveTxt, loadTxt).
//
// Environment file (UTF-16 with mark, CR LF, three spaces per level):
//   UseHdr     = 1          eight switch lines, then an empty line
//   ...
//   SunMode = 2             the Sun panel's tab; SkyMode = the Sky panel's tab
//   Hdr                     sections in panel order ("Clouds" for the Cloud
//   {                       panel); "Sky" holds "General", "Atmospheric" and
//      Exposure = "0.75"    "Skybox"; keys are the labels without spaces,
//   }                       padded to the group's longest key
#pragma once
#include "base/memx.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/property.h"
#include "gui/tabs.h"
#include "gui/text_ds.h"
#include "gui/window_io.h"

namespace MV::Edit {
struct EnvironmentOptions : ClosableWindow {
  // The panels in panel order.
  enum PANEL : Int { HDR, BLOOM, AMBIENT, SUN, SKY, CLOUD, FOG, OCEAN, PANELS };

  // A panel: a window of property rows bound to one engine object.
  struct PropWin : ClosableWindow {
    EnvironmentOptions* owner = null;
    Memx<Property>      props{32};

    // When hidden, moves to the owner's findPlace first.
    GuiObj& show() override;

    virtual void toGui();   // every row, last to first, from its object
    virtual void fromGui(); // every row, last to first, into its object (rows following an object by themselves are left out)
    // The engine object the rows read and write.
    virtual Ptr object() = 0;
    // The object of one row: the panel's engine object unless the row edits
    // a value of the panel itself.
    virtual Ptr object(const Property& row) { (void)row; return object(); }

   protected:
    // Steps 1 and 4 to 6 of creation: the window, the rows laid out in
    // `parent` from `left_up`, the window sized around them.
    void createWindow(EnvironmentOptions& owner, const Str& title);
    Rect layout(Memx<Property>& rows, GuiObj& parent, const Vec2& left_up, Flt value_width);
    void fit(const Rect& used);
  };
  struct Hdr : PropWin {
    void create(EnvironmentOptions& owner);
    Ptr  object() override;
  };
  struct Bloom : PropWin {
    void create(EnvironmentOptions& owner);
    Ptr  object() override;
  };
  struct Ambient : PropWin {
    GuiObj& show() override; // then toGui while Use Ambient is on
    void    create(EnvironmentOptions& owner);
    Ptr     object() override;
  };
  struct Sun : PropWin {
    Tabs tabs; // the sun mode: 0 Front, 1 Diagonal, 2 Custom
    // The editor's sun direction in degrees; rows 14 and 15 edit them.
    Flt angle_x = -120, angle_y = 45;

    void create(EnvironmentOptions& owner);
    Ptr  object() override;
    Ptr  object(const Property& row) override;
    // The sun's direction from the two angles.
    void setPos();
  };
  struct Sky : PropWin {
    Tabs           tabs; // the sky mode: 0 Atmospheric, 1 Skybox
    Memx<Property> atmospheric{32}, skybox{32}; // props are the general rows
    ImagePtr       skybox_image[2];             // the Skybox 1 and 2 rows

    void create(EnvironmentOptions& owner);
    Ptr  object() override;
    Ptr  object(const Property& row) override;
    void toGui() override;
    void fromGui() override;
  };
  struct Cloud : PropWin {
    void create(EnvironmentOptions& owner);
    Ptr  object() override;
  };
  struct Fog : PropWin {
    void create(EnvironmentOptions& owner);
    Ptr  object() override;
  };
  struct Ocean : PropWin {
    void create(EnvironmentOptions& owner);
    Ptr  object() override;
  };

  Hdr      hdr;
  Bloom    bloom;
  Ambient  ambient;
  Sun      sun;
  Sky      sky;
  Cloud    cloud;
  Fog      fog;
  Ocean    ocean;
  TextDS   text_style; // of every panel's row names
  Button   save, load;
  CheckBox use[PANELS];          // Use Hdr .. Use Ocean
  Button   panel_button[PANELS]; // toggle buttons, each showing its panel
  WindowIO io;

  EnvironmentOptions() = default;
  ~EnvironmentOptions() override; // the tab calls queued for it are dropped
  EnvironmentOptions(const EnvironmentOptions&) = delete;
  EnvironmentOptions& operator=(const EnvironmentOptions&) = delete;

  EnvironmentOptions& create();
  void toGui();   // every panel, in panel order
  void fromGui(); // the switches and the panels onto the engine

  // false when the file cannot be read (nothing changes) or written (an
  // existing file stays as it was).
  Bool loadTxt(const Str& name);
  Bool saveTxt(const Str& name) const;

  // Where a panel of rect's size shows: in columns from the screen's right
  // edge, below the windows already there.
  Rect findPlace(const Rect& rect) const;

  PropWin& panel(Int i);
  const PropWin& panel(Int i) const { return const_cast<EnvironmentOptions*>(this)->panel(i); }
  Int sunMode() const { return sun.tabs(); }
  Int skyMode() const { return sky.tabs(); }

  GuiObj& hide() override; // with every panel and the file dialog
  void    update(const GuiPC& gpc) override;
  virtual Window& level(Int level); // every panel, the file dialog, then the window
  using Window::level;
};

// The file keys of the panel's rows: each label without its spaces.
Str EnvironmentKey(const Str& label);
// The Sun panel's tab callback (user: the window): the sun is drawn, from
// the panel, only with Use Sun on in the Custom mode.
void EnvironmentSunModeChanged(Ptr owner);
} // namespace MV::Edit
