// Fixture header for the code editor's data file made by mvcodedecl.
#pragma once
#include "../shapes.h"
namespace Geo {
Box unit(int n);
Box unit(int w, int h); // an overload
void grow(Box&, int); // unnamed parameters
}
