// Contact and trigger reports: impulses summed after each sub-step, the
// reports given after the last one, in the order of the actors' creation.
#include <algorithm>
#include <vector>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
void SceneImpl::afterSubStep(btScalar) {
  if (!reporting_ || !contactReport_) return;
  int count = dispatcher->getNumManifolds();
  for (int m = 0; m < count; m++) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    int points = manifold->getNumContacts();
    if (!points) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    ActorImpl* a0 = ActorOf(o0);
    ActorImpl* a1 = ActorOf(o1);
    if (!(pairFlags(*a0, *a1) & NX_NOTIFY_ALL)) continue;
    bool touch = false;
    for (int i = 0; i < points && !touch; i++) touch = manifold->getContactPoint(i).getDistance() <= skinWidth;
    if (!touch) continue;
    bool   first = a0->id < a1->id; // the forces are given on the pair's first actor
    Touch& t = touching_.try_emplace(PairKey(*a0, *a1), Touch{first ? a0 : a1, first ? a1 : a0}).first->second;
    // A pair of sleeping actors stays touching, with nothing new to tell.
    if (!o0->isActive() && !o1->isActive()) continue;
    t.awake = true;
    btVector3 normal(0, 0, 0), friction(0, 0, 0);
    for (int i = 0; i < points; i++) {
      const btManifoldPoint& cp = manifold->getContactPoint(i);
      // Impulses on body 0 along the normal on body 1, and along the friction directions.
      normal += cp.m_normalWorldOnB * cp.m_appliedImpulse;
      friction += cp.m_lateralFrictionDir1 * cp.m_appliedImpulseLateral1 +
                  cp.m_lateralFrictionDir2 * cp.m_appliedImpulseLateral2;
    }
    if (first) t.normal += normal, t.friction += friction;
    else t.normal -= normal, t.friction -= friction;
  }
}

void SceneImpl::report(NxReal elapsed) {
  delivering_ = true;
  reportContacts(elapsed);
  reportTriggers();
  delivering_ = false;
  for (ActorImpl* a : released_) delete a;
  released_.clear();
}

void SceneImpl::reportContacts(NxReal elapsed) {
  if (contactReport_ && reporting_) {
    // In the order of the pairs' keys, which follow the actors' creation.
    struct Event {
      uint64_t   key;
      ActorImpl* a;
      ActorImpl* b;
      NxU32      events;
      NxVec3     normal, friction;
    };
    std::vector<Event> events;
    for (const auto& [key, t] : touching_) {
      if (!t.awake) continue;
      NxU32 happened = NX_NOTIFY_ON_TOUCH | (touchedBefore_.count(key) ? 0u : NxU32(NX_NOTIFY_ON_START_TOUCH));
      NxU32 asked = pairFlags(*t.a, *t.b);
      if (happened & asked)
        events.push_back({key, t.a, t.b, happened & asked, Nx(t.normal / elapsed), Nx(t.friction / elapsed)});
    }
    for (const auto& [key, t] : touchedBefore_)
      if (!touching_.count(key) && (pairFlags(*t.a, *t.b) & NX_NOTIFY_ON_END_TOUCH))
        events.push_back({key, t.a, t.b, NX_NOTIFY_ON_END_TOUCH, NxVec3(), NxVec3()});
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
    for (const Event& e : events) {
      NxContactPair pair;
      // An actor that a callback released before this report is gone.
      pair.isDeletedActor[0] = e.a->released;
      pair.isDeletedActor[1] = e.b->released;
      pair.actors[0] = e.a->released ? nullptr : e.a;
      pair.actors[1] = e.b->released ? nullptr : e.b;
      pair.sumNormalForce = e.normal;
      pair.sumFrictionForce = e.friction;
      if (FrameLogging())
        NoteFrame("NxUserContactReport::onContactNotify",
                  std::to_string(e.a->id) + "|" + std::to_string(e.b->id) + "|" + Hex(e.events) + "|" + Text(e.normal));
      contactReport_->onContactNotify(pair, e.events);
    }
  }
  // This fetch's pairs are the next one's previous ones, but for those of
  // actors released meanwhile.
  touchedBefore_.swap(touching_);
  if (!released_.empty())
    for (auto it = touchedBefore_.begin(); it != touchedBefore_.end();)
      it = it->second.a->released || it->second.b->released ? touchedBefore_.erase(it) : std::next(it);
}

void SceneImpl::reportTriggers() {
  if (triggerReport_) {
    struct Event {
      ShapeImpl*    trigger;
      ShapeImpl*    other;
      NxTriggerFlag status;
    };
    std::vector<Event> events;
    auto now = overlaps_.begin();
    auto before = overlapsBefore_.begin();
    // Both sets are ordered by key: walk them together.
    while (now != overlaps_.end() || before != overlapsBefore_.end()) {
      if (before == overlapsBefore_.end() || (now != overlaps_.end() && now->first < before->first)) {
        events.push_back({now->second.first, now->second.second, NX_TRIGGER_ON_ENTER});
        ++now;
      } else if (now == overlaps_.end() || before->first < now->first) {
        events.push_back({before->second.first, before->second.second, NX_TRIGGER_ON_LEAVE});
        ++before;
      } else {
        events.push_back({now->second.first, now->second.second, NX_TRIGGER_ON_STAY});
        ++now, ++before;
      }
    }
    for (const Event& e : events) {
      // A shape whose actor a callback released is not told of.
      if (e.trigger->actor.released || e.other->actor.released || !(e.trigger->flags & e.status)) continue;
      if (FrameLogging())
        NoteFrame("NxUserTriggerReport::onTrigger", std::to_string(e.trigger->actor.id) + "|" +
                                                        std::to_string(e.other->actor.id) + "|" +
                                                        std::to_string(e.status));
      triggerReport_->onTrigger(*e.trigger, *e.other, e.status);
    }
  }
  overlapsBefore_.clear();
  for (const auto& [key, shapes] : overlaps_)
    if (!shapes.first->actor.released && !shapes.second->actor.released) overlapsBefore_.emplace(key, shapes);
  overlaps_.clear();
}
} // namespace Platform::PhysX::Detail
