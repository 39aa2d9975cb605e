// A 3D animation built straight from its record, as the model reader's side builds one; the
// engine's constructor is for its create functions only.
#pragma once

#include "3d/Animation3D.h"

namespace test {

struct RecordAnimation : engine::Animation3D {};

} // namespace test
