#include "objects/chores.h"

#include "file/file.h"

using namespace MV;

void Chores::save(File& f) const { f.putInt(completed).putFlt(progress); }

Bool Chores::load(File& f) {
  Int c;
  Flt p;
  if (!f.get(&c, 4) || !f.get(&p, 4)) return false;
  completed = c, progress = p;
  return true;
}

Chores& GetChores() {
  static Chores c;
  return c;
}
