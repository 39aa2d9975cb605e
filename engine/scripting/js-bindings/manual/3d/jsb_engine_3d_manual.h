// The hand-written natives of the 3D module, named by the tables in auto/3d/ (which register
// them; jsb_engine_3d_auto.h declares them), and the conversions of the terrain description.
//
// The asynchronous model load keeps the script function, its this object and the caller's
// parameter in traced roots until the engine calls back once; a callback that arrives after the
// script runtime was restarted finds them emptied and does nothing.
#pragma once

#include "3d/Terrain.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

// A detail map {file, size}: the file a string (or number), the size a number without NaN; a
// missing size keeps the record's default. False, with the record unchanged, otherwise.
bool jsval_to_DetailMap(JSContext* cx, JS::HandleValue value, engine::Terrain::DetailMap* detailMap);
// A terrain description {heightMap, alphaMap, chunkSize, mapHeight, mapScale, detailMap}: the two
// paths and the chunk size are required; a missing mapHeight or mapScale keeps the record's default
// and NaN is refused; detailMap, when present, is an array of at most four detail maps. The
// skirt height ratio is 1. False, with the record unchanged, otherwise.
bool jsval_to_TerrainData(JSContext* cx, JS::HandleValue value, engine::Terrain::TerrainData* data);
