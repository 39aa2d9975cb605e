// Helpers of the skeleton tests: skeleton data read from JSON text written in the test (single
// quotes stand for double quotes, to keep the text readable), with no atlas unless one is given.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "skeleton/SkeletonRuntime.h"

namespace skeletontest {

inline std::string quoted(std::string text)
{
    for (char& c : text)
        if (c == '\'')
            c = '"';
    return text;
}

inline std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/skeleton/" + name;
}

// Skeleton data and one skeleton over it, freed together.
struct Loaded {
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    std::string error;

    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded()
    {
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(data);
    }
};

// Reads `json` (single quotes allowed) at `scale` with the atlas (may be null).
inline std::unique_ptr<Loaded> read(const std::string& json, spAtlas* atlas = nullptr, float scale = 1)
{
    auto loaded = std::make_unique<Loaded>();
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    reader->scale = scale;
    loaded->data = spSkeletonJson_readSkeletonData(reader, quoted(json).c_str());
    loaded->error = reader->error ? reader->error : "";
    spSkeletonJson_dispose(reader);
    if (loaded->data)
        loaded->skeleton = spSkeleton_create(loaded->data);
    return loaded;
}

// The fixture atlas; freed with the holder.
struct FixtureAtlas {
    spAtlas* atlas = spAtlas_createFromFile(fixture("hero.atlas").c_str(), nullptr);
    FixtureAtlas() = default;
    FixtureAtlas(const FixtureAtlas&) = delete;
    FixtureAtlas& operator=(const FixtureAtlas&) = delete;
    ~FixtureAtlas() { spAtlas_dispose(atlas); }
};

} // namespace skeletontest
