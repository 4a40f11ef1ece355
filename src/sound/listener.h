// The 3D listener: where the player hears from. The game moves it with its
// camera; a call that repeats the stored values reaches no device.
#pragma once
#include "math/vec.h"

namespace MV {
struct ListenerControl {
  // dir and up are made a perpendicular orientation first.
  ListenerControl& orn(const Vec& dir, const Vec& up = Vec(0, 1, 0));
  ListenerControl& pos(const Vec& pos, const Vec& vel = Vec(0));
  // Far away from every 3D sound.
  ListenerControl& mute();

  const Vec& pos() const { return _pos; }
  const Vec& vel() const { return _vel; }
  const Vec& dir() const { return _dir; }
  const Vec& up() const { return _up; }

 private:
  Vec _pos{0, 0, 0}, _vel{0, 0, 0}, _dir{0, 0, 0}, _up{0, 0, 0}; // zero until InitSound sets the orientation
};
extern ListenerControl Listener;
} // namespace MV
