// The JSON-skeleton runtime in one include: setup data, the reader and its atlas, poses,
// animations and the animation state.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/AnimationState.h"
#include "skeleton/AnimationStateData.h"
#include "skeleton/Atlas.h"
#include "skeleton/AtlasAttachmentLoader.h"
#include "skeleton/BoundingBoxAttachment.h"
#include "skeleton/Json.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonJson.h"
#include "skeleton/SkinnedMeshAttachment.h"
