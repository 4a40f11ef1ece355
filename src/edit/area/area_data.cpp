/*
 * Holds the base area data's do-nothing build and its destructor.
 */
#include "edit/area/area_data.h"

namespace MV::Edit {
Area::Data::~Data() {}
void Area::Data::customCreateFromQuad(Data*, Data*, Data*, Data*) {}
} // namespace MV::Edit
