// A pile of 1,000 boxes dropped onto a plane, stepped at 60 Hz for 600
// steps: the physics world's startSimulation / stopSimulation over the
// runtime stand-in against a btDiscreteDynamicsWorld a user would set up
// with the same shapes and settings. Items are bodies stepped; "vs_bullet"
// is the world's speed over Bullet's (1 = as fast). The ragdoll form drops
// ten ragdolls of twelve bones onto the pile as well, against Bullet
// bodies of the same shapes and masses joined by cone-twist and hinge
// constraints with the same limits.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "base/time.h"
#include "bullet_plane_world.h"
#include "engine_plane_world.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/ragdoll.h"
#include "platform/physx/nx_joint.h"
#include "physics/physx_link.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "bench_util.h"

namespace {
namespace NX = Platform::PhysX;
using namespace MV;

// Drops the same pile into two simulators, times 600 steps in each and reports how their times
// compare. PileBench computes the start places once; each iteration then builds, steps and deletes
// the engine's world before a fresh Raw world is built and stepped. For the ragdoll run, ModelOf
// reads the shapes and joints of one engine ragdoll, and RawRagdolls rebuilds them as Bullet
// bodies and constraints. The engine side works on the global Physics, so TheModel, which creates
// and deletes a world itself, has to finish before BuildWorld runs.
constexpr int   BOXES = 1000, STEPS = 600, RAGDOLLS = 10, RAGDOLL_BONES = 12;
constexpr float STEP = 1.0f / 60;

struct Place {
  btVector3    pos;
  btQuaternion rot;
};

// Ten columns of ten by ten, each box a little off and turned, so that the
// pile tumbles as it lands.
std::vector<Place> PilePlaces() {
  std::mt19937                          g(17);
  std::uniform_real_distribution<float> jitter(-0.15f, 0.15f), angle(-0.3f, 0.3f);
  std::vector<Place>                    v;
  for (int i = 0; i < BOXES; i++) {
    // x runs fastest, then z, then the layer y: box 237 is column 7, row 3, layer 2, with its
    // centre at height 0.6 + 2 * 1.2 = 3.0.
    int x = i % 10, z = (i / 10) % 10, y = i / 100;
    v.push_back({btVector3(x * 1.1f - 5 + jitter(g), 0.6f + y * 1.2f, z * 1.1f - 5 + jitter(g)),
                 btQuaternion(angle(g), angle(g), angle(g))});
  }
  return v;
}

// --- the engine's world ------------------------------------------------------------------

int reported = 0;
void CountContact(const ActorInfo&, const ActorInfo&, const Vec&, const Vec&) { reported++; }

void BuildWorld(const std::vector<Place>& places, bool reports) {
  MVBench::EngineWorldWithGround();
  for (const Place& p : places) MVBench::AddEngineBox(p.pos, p.rot);
  Physics.contactReport = reports ? CountContact : nullptr;
  Physics.reportContact(0, 0, reports);
}

// --- Bullet as it is ---------------------------------------------------------------------

struct Raw : MVBench::BulletPlaneWorld {
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};

  explicit Raw(const std::vector<Place>& places) {
    // The settings the world gives its scene.
    config.setPlaneConvexMultipointIterations();
    config.setConvexConvexMultipointIterations();
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    world.getSolverInfo().m_linearSlop = 0.005f;
    world.setGravity(btVector3(0, -9.8f, 0));
    // Bullet multiplies frictions and bounciness: these give the world's 1.0 and 0.3.
    const float friction = 1, restitution = std::sqrt(0.3f);
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &plane));
    bodies.back()->setFriction(friction);
    bodies.back()->setRestitution(restitution);
    world.addRigidBody(bodies.back().get());
    for (const Place& p : places) {
      // Inertia of a cube of side 1 and mass 1: (1 + 1) / 12 = 1/6 about each axis.
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, btVector3(1, 1, 1) / 6);
      info.m_startWorldTransform = btTransform(p.rot, p.pos);
      info.m_friction = friction;
      info.m_restitution = restitution;
      // Bullet scales velocity by (1 - damping)^dt, so 1 - exp(-k) turns a decay rate k into its
      // form: here the spin decays as exp(-0.05 t), to about 0.951 after one second.
      info.m_angularDamping = 1 - std::exp(-0.05f);
      info.m_linearSleepingThreshold = info.m_angularSleepingThreshold = 0.1f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
};

// --- ragdolls ----------------------------------------------------------------------------

// Twelve bones of the engine's names: body, upper body, neck, head, arms and legs.
Skeleton Humanoid() {
  // Positions are absolute, not relative to the parent, and a bone's end is pos + dir * length:
  // BodyU ends at 1.1 + 0.35 = 1.45, where the neck starts. parent is an index into this table,
  // with -1 for the root.
  struct B { const char* name; Vec pos, dir; Flt length, width; int parent; } bones[RAGDOLL_BONES] = {
      {"Body", Vec(0, 0.9f, 0), Vec(0, 1, 0), 0.2f, 0.4f, -1},
      {"BodyU", Vec(0, 1.1f, 0), Vec(0, 1, 0), 0.35f, 0.35f, 0},
      {"Neck", Vec(0, 1.45f, 0), Vec(0, 1, 0), 0.1f, 0.3f, 1},
      {"Head", Vec(0, 1.55f, 0), Vec(0, 1, 0), 0.25f, 0.5f, 2},
      {"ArmLU", Vec(0.2f, 1.4f, 0), Vec(1, 0, 0), 0.3f, 0.2f, 1},
      {"ArmLD", Vec(0.5f, 1.4f, 0), Vec(1, 0, 0), 0.3f, 0.18f, 4},
      {"ArmRU", Vec(-0.2f, 1.4f, 0), Vec(-1, 0, 0), 0.3f, 0.2f, 1},
      {"ArmRD", Vec(-0.5f, 1.4f, 0), Vec(-1, 0, 0), 0.3f, 0.18f, 6},
      {"LegLU", Vec(0.12f, 0.9f, 0), Vec(0, -1, 0), 0.45f, 0.2f, 0},
      {"LegLD", Vec(0.12f, 0.45f, 0), Vec(0, -1, 0), 0.4f, 0.18f, 8},
      {"LegRU", Vec(-0.12f, 0.9f, 0), Vec(0, -1, 0), 0.45f, 0.2f, 0},
      {"LegRD", Vec(-0.12f, 0.45f, 0), Vec(0, -1, 0), 0.4f, 0.18f, 10},
  };
  Skeleton s;
  s.bones.setNum(RAGDOLL_BONES);
  for (int i = 0; i < RAGDOLL_BONES; i++) {
    SkelBone& b = s.bones[i];
    std::strcpy(b.name, bones[i].name);
    b.pos = bones[i].pos, b.dir = bones[i].dir, b.perp = PerpN(b.dir);
    b.length = bones[i].length, b.width = bones[i].width;
    // A Byte cannot hold -1, so 255 marks the bone without a parent; ModelOf tests for the same
    // value.
    b.parent = bones[i].parent < 0 ? Byte(255) : Byte(bones[i].parent);
    b.flag = BONE_RAGDOLL;
  }
  return s;
}
// A row above the pile, whose top layer is centred at 0.6 + 9 * 1.2 = 11.4. z cycles through -2, 0
// and 2: ragdoll 4 starts at (-0.6, 14, 0).
btVector3 RagdollPlace(int i) { return btVector3(i * 1.1f - 5, 14, (i % 3) * 2.0f - 2); }

// What the Bullet side rebuilds of one ragdoll made at the origin: each
// bone's shape and mass, and each joint with its anchor, axis and limits.
struct RagdollModel {
  struct Bone { Shape shape; float mass; };
  // child and parent index bones. For a hinge a and b are the low and high angle; otherwise a is
  // the swing limit and b the twist limit. RawRagdolls takes anchor and axis as lying in the space
  // of a ragdoll at the origin, so it only adds an offset.
  struct Link { int child, parent; bool hinge; btVector3 anchor, axis; float a, b; };
  std::vector<Bone> bones;
  std::vector<Link> links;
};
RagdollModel ModelOf(const Ragdoll& r) {
  RagdollModel m;
  for (Int i = 0; i < r.bones(); i++) m.bones.push_back({r.bone(i).actor.shape(false), r.bone(i).actor.mass()});
  for (Int j = 0; j < r.joints.elms(); j++) {
    NX::NxJoint& joint = *r.joints[j].joint;
    // Relies on the ragdoll storing its joints from the last bone down: of twelve bones, joint 0
    // belongs to bone 11 and joint 10 to bone 1. With another order the links would name the wrong
    // bodies.
    int child = int(r.bones() - 1 - j);
    int parent = r.bone(child).parent == 255 ? 0 : r.bone(child).parent;
    if (NX::NxRevoluteJoint* h = joint.isRevoluteJoint()) {
      NX::NxRevoluteJointDesc d;
      h->saveToDesc(d);
      m.links.push_back({child, parent, true, btVector3(d.localAnchor[0].x, d.localAnchor[0].y, d.localAnchor[0].z),
                         btVector3(d.localAxis[0].x, d.localAxis[0].y, d.localAxis[0].z), d.limit.low.value,
                         d.limit.high.value});
    } else {
      // Whatever is not revolute is read as spherical, so a third kind of joint would need a
      // branch of its own. Of the twist limits only the high one is kept, because
      // btConeTwistConstraint takes a single span for both directions.
      NX::NxSphericalJointDesc d;
      joint.isSphericalJoint()->saveToDesc(d);
      m.links.push_back({child, parent, false, btVector3(d.localAnchor[0].x, d.localAnchor[0].y, d.localAnchor[0].z),
                         btVector3(d.localAxis[0].x, d.localAxis[0].y, d.localAxis[0].z), d.swingLimit.value,
                         d.twistLimit.high.value});
    }
  }
  return m;
}

struct EngineRagdolls {
  Skeleton                              skel = Humanoid();
  std::vector<std::unique_ptr<Ragdoll>> ragdolls;
  void make() {
    for (int i = 0; i < RAGDOLLS; i++) {
      btVector3 p = RagdollPlace(i);
      Matrix    place(Vec(p.x(), p.y(), p.z()));
      CSkeleton cs;
      cs.create(&skel, 1, place);
      cs.clear().updateMatrix(place);
      ragdolls.push_back(std::make_unique<Ragdoll>());
      ragdolls.back()->create(cs);
      ragdolls.back()->fromSkel(cs, Vec(0, 0, 0), true);
    }
  }
  // Call this while the Physics world still exists, as PileBench does.
  void del() { ragdolls.clear(); }
};

// A frame whose x axis is the given direction (Bullet's cone-twist and
// hinge constraints turn about x and z).
btMatrix3x3 AlongX(const btVector3& x) {
  // Takes a unit vector. The btMatrix3x3 constructor reads row by row, so the three vectors are
  // interleaved to become columns; y and z complete a right-handed frame. For x = (1, 0, 0) the
  // result is the identity.
  btVector3 y, z;
  btPlaneSpace1(x, y, z);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Owns the shapes and constraints, while the bodies go to the vector the caller passes in. An
// instance has to be destroyed before the world, since the destructor takes the constraints out of
// it; PileBench gets this by declaring it after raw.
struct RawRagdolls {
  std::vector<std::unique_ptr<btCollisionShape>>  shapes;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  btDiscreteDynamicsWorld*                        world = nullptr;

  void make(btDiscreteDynamicsWorld& w, std::vector<std::unique_ptr<btRigidBody>>& bodies, const RagdollModel& m) {
    world = &w;
    for (int i = 0; i < RAGDOLLS; i++) {
      const btVector3          at = RagdollPlace(i);
      std::vector<btRigidBody*> own;
      for (const RagdollModel::Bone& b : m.bones) {
        btTransform pose = btTransform::getIdentity();
        if (b.shape.type == SHAPE_BALL) {
          shapes.push_back(std::make_unique<btSphereShape>(b.shape.ball.r));
          pose.setOrigin(btVector3(b.shape.ball.pos.x, b.shape.ball.pos.y, b.shape.ball.pos.z) + at);
        } else {
          const Capsule& c = b.shape.capsule;
          // h is the height over both caps, but Bullet wants the distance between the cap centres:
          // r = 0.4 and h = 1.8 give 1.0.
          shapes.push_back(std::make_unique<btCapsuleShape>(c.r, c.h - 2 * c.r));
          // Bullet's capsule lies along its y axis: y = up, x and z beside it.
          btVector3 up(c.up.x, c.up.y, c.up.z), p, q;
          btPlaneSpace1(up, p, q);
          // The order q, up, p keeps the basis right-handed (q x up = p); swapping p and q would
          // make it a mirror image, not a rotation.
          pose.setBasis(btMatrix3x3(q.x(), up.x(), p.x(), q.y(), up.y(), p.y(), q.z(), up.z(), p.z()));
          pose.setOrigin(btVector3(c.pos.x, c.pos.y, c.pos.z) + at);
        }
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(b.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform = pose;
        info.m_linearDamping = 1 - std::exp(-0.5f);
        info.m_angularDamping = 1 - std::exp(-4.0f);
        // Bullet compares squared speeds with the squared threshold, so sqrt(0.2), about 0.447,
        // means half the squared speed below 0.1.
        info.m_linearSleepingThreshold = info.m_angularSleepingThreshold = std::sqrt(2 * 0.1f);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        own.push_back(bodies.back().get());
        w.addRigidBody(own.back());
      }
      for (const RagdollModel::Link& l : m.links) {
        btRigidBody& child = *own[l.child];
        btRigidBody& parent = *own[l.parent];
        btTransform  anchor(AlongX(l.axis), l.anchor + at);
        // Both bodies are still in their start pose, so one world frame at the anchor can be
        // expressed in each body's own space.
        btTransform  in_child = child.getWorldTransform().inverse() * anchor;
        btTransform  in_parent = parent.getWorldTransform().inverse() * anchor;
        if (l.hinge) {
          auto h = std::make_unique<btHingeConstraint>(parent, child, in_parent.getOrigin(), in_child.getOrigin(),
                                                       in_parent.getBasis() * l.axis, in_child.getBasis() * l.axis);
          h->setLimit(l.a, l.b);
          constraints.push_back(std::move(h));
        } else {
          auto c = std::make_unique<btConeTwistConstraint>(parent, child, in_parent, in_child);
          c->setLimit(l.a, l.a, l.b);
          constraints.push_back(std::move(c));
        }
        // True turns off collisions between the two linked bones, whose shapes may overlap at the
        // joint.
        w.addConstraint(constraints.back().get(), true);
      }
    }
  }
  ~RawRagdolls() {
    if (world)
      for (auto& c : constraints) world->removeConstraint(c.get());
  }
};

// The model of the engine's ragdoll, taken once from one made at the origin.
RagdollModel TheModel() {
  // Runs once per process, on the first call; later calls copy the stored model. It works on the
  // global world, so no other may be in use at that time.
  static RagdollModel m = [] {
    Physics.createTry(CSS_FREEZE_XZ, false, u"physx/");
    Skeleton  s = Humanoid();
    CSkeleton cs;
    cs.create(&s, 1, MatrixIdentity);
    cs.clear().updateMatrix(MatrixIdentity);
    RagdollModel model;
    {
      Ragdoll r;
      r.create(cs);
      model = ModelOf(r);
    }
    Physics.del();
    return model;
  }();
  return m;
}

void PileBench(benchmark::State& state, bool reports, bool ragdolls = false) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  Time.create();
  std::vector<Place> places = PilePlaces();
  const RagdollModel model = ragdolls ? TheModel() : RagdollModel();
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    BuildWorld(places, reports);
    EngineRagdolls dolls;
    if (ragdolls) dolls.make();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; i++) {
      Physics.startSimulation(STEP);
      Physics.stopSimulation();
    }
    auto t1 = std::chrono::steady_clock::now();
    dolls.del();
    Physics.del();
    Raw raw(places);
    RawRagdolls raw_dolls;
    if (ragdolls) raw_dolls.make(raw.world, raw.bodies, model);
    auto t2 = std::chrono::steady_clock::now();
    // The elapsed time equals the fixed step, so each call makes exactly one step and the limit of
    // 8 is not reached.
    for (int i = 0; i < STEPS; i++) raw.world.stepSimulation(STEP, 8, STEP);
    auto t3 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    bullet += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  if (reports) state.counters["reports_per_step"] = double(reported) / (double(state.iterations()) * STEPS);
  // 600,000 body steps per iteration, or 1,120 * 600 = 672,000 with the ragdolls.
  state.SetItemsProcessed(int64_t(state.iterations()) * (BOXES + (ragdolls ? RAGDOLLS * RAGDOLL_BONES : 0)) * STEPS);
  Physics.contactReport = nullptr;
  Platform::Win32::SetLogging(true);
}

void BM_PhysicsPile(benchmark::State& state) { PileBench(state, false); }
void BM_PhysicsPileContactReports(benchmark::State& state) { PileBench(state, true); }
// Without UseManualTime the library would ignore SetIterationTime and count Bullet's steps and the
// building as well.
MV_BENCHMARK(BM_PhysicsPile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
MV_BENCHMARK(BM_PhysicsPileContactReports)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_PhysicsPileRagdolls(benchmark::State& state) { PileBench(state, false, true); }
MV_BENCHMARK(BM_PhysicsPileRagdolls)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
