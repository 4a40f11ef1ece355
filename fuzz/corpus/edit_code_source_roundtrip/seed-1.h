#include <vector>
#define TWICE(x) ((x)<<1) \
   + 0
/* open
   still */ int a = L'x';
auto s = "esc\"aped", t = 8"narrow";
