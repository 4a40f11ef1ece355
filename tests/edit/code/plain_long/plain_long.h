// A header mvcodedecl must refuse: the script model reads long as 32 bits.
#pragma once
struct PlainLong {
  long value;
};
