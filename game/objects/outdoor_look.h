// What static objects and walls share outdoors: the raindrop glints on
// their surface (a RawParticles set of "particle/grass.gfx" with blend
// factor 50, each glint hopping to a random point of the mesh every 0.05 s
// of half the frame time) and a tree's winter mesh ("_snow.mesh") with its
// "leaves" and "snow" parts.
#pragma once
#include "base/types.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "mesh/meshes.h"

struct Glint {
  MV::Vec pos{0, 0, 0};
  MV::Flt timer = 0;
};

// The set's image and blend factor, and the glints over the top of the
// body, offset from its middle by up to its depth, with timers of 0.04-0.08.
void GlintsStart(MV::RawParticles& set, Glint* glints, MV::Int n, const MV::Box& body);
// One rain frame: the timers, the hops onto the mesh (scaled, offset by
// pos), and the set filled in the glints' colour.
void GlintsStep(MV::RawParticles& set, Glint* glints, MV::Int n, const MV::MeshPtr& mesh, MV::Flt scale,
                const MV::Vec& pos);
// A tree's mesh in the weather kind: "_snow.mesh" in snow when that file
// exists, back to ".mesh" after; `snowMesh` says which is in use.
void SeasonTreeMesh(MV::MeshPtr& mesh, MV::Bool& snowMesh, MV::Int weatherKind);
// "leaves" hidden and "snow" shown in snow, the other way round otherwise.
void SeasonParts(MV::Mesh& mesh, MV::Int weatherKind);
