// The model editor's share of the editor's main menu: nine top menus, "ME
// File", "ME Edit", "ME View" and the six element menus "Mesh", "Skeleton",
// "Animation", "Physics", "Particle" and "Destructible". The drawing, the
// tools and the settings read and set ticks by these paths, so the names
// are fixed to the letter. The commands of the element menus live beside
// what they edit (mesh_tools.h, mesh_geometry.h, skel_tools.h, anim_edit.h,
// phys_mode.h); the ones here act on the model editor as a whole.
//
// Only the current mode's element menu is enabled (ModelEditor::modeGui),
// and a disabled menu ignores its shortcuts, which is what lets the element
// menus share shortcuts such as Ctrl+C and Delete.
//
// Section index: building helpers; whole-model commands; ME File; ME Edit;
// ME View; Mesh; Skeleton; Animation; Physics; Particle; Destructible; the
// whole tree.
#include "application/keyboard.h"
#include "application/touch.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/asset/anim_edit.h"
#include "edit/asset/material_list.h"
#include "edit/asset/mesh_geometry.h"
#include "edit/asset/mesh_tools.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_install.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/phys_mode.h"
#include "edit/asset/rename_window.h"
#include "edit/asset/skel_tools.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace model_editor_menus {
namespace {
// Builds the model editor's menu tree and holds the small commands its entries run.
// ModelEditor::createMenus calls one function per top menu; each adds a node to the root and fills
// it through the chained helpers, which set the command, shortcut, tick and description. Commands
// are plain functions without arguments that act on the global ME, so numbers reach them as
// template arguments. Commands that replace data first ask through NothingToAsk, and the matching
// Answered function goes on after the reply. Skeleton and Physics entries take their command and
// help from tables, by caption.
typedef Node<CMenuElm> MenuNode;

// --- building helpers ----------------------------------------------------------------------------
// The descriptions that also have a Polish text.
struct Translation {
  // The lookup key as well as the text shown, so it has to equal the string given to Desc.
  CChar* english;
  CChar* polish;
};
// Rows are found by their whole English text. Changing a description in a menu function without
// changing its row here loses the Polish text with no message. Rows whose text no menu function
// spells out can still be reached, as FromTable passes the help of the command tables through Desc
// as well.
const Translation PolishTexts[] = {
    {u"Set moving mode", u"Ustaw tryb przesuwania"},
    {u"Set scaling mode", u"Ustaw tryb skalowania"},
    {u"Set rotating mode", u"Ustaw tryb obracania"},
    {u"Select previous mesh part", u"Wybierz poprzednią część modelu"},
    {u"Select next mesh part", u"Wybierz następną część modelu"},
    {u"Adds a new bone as a child to current bone", u"Dodaje nową kość jako dziecko do obecnej kości"},
    {u"Adds a skeleton point to selected bone", u"Dodaje punkt do wybranej kości"},
    {u"Deletes selected bone or point", u"Usuwa wybrany punkt lub kość"},
    {u"Copies selected bone or point", u"Kopiuje wybrany punkt lub kość"},
    {u"Renames selected bone or point", u"Zmienia nazwę wybranego punktu lub kości"},
    {u"Toggle including bone in Ragdoll creation", u"Zmień uwzględnienie kości podczas tworzenia Ragdolla"},
    {u"Set parent for bone or a point, to use:\n-Select a child\n-Move the cursor to the parent\n-Press the shortcut "
     u"setting the parent",
     u"Ustaw rodzica dla kości lub punktu, aby użyć:\n-Zaznacz dziecko\n-Najedź kursorem na rodzica\n-Wciśnij klawisz "
     u"skrótu ustawiający Parent'a"},
    {u"Splits selected mesh part according to current bone",
     u"Rozdziela wybraną część modelu ze względu na przyporządkowanie do obecnej kości"},
    {u"Set if animation should be looped or played only once",
     u"Ustaw czy animacja powinna być zapętlona bądź jednorazowa"},
    {u"Set if animation keyframe interpolation should be\nlinear (mechanized) or more smooth (human like)",
     u"Ustaw czy przejścia animacji pomiędzy klatkami kluczowymi\npowinna być liniowa (zmechanizowana) czy bardziej "
     u"płynna (ludzka)"},
};
// Tries the rows in order and falls back to the plain English text, so a description without a
// translation needs no row.
Str Described(CChar* english) {
  for (const Translation& t : PolishTexts)
    if (Equal(t.english, english, true)) return MLT(english, LANG_POLISH, t.polish);
  return english;
}

// Adds an entry and returns it, so that shortcut, tick and description can be chained onto it.
// Without a function the entry runs no command, which suits the entries that are only ticks.
CMenuElm& Cmd(MenuNode& n, CChar* name, void (*func)() = null) { return (n += name).create(name, func); }
// Returns the child node, not just its entry, so more entries can be added under it. The menu
// functions fill each submenu before they add the next entry to its parent, so the reference is
// not used after the parent's list has grown. Keep to that order.
MenuNode& Sub(MenuNode& n, CChar* name, void (*func)() = null) {
  MenuNode& s = n.New();
  s.create(name, func);
  return s;
}
void      Sep(MenuNode& n) { n += Str(); }
CMenuElm& Desc(CMenuElm& e, CChar* text) { return e.desc(Described(text)); }
// Adds its bit to the flags already there, so it can stand anywhere in a chain without undoing
// Check.
CMenuElm& Hidden(CMenuElm& e) { return e.flag(e.flag() | CMENU_HIDDEN); }
// Makes the entry a toggle and sets its starting tick; without the second argument it starts
// unticked.
CMenuElm& Check(CMenuElm& e, Bool on = false) { return e.flag(e.flag() | CMENU_TOGGLE).setOn(on); }

// Shortcuts: a typed character (exactly that character, so an upper-case
// letter needs Shift), a function key, a physical key.
KbSc Ch(Char c, Byte flags = 0) { return KbSc(c, flags); }
KbSc Fn(KB_FUNC f, Byte flags = 0) { return KbSc(f, flags); }
KbSc Key(KB_BUTTON b, Byte flags = 0) { return KbSc(b, flags); }
// Bits that may be combined: CTRL | ALT asks for both keys.
constexpr Byte CTRL = KBSC_CTRL, ALT = KBSC_ALT;
// The characters the keyboard layout gives the keys right of the digits
// ('-' and '=' on a US layout), fixed when the menus are built.
KbSc LayoutKey(Int scan) { return KbSc(Kb.keyChar(scan)); }

// The entries whose commands and texts the Skeleton and Physics modes keep
// in their tables; a caption missing from its table is a build fault.
template <typename Command> CMenuElm& FromTable(MenuNode& n, CChar* caption, const Command* table, Int count) {
  // The first row with the caption wins. Callers chain a shortcut onto the result, so an entry is
  // returned in any case.
  for (Int i = 0; i < count; i++)
    if (Equal(table[i].caption, caption, true)) {
      CMenuElm& e = Cmd(n, caption, table[i].run);
      // Tests the first character, so an empty help text adds no description. The pointer itself
      // must not be null.
      if (*table[i].help) Desc(e, table[i].help);
      return e;
    }
  // Without a row the caption still appears in the menu, but with no command behind it.
  return Cmd(n, caption);
}
CMenuElm& FromSkel(MenuNode& n, CChar* caption) { return FromTable(n, caption, SkelCommands, SkelCommandCount); }
CMenuElm& FromPhys(MenuNode& n, CChar* caption) { return FromTable(n, caption, PhysCommands, PhysCommandCount); }

// --- whole-model commands ------------------------------------------------------------------------
// "New" replaces, by mode: the mesh with its skeleton, the skeleton, the
// animation, the physical body, the particles; nothing in the Destructible
// mode, whose newCurrent does nothing.
void NewAnswered(Bool go_on, Ptr) {
  // Runs once the question is answered; a refusal leaves everything as it was. The second
  // parameter is there only to fit the callback's type.
  if (go_on) ME.newCurrent();
}
// True means the caller may go on at once. Otherwise the question is open and NewAnswered finishes
// the work, so the caller must do nothing more. The mesh case names two elements because a new
// mesh takes the skeleton with it.
Bool NothingNewReplaces() {
  typedef ModelEditor E;
  switch (ME.mode()) {
    case E::MESH: return NothingToAsk({E::ELM_MESH, E::ELM_SKEL}, NewAnswered);
    case E::SKELETON: return NothingToAsk({E::ELM_SKEL}, NewAnswered);
    case E::ANIMATION: return NothingToAsk({E::ELM_ANIM}, NewAnswered);
    case E::PHYSICS: return NothingToAsk({E::ELM_PHYS}, NewAnswered);
    case E::PARTICLE: return NothingToAsk({E::ELM_PARTICLES}, NewAnswered);
    default: return true;
  }
}
// newCurrent is reached by one of two ways: here when nothing had to be asked, or in NewAnswered
// after the reply.
void New() {
  if (NothingNewReplaces()) ME.newCurrent();
}

// The window depends on the mode, so F2 saves whatever the current mode edits.
void Save() { ME.currentWindow().save(); }

// "Load" asks by the current mode's dialog: the mesh dialog replaces the
// mesh and its skeleton, the destructible one nothing that is asked about.
void LoadAnswered(Bool go_on, Ptr) {
  // Takes the window from the mode again, because the callback is given no window.
  if (go_on) ME.currentWindow().load();
}
void Load() {
  WindowIO& io = ME.currentWindow();
  // Starts as true, so a window that matches none of the tests below, such as the destructible
  // one, opens without a question.
  Bool nothing = true;
  // The element is recognised by the address of its window in ME.ios. Loading a mesh also replaces
  // the skeleton, so both are asked about together.
  if (&io == &ME.ios[ModelEditor::ELM_MESH])
    nothing = NothingToAsk({ModelEditor::ELM_MESH, ModelEditor::ELM_SKEL}, LoadAnswered);
  else
    for (Int e : {ModelEditor::ELM_SKEL, ModelEditor::ELM_ANIM, ModelEditor::ELM_PHYS, ModelEditor::ELM_PARTICLES})
      if (&io == &ME.ios[e]) nothing = NothingToAsk({e}, LoadAnswered);
  if (nothing) io.load();
}

// Goes on with the mesh window itself, as LoadSourceMesh does, and not with the window of the
// current mode.
void LoadSourceAnswered(Bool go_on, Ptr) {
  if (go_on) ME.ios[ModelEditor::ELM_MESH].load();
}
// Loads a mesh whatever the mode is. The Destructible menu needs this because Load would open that
// mode's own window. The question is the same as for a mesh in Load.
void LoadSourceMesh() {
  if (NothingToAsk({ModelEditor::ELM_MESH, ModelEditor::ELM_SKEL}, LoadSourceAnswered))
    ME.ios[ModelEditor::ELM_MESH].load();
}

// A menu entry takes a function without arguments, so the number is a template argument and each
// mode gets a function of its own. View, MoveMode, Ambient, DirLight and Tool work the same way.
template <Int M> void Mode() { ME.mode(M); }
void Undo() { MEUndo.undo(); }
// Z, X and C: the operation, or in the Animation mode the key kind.
template <Int O> void Operation() {
  // The number goes unchanged to either setter, so X means scaling in most modes but key kind 1 in
  // the Animation mode.
  if (ME.mode() == ModelEditor::ANIMATION) ME.animKeyModeSet(O);
  else ME.op(O);
}
// Key kind 3, the one that Z, X and C do not reach. The mode is not tested here: the entry sits in
// the Animation menu, which is enabled in that mode only.
void ScaleKeys() { ME.animKeyModeSet(3); }
// The index is passed on without limits: with nothing selected (-1) this asks for -2, and NextPart
// can ask for one past the last part. The range is left to selPart.
void PrevPart() { ME.selPart(ME.selectedPart - 1, false); }
void NextPart() { ME.selPart(ME.selectedPart + 1, false); }
void TempAllPart() { ME.toggleSelPart(); }
// Like the part steps, this and NextLod pass on a neighbouring index without limiting it.
void PrevLod() { ME.selLod(ME.selectedLod - 1); }
void NextLod() { ME.selLod(ME.selectedLod + 1); }

template <Int V> void View() { ME.toggleView(V); }
void CameraReset() { ME.resetPosOrn(); }
void CameraAxisAlign() { ME.axisAlign(); }
void CameraUnlock() { ME.toggleLock(); }
template <Int M> void MoveMode() { ME.toggleMoveMode(M); }
void Cubes() { ME.toggleCube(); }
void Zoom() { ME.toggleZoom(); }
void Orthogonal() { ME.togglePerspective(); }
// A is the index of a level, not the light's strength: the View menu labels 0 to 3 as 0.0, 0.3,
// 0.5 and 1.0.
template <Int A> void Ambient() { ME.ambientMode(A); }
// ambientMode wraps around; the two steps stop at the ends instead.
void AmbientDecrease() { ME.ambientMode(Max(ME.ambient - 1, 0)); }
// The 3 is the last level in the Ambient Light menu. From 2 this goes to 3, and from 3 it stays
// there; a further level would need a higher limit.
void AmbientIncrease() { ME.ambientMode(Min(ME.ambient + 1, 3)); }
template <Int L> void DirLight() { ME.dirLightMode(L); }
// From Diagonal (2) this passes 3 and counts on dirLightMode to turn that into Off.
void DirLightNext() { ME.dirLightMode(ME.dirLight + 1); } // Off, Forward, Diagonal, Off
void BackgroundLoad() { ME.ios[ModelEditor::IO_BACKGROUND_MESH].load(); }
void BackgroundRemove() { ME.backgroundMesh.del(); }

void MaterialList() { MaterialListWin.select(null); }
template <Int T> void Tool() { ME.setMeshTool(T); }
void AddMeshFile() { ME.ios[ModelEditor::IO_ADD_MESH].load(); }
// Works as a toggle: a visible window is hidden, otherwise it is shown.
void LeafFromTexture() {
  const Int t = ModelEditor::TOOL_MATERIAL_LEAF;
  // The window is reached only through hooks, and each pointer is tested before its call. If the
  // visibility hook is missing, the window counts as hidden and the command tries to show it.
  if (MEHooks.toolVisible[t] && MEHooks.toolVisible[t]()) {
    if (MEHooks.toolHide[t]) MEHooks.toolHide[t]();
  } else if (MEHooks.toolShow[t]) {
    MEHooks.toolShow[t](true);
  }
}
// Only shows the window; unlike LeafFromTexture it does not hide it on a second call.
void AnimationLength() {
  if (MEHooks.toolShow[ModelEditor::TOOL_ANIMATION_LENGTH]) MEHooks.toolShow[ModelEditor::TOOL_ANIMATION_LENGTH](true);
}
// Uses the rename window as a general text prompt, opened with the current density as its text.
void SetDensity() { RenameWin.set(S + ME.phys.density, u"Set Density"); }

// The selected part, or the only one when none is selected, is written as
// a cloth mesh; without either nothing opens.
void ExportClothMesh() {
  WindowIO& io = ME.ios[ModelEditor::IO_CLOTH_MESH];
  // The dialog starts in the folder of the mesh, or in the data folder when the mesh has no file
  // name yet.
  if (ME.meshName.is()) io.path(GetPath(ME.meshName));
  else io.path(DataPath(), S);
  // With one part and no selection, -1 becomes 0. With several parts it stays -1, which the
  // unsigned compare below turns into a huge number, so the message appears. The index only
  // decides whether the dialog opens; it is not handed to save.
  Int part = ME.selectedPart;
  if (part == -1 && ME.mesh.parts.elms() == 1) part = 0;
  if (UInt(part) < UInt(ME.mesh.parts.elms())) io.save();
  else Gui.msgBox(u"Error", u"No Mesh Part selected.");
}

// The model box: the mesh's when it has parts, else the skeleton's when it
// has bones, else the physical body's (zero without shapes).
Box ModelBox() {
  Box box;
  box.zero();
  // Having parts is not enough: when getBox reports failure, the search goes on to the skeleton
  // and then to the body.
  if (ME.mesh.parts.elms() && ME.mesh.getBox(box)) return box;
  if (ME.skel.bones.elms()) return Box(ME.skel);
  // Zeroed again because the failed mesh attempt was given the same box to write into.
  box.zero();
  ME.phys.getBox(box);
  return box;
}
// Uses the body's box even when there is a mesh, which is what sets it apart from Center. A body
// centred at (2, 0, 1) moves the model by (-2, 0, -1).
void CenterFromPhys() {
  Box box;
  box.zero();
  ME.phys.getBox(box);
  ME.transform(Matrix(1, -box.center()), -1);
}
// Scale 1 and a shift by the negated centre. The -1 stands for no single part, so the whole model
// moves, whichever part is selected.
void Center() { ME.transform(Matrix(1, -ModelBox().center()), -1); }
// Centred on the model box with its size along the axis made 1; a box flat
// along the axis has no scale that does this, so nothing happens.
template <Int AXIS> void Rescale() {
  const Box box = ModelBox();
  const Vec d = box.size();
  // AXIS is 0 for width, 1 for height and 2 for depth; the value is fixed for each menu entry.
  const Flt size = AXIS == 0 ? d.x : AXIS == 1 ? d.y : d.z;
  // Written as a negated test so that NaN is turned away together with zero and negative sizes,
  // before the division below.
  if (!(size > 0)) return;
  const Flt s = 1 / size;
  // The scale is the same on all axes, so the proportions stay. The shift applies after scaling,
  // hence the centre times s. A box from 2 to 6 along the axis has size 4, s 0.25 and centre 4:
  // the shift is -1 and the box ends up from -0.5 to 0.5.
  ME.transform(Matrix(s, -box.center() * s), -1);
}
// Half of pi: 90 degrees in radians.
constexpr Flt QuarterTurn = 1.5707964f;
// Unlike the centring and rescaling commands, the three rotations pass the selected part, so they
// turn that part alone; with -1 they concern the whole model.
void RotateX() { ME.transform(Matrix().setRotateX(QuarterTurn), ME.selectedPart); }
void RotateY() { ME.transform(Matrix().setRotateY(QuarterTurn), ME.selectedPart); }
void RotateZ() { ME.transform(Matrix().setRotateZ(QuarterTurn), ME.selectedPart); }
void MirrorX() { ME.mirrorX(); }
void MirrorY() { ME.mirrorY(); }
void MirrorZ() { ME.mirrorZ(); }

// --- ME File -------------------------------------------------------------------------------------
void FileMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"ME File");
  // Changes only the text on screen. The name "ME File" stays the path by which the entry is
  // found, so a translation does not break lookups.
  m.display(MLT(u"File", LANG_POLISH, u"Plik", LANG_GERMAN, u"Datei", LANG_RUSSIAN, u"Файл", LANG_PORTUGUESE,
                u"Ficheiro"));
  Cmd(m, u"New", New);
  Cmd(m, u"Save", Save).kbsc(Key(KB_F2));
  Cmd(m, u"Load", Load).kbsc(Key(KB_F3));
  // The rows differ only in name, command, key and text, so the loop below builds them all in one
  // way. A new mode needs a row with a free key.
  const struct {
    CChar*    name;
    void      (*func)();
    KB_BUTTON key;
    CChar*    desc;
  } modes[] = {
      {u"Mesh", Mode<ModelEditor::MESH>, KB_1, u"Set mesh mode, where you can perform general operations on the mesh."},
      {u"Skeleton", Mode<ModelEditor::SKELETON>, KB_2,
       u"Set skeleton mode, where you can create and edit animation skeletons."},
      {u"Animation", Mode<ModelEditor::ANIMATION>, KB_3,
       u"Set animation mode, where you can create custom animations."},
      {u"Physics", Mode<ModelEditor::PHYSICS>, KB_4,
       u"Set physics mode, where you can create a physical representation of the mesh."},
      {u"Particle", Mode<ModelEditor::PARTICLE>, KB_5, u"Set particle mode, where you can create end edit particles."},
      {u"Destructible", Mode<ModelEditor::DESTRUCTIBLE>, KB_6,
       u"Set destructible objects mode, where you can create predefined destructible objects."},
  };
  // Hidden entries are kept for their shortcuts: the keys 1 to 6 switch the mode without filling
  // the File menu.
  for (const auto& e : modes) Desc(Hidden(Cmd(m, e.name, e.func).kbsc(Key(e.key))), e.desc);
}

// --- ME Edit -------------------------------------------------------------------------------------
void EditMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"ME Edit");
  m.display(u"Edit");
  Cmd(m, u"Undo", Undo).kbsc(Ch(u'u', CTRL));
  // Z, X and C run Operation, which tests for the Animation mode itself, so the same three entries
  // serve every mode.
  Desc(Hidden(Cmd(m, u"Move", Operation<0>).kbsc(Ch(u'z'))), u"Set moving mode");
  Desc(Hidden(Cmd(m, u"Scale", Operation<1>).kbsc(Ch(u'x'))), u"Set scaling mode");
  Desc(Hidden(Cmd(m, u"Rotate", Operation<2>).kbsc(Ch(u'c'))), u"Set rotating mode");
  // Bound through LayoutKey, so the two part steps stay on the same physical keys when the
  // keyboard layout gives them other characters.
  Desc(Hidden(Cmd(m, u"Previous Part", PrevPart).kbsc(LayoutKey(KB_SUB))), u"Select previous mesh part");
  Desc(Hidden(Cmd(m, u"Next Part", NextPart).kbsc(LayoutKey(KB_EQUAL))), u"Select next mesh part");
  Desc(Hidden(Cmd(m, u"Temp/All Part", TempAllPart).kbsc(Key(KB_BACKSLASH))),
       u"Quickly swaps between all MeshPart's and the last remembered");
}

// --- ME View -------------------------------------------------------------------------------------
void ViewMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"ME View");
  m.display(u"View");
  // The argument is the view's index: 0 top, 1 diagonal, 2 front, 3 left, on the keys F5 to F8 in
  // that order.
  Hidden(Cmd(m, u"Camera Top", View<0>).kbsc(Key(KB_F5)));
  Hidden(Cmd(m, u"Camera Diagonal", View<1>).kbsc(Key(KB_F6)));
  Hidden(Cmd(m, u"Camera Front", View<2>).kbsc(Key(KB_F7)));
  Hidden(Cmd(m, u"Camera Left", View<3>).kbsc(Key(KB_F8)));
  Cmd(m, u"Camera Reset", CameraReset).kbsc(Key(KB_BACK));
  Cmd(m, u"Camera Reset Orientation", CameraAxisAlign).kbsc(Key(KB_BACK, CTRL));
  Desc(Check(Cmd(m, u"Camera Unlock", CameraUnlock).kbsc(Key(KB_TAB, CTRL))), u"Allow to move each camera separately")
      .display(MLT(u"Camera Unlock", LANG_POLISH, u"Odblokuj Kamery"));
  MenuNode& sc = Sub(m, u"Camera Screen Controls");
  Desc(Check(Cmd(sc, u"Digital Pad", MoveMode<1>)), u"Draw camera movement digital pad");
  Desc(Check(Cmd(sc, u"Analog Pad", MoveMode<2>)), u"Draw camera movement analog pad");
  Desc(Check(Cmd(sc, u"Drag", MoveMode<3>)), u"Draw camera movement drag");
  Desc(Check(Cmd(sc, u"Arrows", MoveMode<4>)), u"Draw camera movement arrows");
  Sep(sc);
  Desc(Check(Cmd(sc, u"Orientation", Cubes), true), u"Draw camera orientation cubes");
  Sep(sc);
  // Starts ticked only where touch input is supported; elsewhere the user turns it on by hand.
  Desc(Check(Cmd(sc, u"Zoom", Zoom), SupportedTouches()), u"Draw camera zoom pad");
  Sep(m);
  // Entries such as this one, Box and Vertex have no command: the tick itself is the setting.
  // Orthogonal also has a function, because its change has to reach the editor.
  Desc(Check(Cmd(m, u"Wireframe").kbsc(Key(KB_TILDE))), u"Toggle wireframe mode");
  Desc(Check(Cmd(m, u"Box").kbsc(Ch(u'b'))), u"Toggle drawing boxes");
  Desc(Check(Cmd(m, u"Orthogonal", Orthogonal).kbsc(Ch(u'o', CTRL))), u"Toggle orthogonal perspective mode");
  Desc(Check(Cmd(m, u"Vertex").kbsc(Ch(u'v'))), u"Toggle drawing vertexes");
  Desc(Check(Cmd(m, u"Vertex Back-faced").kbsc(Ch(u'V'))), u"Toggle drawing back-faced vertexes");
  Desc(Check(Cmd(m, u"Vertex Normals").kbsc(Ch(u'n'))), u"Toggle drawing vertex normals");
  Desc(Check(Cmd(m, u"Identity Matrix").kbsc(Ch(u'i'))),
       u"Toggle drawing identity matrix, where:\nRed = right (x vector)\nGreen = up (y vector)\nBlue = forward (z "
       u"vector)\nPlease note that the camera in Model Editor is by default faced from forward to backward");
  Desc(Check(Cmd(m, u"Ground").kbsc(Ch(u'g'))),
       u"Toggle drawing ground\nGround is automatically placed at the bottom of the Mesh (or Physical Body if "
       u"available)");
  Desc(Check(Cmd(m, u"Sky").kbsc(Ch(u'k')), true), u"Toggle drawing sky");
  MenuNode& amb = Sub(m, u"Ambient Light");
  // The arguments have to run from 0 to 3 without gaps, because Decrease and Increase move by one
  // and stop at those two ends.
  Cmd(amb, u"0.0", Ambient<0>);
  Cmd(amb, u"0.3", Ambient<1>);
  Cmd(amb, u"0.5", Ambient<2>);
  Cmd(amb, u"1.0", Ambient<3>);
  Sep(amb);
  Cmd(amb, u"Decrease", AmbientDecrease).kbsc(Ch(u'o'));
  Cmd(amb, u"Increase", AmbientIncrease).kbsc(Ch(u'p'));
  // A click opens the choices; only L steps through them.
  MenuNode& dir = Sub(m, u"Directional Light", DirLightNext);
  dir.kbsc(Ch(u'l')).flag(CMENU_OPEN_ONLY);
  // The numbers are the ones DirLightNext steps through, so the order here is also the order in
  // which L goes round.
  Cmd(dir, u"Off", DirLight<0>);
  Cmd(dir, u"Forward", DirLight<1>);
  Cmd(dir, u"Diagonal", DirLight<2>);
  Desc(Check(Cmd(m, u"Bloom").kbsc(Ch(u'B')), true), u"Toggle light bloom");
  Desc(Check(Cmd(m, u"Textures").kbsc(Ch(u't')), true), u"Toggle texturing");
  Desc(Check(Cmd(m, u"Skeleton Bones").kbsc(Ch(u'B', CTRL)), true), u"Toggle drawing Skeleton Bones");
  Desc(Check(Cmd(m, u"Skeleton Points").kbsc(Ch(u'P')), true), u"Toggle drawing Skeleton Points");
  Desc(Check(Cmd(m, u"Skeleton Ragdoll").kbsc(Ch(u'R'))), u"Toggle drawing Skeleton based Ragdoll");
  MenuNode& bg = Sub(m, u"Background Mesh");
  bg.desc(u"Background Mesh is a Mesh used only for drawing in the Background.\nEditing of Background Meshes is "
          u"disabled.\n\nBackground Meshes are useful for example in skinning the clothing:\nYou can load the cloth as "
          u"normal Mesh, and load the body as a Background Mesh.\n\nWith this setting you'll be able to freely set cloth "
          u"skinning and immediately see how it will look like and animate on a character.");
  // Shift+M toggles the drawing only; the background mesh stays loaded until Remove deletes it.
  Desc(Check(Cmd(bg, u"Draw").kbsc(Ch(u'M')), true), u"Toggle drawing Background Mesh");
  Cmd(bg, u"Load", BackgroundLoad);
  Cmd(bg, u"Remove", BackgroundRemove);
}

// --- Mesh ----------------------------------------------------------------------------------------
void MeshMenu(MenuNode& root) {
  namespace C = MeshCmd;
  typedef ModelEditor E;
  MenuNode& m = Sub(root, u"Mesh");
  Cmd(m, u"Material List", MaterialList).kbsc(Ch(u'm', CTRL));
  Sep(m);
  Desc(Cmd(m, u"Set Normals", C::SetNormals).kbsc(Ch(u'n', CTRL)), u"Recalculate vertex normals");
  Desc(Cmd(m, u"Set Duplicates", C::SetDuplicates).kbsc(Ch(u'D', CTRL)),
       u"Recalculate vertex duplicates\nVertex duplicates make difference in vertex normal calculations, subdividing, "
       u"etc.");
  Desc(Cmd(m, u"Set Vertex Color Alpha as Tesselation Intensity", C::SetTessIntensity).kbsc(Ch(u'T', CTRL)),
       u"Mesh Smoothing Tesselation is based on the Vertex Normals.\nIn some cases when there are multiple vertexes at "
       u"the same position but with different normals, the tesselation will not work correctly.\nIn order to avoid "
       u"this situation, you can use this option to detect mentioned vertexes, and use the Alpha component of the "
       u"Vertex Color,\nto store the information that the vertex should not be tesselated.");
  Sep(m);
  Cmd(m, u"Rename Part", C::RenamePart).kbsc(Ch(u'R', CTRL));
  Cmd(m, u"Copy Part", C::CopyPart).kbsc(Fn(KBF_INS, CTRL));
  Cmd(m, u"Remove Part", C::RemovePart).kbsc(Fn(KBF_DEL, CTRL));
  MenuNode& flags = Sub(m, u"Part Flags");
  Desc(Cmd(flags, u"No PhysBody", C::PartNoPhysBody), u"Toggle MSHP_NO_PHYS_BODY flag");
  Desc(Cmd(flags, u"Hidden", C::PartHidden), u"Toggle MSHP_HIDDEN flag");
  Sep(m);
  MenuNode& add = Sub(m, u"Add");
  Cmd(add, u"Box", C::AddBox);
  Cmd(add, u"Ball", C::AddBall);
  Cmd(add, u"Ball'", C::AddBall2);
  Cmd(add, u"Capsule", C::AddCapsule);
  Cmd(add, u"Tube", C::AddTube);
  Cmd(add, u"Cone", C::AddCone);
  Cmd(add, u"Torus", C::AddTorus);
  Sep(add);
  Cmd(add, u"Mesh from file", AddMeshFile);
  MenuNode& conv = Sub(m, u"Convert");
  Cmd(conv, u"Triangles to Quads", C::TriToQuad).kbsc(Ch(u'q', CTRL));
  // Ctrl with a small t. The capital T belongs to the tesselation command above, so Shift alone
  // separates the two; the same holds for other pairs in this menu, such as Ctrl+W and Ctrl+w
  // under Weld.
  Cmd(conv, u"Quads to Triangles", C::QuadToTri).kbsc(Ch(u't', CTRL));
  MenuNode& weld = Sub(m, u"Weld");
  Desc(Cmd(weld, u"Vertexes", C::WeldVtxs).kbsc(Ch(u'w', CTRL)),
       u"Weld all vertexes which share the same position and other values.");
  Desc(Cmd(weld, u"Vertexes (Full)", C::WeldVtxsFull),
       u"Weld all vertexes which share the same position, regardless of other values.");
  Desc(Cmd(weld, u"Normals", C::WeldNormals).kbsc(Ch(u'W', CTRL)),
       u"Weld vertex normals (if they share the same position).");
  Desc(Cmd(weld, u"Skin", C::WeldSkin), u"Weld vertex skinning values (if they share the same position).");
  MenuNode& join = Sub(m, u"Join Parts");
  Desc(Cmd(join, u"With ..", C::JoinWith).kbsc(Ch(u'j', CTRL)), MeshJoinWithHelp);
  Desc(Cmd(join, u"With the same Material and Name", C::JoinSameMaterialName),
       u"Join only those MeshPart's which share the same material and name");
  Desc(Cmd(join, u"With the same Material", C::JoinSameMaterial),
       u"Join only those MeshPart's which share the same material");
  Desc(Cmd(join, u"With the same Name", C::JoinSameName), u"Join only those MeshPart's which share the same name");
  Desc(Cmd(join, u"All", C::JoinAll), u"Join all MeshPart's together into 1 part");
  MenuNode& opt = Sub(m, u"Optimize");
  // Goes through setMeshTool, so it switches to a tool, whereas the two entries after it run a
  // command directly.
  Cmd(opt, u"Simplify", Tool<E::MESH_TOOL_SIMPLIFY>).kbsc(Ch(u'O', CTRL));
  Cmd(opt, u"Weld Coplanar Faces", C::WeldCoplanar);
  Cmd(opt, u"Weld Coplanar Faces (aggressive)", C::WeldCoplanarAggressive);
  MenuNode& tr = Sub(m, u"Transform");
  // Takes the small c and Center the capital one: Ctrl+C centres by the body, Ctrl+Shift+C by the
  // model box.
  Desc(Cmd(tr, u"Center From PhysBody", CenterFromPhys).kbsc(Ch(u'c', CTRL)),
       u"Move the Mesh, Skeleton and Physical Body\naccording to Physical Body Center");
  Desc(Cmd(tr, u"Center", Center).kbsc(Ch(u'C', CTRL)),
       u"Move the Mesh, Skeleton and Physical Body\naccording to Mesh Center");
  Sep(tr);
  // Rescale gives up silently when the model box has no extent along the chosen axis, so a flat
  // mesh stays as it is.
  Desc(Cmd(tr, u"Rescale Width to 1", Rescale<0>),
       u"Move and Scale the Mesh, Skeleton and Physical Body\nso that the Mesh will be centered and its width will be "
       u"equal to 1");
  Desc(Cmd(tr, u"Rescale Height to 1", Rescale<1>).kbsc(Ch(u'h', CTRL)),
       u"Move and Scale the Mesh, Skeleton and Physical Body\nso that the Mesh will be centered and its height will be "
       u"equal to 1");
  Desc(Cmd(tr, u"Rescale Depth to 1", Rescale<2>),
       u"Move and Scale the Mesh, Skeleton and Physical Body\nso that the Mesh will be centered and its depth will be "
       u"equal to 1");
  Sep(tr);
  // Rotation takes Ctrl with a small letter and the mirrors below take the capital letter without
  // Ctrl. The plain small z and x are already used by the operations in ME Edit.
  Cmd(tr, u"Rotate X", RotateX).kbsc(Ch(u'x', CTRL));
  Cmd(tr, u"Rotate Y", RotateY).kbsc(Ch(u'y', CTRL));
  Cmd(tr, u"Rotate Z", RotateZ).kbsc(Ch(u'z', CTRL));
  Sep(tr);
  Cmd(tr, u"Mirror X", MirrorX).kbsc(Ch(u'X'));
  Cmd(tr, u"Mirror Y", MirrorY).kbsc(Ch(u'Y'));
  Cmd(tr, u"Mirror Z", MirrorZ).kbsc(Ch(u'Z'));
  Sep(tr);
  Desc(Cmd(tr, u"Reverse", C::Reverse).kbsc(Ch(u'r', CTRL)), u"Reverse the side of Mesh faces");
  Desc(Cmd(tr, u"Subdivide", C::Subdivide).kbsc(Ch(u'S', CTRL)), u"Subdivide the Mesh making it more smooth");
  Sep(tr);
  Desc(Cmd(tr, u"Vertex Normals Y++", C::NormalsYUp),
       u"Move vertex normals towards Y axis.\nThis can be applied to Grass meshes to make their lighting more "
       u"uniform,\nregardless of their yaw angle.");
  MenuNode& tt = Sub(m, u"Texture Transform");
  Desc(Cmd(tt, u"Custom", Tool<E::MESH_TOOL_TEX_CUSTOM>), MeshTexCustomHelp);
  Sep(tt);
  Desc(Cmd(tt, u"Flip X", C::TexFlipX), u"Flip X texture coordinates sign");
  Desc(Cmd(tt, u"Flip Y", C::TexFlipY), u"Flip Y texture coordinates sign");
  Sep(tt);
  Desc(Cmd(tt, u"Scale XY/2", C::TexScaleHalf).kbsc(Ch(u',')), u"Scales texture coordinates by 0.5");
  Desc(Cmd(tt, u"Scale XY*2", C::TexScaleDouble).kbsc(Ch(u'.')), u"Scales texture coordinates by 2.0");
  Sep(tt);
  Cmd(tt, u"Scale X/2", C::TexScaleXHalf);
  Cmd(tt, u"Scale X*2", C::TexScaleXDouble);
  Sep(tt);
  Cmd(tt, u"Scale Y/2", C::TexScaleYHalf);
  Cmd(tt, u"Scale Y*2", C::TexScaleYDouble);
  Sep(tt);
  Cmd(tt, u"Rotate 45 deg CW", C::TexRotateCW);
  Cmd(tt, u"Rotate 45 deg CCW", C::TexRotateCCW);
  MenuNode& to = Sub(m, u"Texture Operations");
  Desc(Cmd(to, u"Set Texture Mapping", Tool<E::MESH_TOOL_TEX_MAP>), u"Set custom texture mapping");
  Desc(Cmd(to, u"Swap Texture Coordinates", C::SwapTexCoords), u"Swap #0 with #1 Texture coordinates");
  MenuNode& vf = Sub(m, u"Vertex-Face");
  Cmd(vf, u"Delete selected", C::DeleteSelected).kbsc(Fn(KBF_DEL));
  Cmd(vf, u"Split selected to new MeshPart", C::SplitSelected).kbsc(Ch(u's', CTRL));
  Sep(vf);
  Cmd(vf, u"Add face from selected vertexes", C::AddFace).kbsc(Ch(u'f', CTRL));
  Cmd(vf, u"Add reversed face from selected vertexes", C::AddFaceReversed).kbsc(Ch(u'F', CTRL));
  MenuNode& rm = Sub(m, u"Remove");
  // The template argument is a mask of the components to drop, and each mask makes a command of
  // its own. Several entries further down use a mask from this list again, so they do exactly the
  // same as the entry here.
  Cmd(rm, u"Normals", C::Remove<0x2>).kbsc(Ch(u'n', CTRL | ALT));
  Cmd(rm, u"Tangents", C::Remove<0x4>).kbsc(Ch(u'N', CTRL | ALT));
  Cmd(rm, u"Binormals", C::Remove<0x8>).kbsc(Ch(u'B', CTRL | ALT));
  Cmd(rm, u"Helpers", C::Remove<0x10000000>).kbsc(Ch(u'h', CTRL | ALT));
  Cmd(rm, u"Texture Coordinates 0", C::Remove<0x10>).kbsc(Ch(u't', CTRL | ALT));
  Cmd(rm, u"Texture Coordinates 1", C::Remove<0x20>).kbsc(Ch(u'T', CTRL | ALT));
  Cmd(rm, u"Texture Coordinates 2", C::Remove<0x80000000>);
  Cmd(rm, u"Material Blends", C::Remove<0x8000000>).kbsc(Ch(u'm', CTRL | ALT));
  Cmd(rm, u"Colors", C::Remove<0x20000000>).kbsc(Ch(u'c', CTRL | ALT));
  Cmd(rm, u"Matrix Indexes", C::Remove<0x40>).kbsc(Ch(u'i', CTRL | ALT));
  Cmd(rm, u"Matrix Blends", C::Remove<0x80>).kbsc(Ch(u'b', CTRL | ALT));
  Cmd(rm, u"Sizes", C::Remove<0x100>).kbsc(Ch(u's', CTRL | ALT));
  Cmd(rm, u"Flags", C::Remove<0x40000000>).kbsc(Ch(u'f', CTRL | ALT));
  Cmd(rm, u"Duplicates", C::Remove<0x200>).kbsc(Ch(u'D', CTRL | ALT));
  Sep(rm);
  // The same shortcut as "Normals": the menu tries its entries from the
  // last, so this one takes Ctrl+Alt+N.
  Cmd(rm, u"Face Normals", C::Remove<0x1040000>).kbsc(Ch(u'n', CTRL | ALT));
  // A mask of several bits: one command drops all the adjacency data together, just as "Face
  // Normals" combines 0x1000000 and 0x40000.
  Cmd(rm, u"Adjacencies", C::Remove<0xC30800>).kbsc(Ch(u'a', CTRL | ALT));
  Sep(rm);
  Cmd(rm, u"Unused Vertexes", C::RemoveUnusedVtxs).kbsc(Ch(u'u', CTRL | ALT));
  Cmd(rm, u"Degenerate Faces", C::RemoveDegenerateFaces);
  Sep(m);
  Cmd(m, u"Lod Properties", Tool<E::MESH_TOOL_LOD>).kbsc(Ch(u'l', CTRL));
  // The two level steps are hidden and meant for the bracket keys. "Lod Properties" above is the
  // visible way to the levels.
  Desc(Hidden(Cmd(m, u"MeshLod Previous", PrevLod).kbsc(Ch(u'['))), u"Select previous LOD");
  Desc(Hidden(Cmd(m, u"MeshLod Next", NextLod).kbsc(Ch(u']'))), u"Select next LOD");
  MenuNode& cloth = Sub(m, u"Cloth");
  Desc(Cmd(cloth, u"Edit", Tool<E::MESH_TOOL_CLOTH>), MeshClothEditHelp);
  Desc(Cmd(cloth, u"Toggle All Vertexes", C::ClothToggleAll), MeshClothToggleHelp);
  // The same mask as "Flags" under Remove: the cloth information lives in the vertex flags, so
  // either entry clears both.
  Cmd(cloth, u"Remove All Cloth Vertex Info", C::Remove<0x40000000>);
  Sep(cloth);
  Cmd(cloth, u"Export MeshPart to ClothMesh", ExportClothMesh);
  MenuNode& fur = Sub(m, u"Vertex Fur Length");
  Cmd(fur, u"Paint", Tool<E::MESH_TOOL_FUR_LENGTH>);
  // The same mask as "Sizes" under Remove and as "Remove Leaf Unique Bending" below. Fur length
  // and leaf bending share one vertex component, so removing one removes the other too.
  Cmd(fur, u"Remove All Vertex Fur Length Info", C::Remove<0x100>);
  MenuNode& leaf = Sub(m, u"Tree Leaf Attachment");
  leaf.desc(u"Data required for Material Leaf techniques to work");
  // Opens the window, or closes it when it is already visible. The capital L keeps it apart from
  // "Lod Properties" on Ctrl+L without Shift.
  Cmd(leaf, u"From Texture", LeafFromTexture).kbsc(Ch(u'L', CTRL));
  Desc(Cmd(leaf, u"Manual", Tool<E::MESH_TOOL_LEAF_MANUAL>), MeshLeafManualHelp);
  // The same mask as "Helpers" under Remove, so everything held in that component goes, not only
  // the leaf data.
  Cmd(leaf, u"Remove Leaf Attachment Info", C::Remove<0x10000000>);
  Sep(leaf);
  Cmd(leaf, u"Randomize Leaf Unique Color", C::RandomizeLeafColor);
  // The same mask as "Colors" under Remove: the leaf's unique colour is the vertex colour, and any
  // other use of that colour is lost with it.
  Cmd(leaf, u"Remove Leaf Unique Color", C::Remove<0x20000000>);
  Sep(leaf);
  Cmd(leaf, u"Randomize Leaf Unique Bending", C::RandomizeLeafBending).kbsc(Ch(u'U', CTRL));
  Cmd(leaf, u"Remove Leaf Unique Bending", C::Remove<0x100>).kbsc(Ch(u'U', CTRL | ALT));
}

// --- Skeleton ------------------------------------------------------------------------------------
void SkeletonMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Skeleton");
  // Has no command: the tick is the state. SkeletonInfo reads it by the path "Skeleton/Vertex
  // Paint Mode" to choose which bone to describe, so neither name may change on its own.
  Desc(Check(Cmd(m, u"Vertex Paint Mode").kbsc(Key(KB_TAB))),
       u"Toggle Vertex Painting Mode to manually set the skinning");
  Sep(m);
  // The caption is also the key into SkelCommands. Renaming an entry only here would leave it in
  // the menu without a command; the shortcut is set here and not in the table.
  FromSkel(m, u"Add Bone").kbsc(Fn(KBF_INS));
  FromSkel(m, u"Add Point").kbsc(Fn(KBF_INS, CTRL));
  Sep(m);
  FromSkel(m, u"Delete selected").kbsc(Fn(KBF_DEL));
  FromSkel(m, u"Copy selected").kbsc(Ch(u'c', CTRL));
  FromSkel(m, u"Mirror selected").kbsc(Ch(u'x', CTRL));
  FromSkel(m, u"Rename selected").kbsc(Ch(u'R', CTRL));
  Sep(m);
  FromSkel(m, u"Toggle Ragdoll Bone").kbsc(Ch(u'r', CTRL));
  FromSkel(m, u"Set Parent").kbsc(Ch(u'p', CTRL));
  Sep(m);
  FromSkel(m, u"Split MeshPart according to bone").kbsc(Ch(u's', CTRL));
  Sep(m);
  FromSkel(m, u"Set automatic Skinning").kbsc(Key(KB_ENTER, CTRL));
  FromSkel(m, u"Set smooth Skinning from Bone").kbsc(Ch(u'v', CTRL));
  FromSkel(m, u"Set full Skinning from Bone").kbsc(Ch(u'V', CTRL));
  Sep(m);
  MenuNode& pm = Sub(m, u"Mesh in Skeleton Point");
  FromSkel(pm, u"Clear all meshes");
  FromSkel(pm, u"Clear mesh in selected Point");
  FromSkel(pm, u"Set mesh in selected Point");
}

// --- Animation -----------------------------------------------------------------------------------
void AnimationMenu(MenuNode& root) {
  namespace C = AnimCmd;
  MenuNode& m = Sub(root, u"Animation");
  // Animation commands are named directly, without a caption table, so only the descriptions
  // depend on matching text: this one has its Polish version in PolishTexts.
  Desc(Cmd(m, u"Toggle Looping", C::ToggleLoop), u"Set if animation should be looped or played only once");
  Desc(Cmd(m, u"Toggle Linear Interpolation", C::ToggleLinear),
       u"Set if animation keyframe interpolation should be\nlinear (mechanized) or more smooth (human like)");
  Sep(m);
  // The fourth key kind. The other three are chosen by Z, X and C in ME Edit, so this entry
  // completes that set.
  Desc(Hidden(Cmd(m, u"Scale Keyframes", ScaleKeys).kbsc(Ch(u'f'))), u"Set scale keyframes editing mode");
  Desc(Cmd(m, u"Reset Keyframe Roll", C::ResetKeyRoll).kbsc(Ch(u'r', ALT)), u"Reset Keyframe Roll to default settings");
  Desc(Cmd(m, u"Reset Keyframe", C::ResetKey).kbsc(Ch(u'R', ALT)), u"Reset Keyframe to default settings");
  // Del removes a single keyframe, and Ctrl+Del below removes the current bone's keyframes of all
  // modes.
  Cmd(m, u"Delete Keyframe", C::DeleteKey).kbsc(Fn(KBF_DEL));
  MenuNode& del = Sub(m, u"Delete Keyframes");
  Cmd(del, u"In Current Bone of All Modes", C::DeleteBoneKeys).kbsc(Fn(KBF_DEL, CTRL));
  Cmd(del, u"In Current Bone of Current Mode", C::DeleteBoneKindKeys);
  Cmd(del, u"In All Bones of Current Mode", C::DeleteAllKindKeys);
  Cmd(m, u"Add Empty Orientation Keyframe to All Bones", C::AddEmptyOrnKeys).kbsc(Ch(u'K', CTRL));
  Sep(m);
  Desc(Cmd(m, u"Add Event", C::AddEvent).kbsc(Ch(u'e', CTRL)),
       u"Add an Event to the Animation\nEvent's are custom Time Markers set on the Animation Timeline");
  Cmd(m, u"Rename Event", C::RenameEvent).kbsc(Ch(u'R', CTRL));
  Cmd(m, u"Delete Event", C::DeleteEvent).kbsc(Ch(u'e', CTRL | ALT));
  Sep(m);
  Cmd(m, u"Reverse Keyframes Order", C::Reverse);
  // Opens a window through a MEHooks entry instead of changing the animation at once; when that
  // entry is empty, nothing happens.
  Cmd(m, u"Change Animation Length", AnimationLength).kbsc(Ch(u'l', CTRL));
  MenuNode& conv = Sub(m, u"Convert");
  Cmd(conv, u"Relative Rotations to Target Orientations", C::RotToOrn);
  Cmd(conv, u"Target Orientations to Relative Rotations", C::OrnToRot);
  MenuNode& clip = Sub(m, u"Clip");
  Cmd(clip, u"Set/Clear Clip Start Time Position", C::ClipMark).kbsc(Ch(u'c', CTRL));
  Cmd(clip, u"Clip from Start to Current Time Position", C::ClipToCursor).kbsc(Ch(u'C', CTRL));
  Cmd(clip, u"Clip from First to Last keyframe", C::ClipToKeys).kbsc(Ch(u'c', CTRL | ALT));
  Sep(m);
  Desc(Cmd(m, u"Optimize", C::Optimize), u"Optimize animation by removing similar keyframes");
  Sep(m);
  Cmd(m, u"Transform Mesh and Skeleton by Animation", C::TransformByAnim);
}

// --- Physics -------------------------------------------------------------------------------------
void PhysicsMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Physics");
  // Like the Skeleton entries, these are looked up by caption, here in PhysCommands, so both
  // places have to use the same wording.
  FromPhys(m, u"Copy selected").kbsc(Fn(KBF_INS, CTRL));
  FromPhys(m, u"Delete selected").kbsc(Fn(KBF_DEL));
  Sep(m);
  FromPhys(m, u"Add Box").kbsc(Ch(u'b', CTRL));
  FromPhys(m, u"Add Ball").kbsc(Ch(u's', CTRL));
  FromPhys(m, u"Add Capsule").kbsc(Ch(u'c', CTRL));
  FromPhys(m, u"Add Tube").kbsc(Ch(u't', CTRL));
  Sep(m);
  FromPhys(m, u"Create from Mesh (as Mesh)").kbsc(Ch(u'm', CTRL));
  MenuNode& convex = Sub(m, u"Create from Mesh (as Convex)");
  convex.desc(PhysConvexHelp);
  FromPhys(convex, u"16 Vertexes").kbsc(Ch(u'C', CTRL));
  // Only the 16-vertex entry has a shortcut, so the rest need nothing beyond the lookup and can
  // share a loop. Each caption must have its row in PhysCommands.
  for (CChar* c : {u"32 Vertexes", u"64 Vertexes", u"128 Vertexes", u"Max Vertexes"}) FromPhys(convex, c);
  Sep(m);
  Cmd(m, u"Set Density", SetDensity).kbsc(Ch(u'D', CTRL));
}

// --- Particle ------------------------------------------------------------------------------------
void ParticleMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Particle");
  // A tick without a command. BuildModelEditorInfo reads it as "Particle/Draw Shape" and then adds
  // the shape's description to the overlay.
  Desc(Check(Cmd(m, u"Draw Shape").kbsc(Ch(u's', CTRL))), u"Toggle drawing Particles::shape");
}

// --- Destructible --------------------------------------------------------------------------------
void DestructibleMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Destructible");
  // Ctrl+F3 loads the mesh to work from, while plain F3 runs Load for the mode's own window.
  Cmd(m, u"Load Source Mesh", LoadSourceMesh).kbsc(Key(KB_F3, CTRL));
  Sep(m);
  Cmd(m, u"Material List", MaterialList).kbsc(Ch(u'm', CTRL));
}

// MEHooks holds a plain function pointer, which cannot point to a member function, so this passes
// the call on to ME.
void HookCreateMenus(Node<CMenuElm>& root) { ME.createMenus(root); }
} // namespace
} // namespace model_editor_menus

// --- the whole tree ------------------------------------------------------------------------------
void ModelEditor::createMenus(Node<CMenuElm>& root) {
  using namespace model_editor_menus;
  // The order of the calls is the order of the menus under the root. Each function adds one top
  // menu and relies on none of the others.
  FileMenu(root);
  EditMenu(root);
  ViewMenu(root);
  MeshMenu(root);
  SkeletonMenu(root);
  AnimationMenu(root);
  PhysicsMenu(root);
  ParticleMenu(root);
  DestructibleMenu(root);
}

// Has to run before the shell builds its menus: HookCreateMenus skips an empty pointer silently,
// and the model editor's menus would then be absent.
void InstallModelEditorMenus() { MEHooks.createMenus = model_editor_menus::HookCreateMenus; }
} // namespace MV::Edit
