// Zip archives: single entries as FileUtils and ZipUtils read them (every entry the archive lists,
// plus names the engine asks for), and whole archives as the hot-update manager unpacks them,
// which must never write outside the archive's folder. An archive's offsets, sizes and checksums
// keep byte-level mutations from reaching its entries, so most mutations change one entry (its
// contents, its name, its compression) and write the archive again with its directory right.
#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "assets-manager/AssetsManagerEx.h"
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
    // The walk ends at 16 names, or as soon as minizip returns anything but UNZ_OK, which includes
    // the end of the list.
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
    // This lists the folder above unpackDir, so it catches an entry that climbed two levels from
    // the archive's own folder.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "archive.zip" && name != "unpack") {
            std::fprintf(stderr, "zip: unpacking wrote %s outside %s\n", name.c_str(), unpackDir.c_str());
            std::abort();
        }
    }
}

// The contents are kept uncompressed whatever the method, so mutations work on plain bytes;
// deflated just tells fuzzZipWrite how to pack them.
struct FuzzZipEntry {
    std::string name;
    std::vector<uint8_t> contents;
    bool deflated = false;
};

// Bounds what one entry inflates to and how far a mutation may grow it. A stored entry is copied
// whole and can be larger.
constexpr size_t kFuzzZipMaxContents = 65536;

// The entries of the local headers from the front, their deflated contents inflated; nothing
// when the input does not start with one.
std::vector<FuzzZipEntry> fuzzZipReadEntries(const uint8_t* data, size_t size)
{
    std::vector<FuzzZipEntry> entries;
    size_t at = 0;
    // A local header has 30 fixed bytes before its name. The walk stops at the first other
    // signature, which in a regular archive is the central directory.
    while (at + 30 <= size && fuzz::getLittle(data + at, 4) == 0x04034b50 && entries.size() < 16) {
        const unsigned method = static_cast<unsigned>(fuzz::getLittle(data + at + 8, 2));
        const size_t packed = fuzz::getLittle(data + at + 18, 4);
        const size_t nameLength = fuzz::getLittle(data + at + 26, 2);
        const size_t extraLength = fuzz::getLittle(data + at + 28, 2);
        // The name and the extra field lie between the header and the contents: with a 5-byte name
        // and no extra field, the contents begin at at + 35.
        const size_t begin = at + 30 + nameLength + extraLength;
        // The first test must come first: it keeps size - begin from wrapping below zero.
        if (begin > size || packed > size - begin)
            break;
        FuzzZipEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(data + at + 30), nameLength);
        // Method 8 is deflate; contents of any other method are taken as they stand.
        entry.deflated = method == 8;
        if (entry.deflated) {
            entry.contents.resize(kFuzzZipMaxContents);
            z_stream stream{};
            // Negative window bits select raw deflate data, since zip entries carry no zlib header
            // or trailer.
            if (inflateInit2(&stream, -MAX_WBITS) == Z_OK) {
                stream.next_in = const_cast<Bytef*>(data + begin);
                stream.avail_in = static_cast<uInt>(packed);
                stream.next_out = entry.contents.data();
                stream.avail_out = static_cast<uInt>(entry.contents.size());
                // The result is not looked at: a damaged or cut stream, or one longer than the
                // buffer, still yields the bytes inflated so far, and total_out gives their
                // number.
                inflate(&stream, Z_FINISH);
                entry.contents.resize(stream.total_out);
                inflateEnd(&stream);
            } else {
                entry.contents.clear();
            }
        } else {
            entry.contents.assign(data + begin, data + begin + packed);
        }
        entries.push_back(std::move(entry));
        at = begin + packed;
    }
    return entries;
}

// The archive of the entries, stored or deflated, with its central directory.
std::vector<uint8_t> fuzzZipWrite(const std::vector<FuzzZipEntry>& entries)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const FuzzZipEntry& entry : entries) {
        std::vector<uint8_t> packed;
        if (entry.deflated) {
            // The buffer is sized for incompressible contents up front, because deflate is called
            // once and gets no second buffer.
            packed.resize(compressBound(static_cast<uLong>(entry.contents.size())) + 16);
            z_stream stream{};
            if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
                Z_OK)
                return {};
            stream.next_in = const_cast<Bytef*>(entry.contents.data());
            stream.avail_in = static_cast<uInt>(entry.contents.size());
            stream.next_out = packed.data();
            stream.avail_out = static_cast<uInt>(packed.size());
            deflate(&stream, Z_FINISH);
            packed.resize(stream.total_out);
            deflateEnd(&stream);
        } else {
            packed = entry.contents;
        }
        // Zip's checksum covers the uncompressed contents, for stored and deflated entries alike.
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, entry.contents.data(), static_cast<uInt>(entry.contents.size())));
        // Taken before the local header is appended, because the directory's record must point at
        // that header's first byte.
        const size_t offset = out.size();
        const unsigned method = entry.deflated ? 8 : 0;
        // The fields the local header and the directory's record share, from "needed" on.
        auto common = [&](std::vector<uint8_t>& to) {
            fuzz::putLittle(to, 20, 2);
            fuzz::putLittle(to, 0, 2);
            fuzz::putLittle(to, method, 2);
            // Time and date, two bytes each, are left zero.
            fuzz::putLittle(to, 0, 4);
            fuzz::putLittle(to, crc, 4);
            // The packed size comes before the uncompressed one; for a stored entry the two are
            // equal.
            fuzz::putLittle(to, packed.size(), 4);
            fuzz::putLittle(to, entry.contents.size(), 4);
            fuzz::putLittle(to, entry.name.size(), 2);
            fuzz::putLittle(to, 0, 2);
        };
        fuzz::putLittle(out, 0x04034b50, 4);
        common(out);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), packed.begin(), packed.end());

        fuzz::putLittle(directory, 0x02014b50, 4);
        // The directory's record has one more version field, the maker's, ahead of the shared
        // ones.
        fuzz::putLittle(directory, 20, 2);
        common(directory);
        // Comment length, disk, internal and external attributes.
        fuzz::putLittle(directory, 0, 2);
        fuzz::putLittle(directory, 0, 2);
        fuzz::putLittle(directory, 0, 2);
        fuzz::putLittle(directory, 0, 4);
        fuzz::putLittle(directory, offset, 4);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    // The directory follows all local entries, so its offset is known only now; the end record
    // below needs both this offset and the directory's size.
    const size_t directoryOffset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    fuzz::putLittle(out, 0x06054b50, 4);
    fuzz::putLittle(out, 0, 4);
    fuzz::putLittle(out, entries.size(), 2);
    fuzz::putLittle(out, entries.size(), 2);
    fuzz::putLittle(out, directory.size(), 4);
    fuzz::putLittle(out, directoryOffset, 4);
    fuzz::putLittle(out, 0, 2);
    return out;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    fuzz::Mutation mutation(seed);
    // Some inputs still get plain byte mutations, so damaged headers and directories are tried as
    // well.
    if (mutation.below(5) == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<FuzzZipEntry> entries = fuzzZipReadEntries(data, size);
    // An input without a readable first entry becomes the contents of a new one, named as the test
    // later asks for it.
    if (entries.empty()) {
        FuzzZipEntry entry;
        entry.name = "a.txt";
        entry.contents.assign(data, data + std::min(size, kFuzzZipMaxContents));
        entries.push_back(std::move(entry));
    }
    // Plain names and folders stand beside names that climb, start at the root, use a backslash or
    // are empty. "dir/../../a.txt" goes down one level and up two, ending one above the start.
    static const char* const names[] = {"a.txt",           "dir/",      "dir/b.txt",   "../a.txt", "/a.txt",
                                        "dir/../../a.txt", "..\\a.txt", "dir/./c.bin", ""};
    FuzzZipEntry& entry = entries[mutation.below(static_cast<unsigned>(entries.size()))];
    switch (mutation.below(7)) {
    case 0:
    case 1:
    case 2: {
        // Contents of 65000 bytes leave room for 536 more; a stored entry already past the limit
        // gets 0 instead of a wrapped difference.
        const size_t room =
            entry.contents.size() < kFuzzZipMaxContents ? kFuzzZipMaxContents - entry.contents.size() : 0;
        fuzz::Mutation::mutatePiece(entry.contents, std::min<size_t>(room, 4096));
        break;
    }
    case 3: {
        std::vector<uint8_t> name(entry.name.begin(), entry.name.end());
        fuzz::Mutation::mutatePiece(name, 32);
        entry.name.assign(name.begin(), name.end());
        break;
    }
    case 4:
        entry.name = names[mutation.below(sizeof names / sizeof names[0])];
        break;
    case 5:
        entry.deflated = !entry.deflated;
        break;
    default:
        // The last entry is never erased, so there is always one to write. With 16 entries none is
        // added, which matches what fuzzZipReadEntries takes.
        if (entries.size() > 1 && mutation.below(2) == 0) {
            entries.erase(entries.begin() + mutation.below(static_cast<unsigned>(entries.size())));
        } else if (entries.size() < 16) {
            // Copied before the push_back, which may reallocate the vector and leave the reference
            // entry dangling.
            FuzzZipEntry added = entry;
            added.name = names[mutation.below(sizeof names / sizeof names[0])];
            entries.push_back(std::move(added));
        }
        break;
    }
    const size_t written = fuzz::Mutation::emit(fuzzZipWrite(entries), data, maxSize);
    // When emit reports nothing written, the byte-level mutator takes over.
    return written ? written : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("archive.zip", data, size);
    std::vector<std::string> names = fuzzZipListNames(path);
    // These are asked for even when the archive does not open or lists nothing, so lookups of
    // absent names run too.
    names.push_back("a.txt");
    names.push_back("../a.txt");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const std::string& name : names) {
        int got = 0;
        unsigned char* bytes = files->getFileBytesFromZip(path, name, &got);
        if (bytes && got > 0) {
            // The volatile read keeps the compiler from dropping the access, so a memory checker
            // can notice a count larger than the buffer.
            volatile unsigned char sink = bytes[got - 1];
            (void)sink;
        }
        // The caller owns the buffer of either reader; free accepts null when there was none.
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
    // The archive lies two levels below the scratch folder, so both ways out show: "../x" lands in
    // unpack and is found by the loop below, "../../x" lands in the scratch folder and is found by
    // fuzzZipCheckScratchUntouched.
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
    // Must follow both checks, and clears the tree so that one input's files are not blamed on the
    // next.
    std::filesystem::remove_all(unpackDir, ec);
    fuzz::endInput();
    return 0;
}
