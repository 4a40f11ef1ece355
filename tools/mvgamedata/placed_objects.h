// The records of the house's objects and templates, shared by the writers
// that place them (ids fixed, so two runs write the same bytes).
#pragma once
#include <string>

#include "base/str.h"
#include "base/uid.h"
#include "game/param.h"
#include "math/vec.h"

namespace MV::Game {
struct AreaObj;
struct ObjParams;
} // namespace MV::Game

namespace MVGameData {
// A new parameter on a template or a placed object.
MV::Param& NewParam(MV::Game::ObjParams& o, MV::CChar* name, MV::PARAM_TYPE type);
// `o` with the text parameter `param` = `value`, its parameters sorted again.
MV::Game::AreaObj WithText(MV::Game::AreaObj o, MV::CChar* param, const MV::Str& value);
// An item template's common part: "OBJ_ITEM" with the model "<base>"'s
// mesh and body, its "name" and its "weight" class.
void ItemTemplate(MV::Game::ObjParams& o, const std::string& base, const MV::Str& name, MV::Flt weight);
// The id of the house's n-th object.
MV::UID FixedId(MV::Int n);
// The n-th object, of `type`, at `pos` turned by `angle` about y, with the
// model "Obj/<model>" (its mesh and physical body) when one is named.
MV::Game::AreaObj Placed(MV::Int n, const char* type, const char* model, const MV::Vec& pos, MV::Flt angle = 0);
// The n-th object, of the template file `file` (its type, model and
// parameters), at `pos` turned by `angle` about y.
MV::Game::AreaObj FromTemplate(MV::Int n, const char* file, const MV::Vec& pos, MV::Flt angle = 0);
} // namespace MVGameData
