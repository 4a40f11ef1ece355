// The destructible generation window: the settings rows, Generate, the
// inside material handed over from the material editor, and the views'
// scene and overlay of the Destructible mode.
//
// Section index: globals; rows; window; views; hooks.
#include "edit/asset/destruct_generate.h"

#include "base/global_order.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/tool_window_hooks.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
DestructSettingsRecord DestructSettings;
// C++ leaves the construction order of globals in different source files open, so the window
// states its place explicitly.
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) DestructGenerate DestructGenerateWin;

namespace {
void GeneratePressed(Ptr) { DestructGenerateWin.generatePressed(); }

// --- rows ----------------------------------------------------------------------------------------
using R = DestructSettingsRecord;

// The argument is the whole settings record, not the material member. No material, or one without
// a name, gives an empty text.
Str InsideMaterialText(CPtr d) {
  const MaterialPtr& m = static_cast<const R*>(d)->insideMaterial;
  CChar* name = m ? _Materials.name(m()) : null;
  return name ? Str(name) : Str();
}
// Empty text clears the reference instead of looking up a material with an empty name.
void SetInsideMaterial(Ptr d, const Str& t) {
  MaterialPtr& m = static_cast<R*>(d)->insideMaterial;
  if (t.is()) m.get(t());
  else m.clear();
}

// A member's place in the settings record.
template <typename T> UInt Off(const T& member) {
  // The distance is measured from the global DestructSettings, so the argument must be a member of
  // that very object; a member of another record would give a meaningless offset.
  return UInt(reinterpret_cast<const Byte*>(&member) - reinterpret_cast<const Byte*>(&DestructSettings));
}

MemberDesc IntRow(UInt offset) { return MemberDesc(DATA_INT, offset, 4); }

// Clearing first keeps a second call from doubling the rows. Each row stores only an offset, and
// the record itself is passed later by toSettings and fromSettings.
void CreateRows(Memx<Property>& props) {
  props.clear();
  props.New().create<Bool>(Off(DestructSettings.cutAffectsBiggest), u"Cut Affects Biggest Part");
  props.New().create(IntRow(Off(DestructSettings.cuts)), u"Number of Cuts").min(0).mouseEditSpeed(5);
  props.New().create<Flt>(Off(DestructSettings.insideTexScale), u"Solid Inside Texture Scale").min(0);
  // The row edits text while the member is a MaterialPtr, so the two functions below convert
  // between them.
  MemberDesc material(DATA_STR, Off(DestructSettings.insideMaterial), Int(sizeof(MaterialPtr)));
  material.asTextFunc = InsideMaterialText;
  material.fromTextFunc = SetInsideMaterial;
  props.New().create(material, u"Solid Inside Material").setFile(u"mtrl");
  props.New().create<Bool>(Off(DestructSettings.useVtxLimit), u"Use Vertex Limit for PhysBody");
  props.New().create(IntRow(Off(DestructSettings.vtxLimit)), u"PhysBody Vertex Limit").range(1, 32).mouseEditSpeed(10);
}
} // namespace

// --- window --------------------------------------------------------------------------------------
DestructGenerate::~DestructGenerate() = default;

// The order matters: the rows are laid out first, the button is placed under them, and the window
// is then sized around both.
void DestructGenerate::create() {
  Window::create(Rect(0, -1, 1, 0), u"Destructible");
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  textStyle = TextDS();
  textStyle.scale *= 0.75f;
  CreateRows(props);
  const Rect rows = AddProperties(props, *this, Vec2(0.02f, -0.02f), &textStyle, null, 0.2f);
  const Flt cx = rows.centerX(), cy = rows.min.y - 0.075f;
  *this += generate.create(Rect(cx - 0.15f, cy - 0.025f, cx + 0.15f, cy + 0.025f), u"Generate");
  generate.func(GeneratePressed);
  // Client y runs downward from 0 into negatives, hence the minus: with rows ending at -0.30 the
  // button spans -0.40 to -0.35 and the content is 0.42 high.
  const Vec2 content(Max(rows.max.x, generate.rect.max.x) + 0.02f, -generate.rect.min.y + 0.02f);
  // The difference between the window's size and its client size is the frame, added so that the
  // client area itself gets the content's size.
  size(content + (size() - clientSize()));
  // Places the window against the right screen edge, centred vertically around y = 0.
  pos(Vec2(D.w() - size().x, size().y / 2));
  fromSettings();
}

void DestructGenerate::toSettings() {
  for (Int i = 0; i < props.elms(); i++) props[i].fromGui(&DestructSettings);
}
void DestructGenerate::fromSettings() {
  for (Int i = 0; i < props.elms(); i++) props[i].toGui(&DestructSettings);
}

void DestructGenerate::generatePressed() {
  // Typed values reach the record only here or through insideMaterial, so they are fetched before
  // the cut reads them.
  toSettings();
  const DestructSettingsRecord& s = DestructSettings;
  // A limit of -1 stands for no vertex limit, whatever number the limit row still shows.
  ME.destruct.create(ME.mesh, s.cuts, s.insideMaterial, s.insideTexScale, s.useVtxLimit ? s.vtxLimit : -1,
                     s.cutAffectsBiggest);
}

// The rows are read first because fromSettings rewrites all of them, which would lose values typed
// since the last read. The material is assigned after that read, or the old row text would replace
// it.
void DestructGenerate::insideMaterial(const MaterialPtr& material) {
  toSettings();
  DestructSettings.insideMaterial = material;
  fromSettings();
}

// --- views ---------------------------------------------------------------------------------------
namespace {
// Until pieces exist, the view shows the uncut mesh in their place.
void Scene() {
  if (ME.destruct.parts()) ME.destruct.draw(-1);
  else ME.mesh.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
}
void Overlay() { ME.destruct.drawPhys(); }

// --- hooks ---------------------------------------------------------------------------------------
void Visible(Bool on) { DestructGenerateWin.visible(on); }
void InsideMaterial(const MaterialPtr& m) { DestructGenerateWin.insideMaterial(m); }
} // namespace

void InstallDestructGenerate() {
  InstallToolWindow<DestructGenerateWin>(ModelEditor::TOOL_DESTRUCT_GENERATE);
  // Must be a reference: the assignments below have to land in the global hooks, not in a copy.
  ModelEditor::Hooks& h = MEHooks;
  h.destructVisible = Visible;
  h.destructMaterial = InsideMaterial;
  h.destructScene = Scene;
  h.destructOverlay = Overlay;
}
} // namespace MV::Edit
