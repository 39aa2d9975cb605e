// Hot-update manifests as the asset manager reads them: the manifest keys, asset table and search
// paths, compared with an earlier manifest, resumed, marked, saved and read back. Search paths
// taken from a manifest must stay inside the manifest's folder.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "assets-manager/Manifest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::extension::Manifest;
    const std::string path = fuzz::writeScratchFile("project.manifest", data, size);
    Manifest* manifest = new Manifest();
    manifest->loadManifestFile(path);
    Manifest* earlier = new Manifest();
    (void)manifest->sameVersionAs(earlier);
    (void)earlier->diffAssets(manifest);
    (void)manifest->diffAssets(manifest);
    Manifest::AssetDownloadTable units;
    manifest->collectResumeUnits(units);
    for (const std::string& searchPath : manifest->getSearchPaths()) {
        if (searchPath.compare(0, manifest->getManifestRoot().size(), manifest->getManifestRoot()) != 0) {
            std::fprintf(stderr, "manifest: search path %s outside the manifest's folder\n",
                         searchPath.c_str());
            std::abort();
        }
    }
    if (manifest->isLoaded()) {
        int marked = 0;
        for (const auto& asset : manifest->getAssetTable()) {
            if (++marked > 16)
                break;
            manifest->setAssetState(asset.first, Manifest::IN_PROGRESS);
        }
        // A loaded manifest always saves to a file that loads again (the saved file is the resume
        // state of an interrupted update); what an earlier input saved must not stand in for it.
        const std::string saved = fuzz::scratchDir() + "saved.manifest";
        std::remove(saved.c_str());
        manifest->saveManifestFile(saved);
        Manifest* again = new Manifest();
        again->loadManifestFile(saved);
        if (!again->isLoaded()) {
            std::fprintf(stderr, "manifest: a saved manifest does not read back\n");
            std::abort();
        }
        again->release();
    }
    earlier->release();
    manifest->release();
    fuzz::endInput();
    return 0;
}
