// Fixture header for the code editor's data file made by mvcodedecl.
#pragma once
#define SIDES 4
#define AREA(w, h) ((w) * (h))
struct Box {
  int w, h;
};
