// Kept while older includes name the 3D folder: Ray, Plane and Frustum are scene-layer types.
#pragma once

#include "scene/Ray.h"
