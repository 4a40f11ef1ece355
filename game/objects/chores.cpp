#include "objects/chores.h"

#include "file/file.h"
#include "ui/journal.h"

using namespace MV;

void Chores::save(File& f) const { f.putInt(completed).putFlt(progress); }

void Chores::add(Flt amount, Int chore) {
  const Bool done = progress >= 1;
  progress = Mid(progress + amount, 0.0f, 1.0f);
  Journal& j = GetJournal();
  j.markNew();
  if (!done && progress >= 1) j.completeClue(chore);
}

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
