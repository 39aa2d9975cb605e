// Zip archives: single entries as FileUtils and ZipUtils read them (every entry the archive lists,
// plus names the engine asks for), and whole archives as the hot-update manager unpacks them,
// which must never write outside the archive's folder.
#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "extensions/assets-manager/AssetsManagerEx.h"
#include "foundation/base/ZipUtils.h"
#include "platform/FileUtils.h"

namespace {

// Up to 16 names the archive lists, read with minizip itself.
std::vector<std::string> fuzzZipListNames(const std::string& path)
{
    std::vector<std::string> names;
    unzFile archive = unzOpen(path.c_str());
    if (!archive)
        return names;
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK && names.size() < 16) {
        char name[512];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        names.emplace_back(name);
        status = unzGoToNextFile(archive);
    }
    unzClose(archive);
    return names;
}

void fuzzZipCheckScratchUntouched(const std::string& unpackDir)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "archive.zip" && name != "unpack") {
            std::fprintf(stderr, "zip: unpacking wrote %s outside %s\n", name.c_str(), unpackDir.c_str());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("archive.zip", data, size);
    std::vector<std::string> names = fuzzZipListNames(path);
    names.push_back("a.txt");
    names.push_back("../a.txt");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const std::string& name : names) {
        int got = 0;
        unsigned char* bytes = files->getFileBytesFromZip(path, name, &got);
        if (bytes && got > 0) {
            volatile unsigned char sink = bytes[got - 1];
            (void)sink;
        }
        std::free(bytes);
        ssize_t length = 0;
        bytes = engine::ZipUtils::readZipEntry(path, name, &length, 4096);
        if (length > 4096) {
            std::fprintf(stderr, "zip: entry of %zd bytes past its limit\n", length);
            std::abort();
        }
        std::free(bytes);
    }

    // The hot-update manager unpacks a downloaded archive in the folder it was saved to.
    const std::string unpackDir = fuzz::scratchDir() + "unpack/";
    std::error_code ec;
    std::filesystem::create_directories(unpackDir + "inner", ec);
    const std::string archive = unpackDir + "inner/archive.zip";
    std::filesystem::copy_file(path, archive, std::filesystem::copy_options::overwrite_existing, ec);
    (void)engine::extension::AssetsManagerEx::unzipArchive(archive);
    fuzzZipCheckScratchUntouched(unpackDir);
    for (const auto& entry : std::filesystem::directory_iterator(unpackDir, ec)) {
        if (entry.path().filename() != "inner") {
            std::fprintf(stderr, "zip: unpacking wrote %s outside its folder\n", entry.path().c_str());
            std::abort();
        }
    }
    std::filesystem::remove_all(unpackDir, ec);
    fuzz::endInput();
    return 0;
}
