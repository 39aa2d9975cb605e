// The JSON-skeleton runtime in one include: setup data, the reader and its atlas, poses,
// animations and the animation state.
#pragma once

#include "editor-support/skeleton/Animation.h"
#include "editor-support/skeleton/AnimationState.h"
#include "editor-support/skeleton/AnimationStateData.h"
#include "editor-support/skeleton/Atlas.h"
#include "editor-support/skeleton/AtlasAttachmentLoader.h"
#include "editor-support/skeleton/BoundingBoxAttachment.h"
#include "editor-support/skeleton/Json.h"
#include "editor-support/skeleton/MeshAttachment.h"
#include "editor-support/skeleton/RegionAttachment.h"
#include "editor-support/skeleton/Skeleton.h"
#include "editor-support/skeleton/SkeletonJson.h"
#include "editor-support/skeleton/SkinnedMeshAttachment.h"
