// Kept while older includes name the 3D folder: AABB and OBB are scene-layer types.
#pragma once

#include "scene/AABB.h"
