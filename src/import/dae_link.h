// The linking passes of ImportDAE, run in this order after reading:
// LinkDaeEffect, LinkDaeChannels, LinkDaeSkins, NumberDaeBones, MapDaeJoints,
// SetDaeWorld, ResetDaeAnimated (LinkDaeAll runs them all).
#pragma once
#include "import/dae_document.h"

namespace MV {
void LinkDaeEffect(DaeDocument& doc);   // every material to its effect
void LinkDaeChannels(DaeDocument& doc); // dae_animation.cpp: channels to nodes, marking them bones
void LinkDaeSkins(DaeDocument& doc);    // every skin to its geometry and back
// Bone numbers depth first, each node before its children. At most
// DAE_MAX_BONES bone nodes are numbered; the rest stay plain nodes.
constexpr Int DAE_MAX_BONES = 255;
void NumberDaeBones(DaeDocument& doc);
void MapDaeJoints(DaeDocument& doc);    // dae_skin.cpp: skin joints to bones by sid
void SetDaeWorld(DaeDocument& doc);     // world = local × parent's world
void ResetDaeAnimated(DaeDocument& doc);
void LinkDaeAll(DaeDocument& doc);
} // namespace MV
