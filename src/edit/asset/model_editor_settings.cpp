// The model editor's node of the editor settings: "Model" with "General"
// holding the camera's screen controls. Reading applies them the way the
// user would, through the view menu's entries (their commands run).
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/asset/model_editor.h"
#include "edit/shell/main_menu.h"
#include "file/xml_data.h"

namespace MV::Edit {
namespace {
constexpr Int MoveModeLast = 4; // the arrows
Str BoolText(Bool b) {
  Str s;
  s = b; // "1" or "0"
  return s;
}
} // namespace

void ModelEditor::saveSettings(XmlData& xml) {
  XmlNode& general = xml.nodes.New().set(u"Model").nodes.New().set(u"General");
  general.params.New().set(u"CameraMoveMode", TextInt(I32(moveMode())));
  general.params.New().set(u"CameraOrientation", BoolText(drawCube()));
  general.params.New().set(u"CameraZoom", BoolText(drawZoom()));
}

void ModelEditor::loadSettings(XmlData& xml) {
  XmlNode* model = xml.findNode(u"Model");
  XmlNode* general = model ? model->findNode(u"General") : null;
  if (!general) return;
  if (XmlParam* p = general->findParam(u"CameraMoveMode")) {
    toggleMoveMode(0);
    // A number that is no move mode leaves the controls off.
    const Int m = TextInt(p->value());
    if (m > 0 && m <= MoveModeLast) toggleMoveMode(m);
  }
  if (XmlParam* p = general->findParam(u"CameraOrientation"))
    MainMenu(u"ME View/Camera Screen Controls/Orientation", TextBool(p->value()), false);
  if (XmlParam* p = general->findParam(u"CameraZoom"))
    MainMenu(u"ME View/Camera Screen Controls/Zoom", TextBool(p->value()), false);
}
} // namespace MV::Edit
