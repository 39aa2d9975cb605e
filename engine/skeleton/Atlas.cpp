// spAtlas: the parser of atlas text (pages, regions and their values), page images resolved under
// the atlas's folder, and region lookup.
#include "skeleton/Atlas.h"

#include <cstdlib>
#include <string>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "skeleton/Memory.h"
#include "skeleton/skeleton-engine.h"

namespace {

// Turns atlas text into linked lists of pages and regions and frees them again. Text from memory
// or from a file goes through one parser, which reads trimmed lines in a fixed order and uses
// blank lines to tell where a page ends. Nodes are linked into the atlas as soon as they are
// created, so one dispose call cleans up after a failure at any point. Names are copied out of the
// text, so the buffer may go once parsing ends. Page images are loaded during the parse, after
// their path has been checked against the atlas's folder.
const char* const kFormatNames[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                                    "RGBA4444", "RGB888",    "RGBA8888"};
// The order here and in kFormatNames must follow spAtlasFilter and spAtlasFormat, because the
// index of the matching name is stored as the enum value.
const char* const kFilterNames[] = {"Nearest",
                                    "Linear",
                                    "MipMap",
                                    "MipMapNearestNearest",
                                    "MipMapLinearNearest",
                                    "MipMapNearestLinear",
                                    "MipMapLinearLinear"};

// A slice of the atlas text from begin up to, not including, end. It owns nothing and has no
// terminating zero, so C string functions need a bounded length or a copy.
struct Str {
    const char* begin;
    const char* end;
};

void trim(Str* str)
{
    // The unsigned cast keeps UTF-8 bytes above 127 from comparing as negative and being trimmed.
    // Carriage returns go too, so CRLF text reads like LF text.
    while (str->begin < str->end && static_cast<unsigned char>(*str->begin) <= ' ')
        ++str->begin;
    while (str->end > str->begin && static_cast<unsigned char>(str->end[-1]) <= ' ')
        --str->end;
}

// The line reader of one parse.
struct Lines {
    const char* cursor;
    const char* end;

    bool readLine(Str* line)
    {
        // False means the text has ended; a blank line returns true with begin equal to end, and
        // the parser relies on that difference.
        if (cursor >= end)
            return false;
        line->begin = cursor;
        while (cursor < end && *cursor != '\n')
            ++cursor;
        line->end = cursor;
        // Steps over the newline. A last line without one stops at end instead and is still
        // returned.
        if (cursor < end)
            ++cursor;
        trim(line);
        return true;
    }

    // The trimmed text after the first colon of the next line.
    bool readValue(Str* value)
    {
        Str line;
        if (!readLine(&line))
            return false;
        const char* colon = line.begin;
        while (colon < line.end && *colon != ':')
            ++colon;
        // A line without a colon counts as a missing value, though it has been consumed. A colon
        // with nothing after it succeeds with an empty value.
        if (colon == line.end)
            return false;
        value->begin = colon + 1;
        value->end = line.end;
        trim(value);
        return true;
    }

    // Up to four comma-separated elements of the next value; 0 when there is no value.
    int readTuple(Str tuple[4])
    {
        // For example, "xy: 2, 4" gives "2" and "4" and returns 2. A present but empty value
        // returns 1, so 0 is kept for a missing one.
        Str value;
        if (!readValue(&value))
            return 0;
        // Elements the line does not have are empty.
        for (int i = 0; i < 4; ++i)
            tuple[i] = {value.end, value.end};
        int count = 0;
        const char* start = value.begin;
        // At most three commas split the value; the fourth element takes the rest, further commas
        // included, so tuple is never overrun.
        for (int i = 0; i < 3; ++i) {
            const char* comma = start;
            while (comma < value.end && *comma != ',')
                ++comma;
            if (comma == value.end)
                break;
            tuple[count] = {start, comma};
            trim(&tuple[count]);
            ++count;
            start = comma + 1;
        }
        tuple[count] = {start, value.end};
        trim(&tuple[count]);
        return count + 1;
    }
};

std::string text(const Str& str)
{
    return std::string(str.begin, str.end);
}

// Base-10 digits up to the first other character, kept within the atlas's pixel range.
int toInt(const Str& str)
{
    // strtol needs a terminated string, which a slice is not.
    std::string digits = text(str);
    long value = strtol(digits.c_str(), nullptr, 10);
    // strtol itself saturates on overflow, so huge numbers also land here: "70000" becomes 65536.
    // Without the bound, the narrowing to int and the later sums such as x + width could overflow.
    if (value > kAtlasMaxPixels)
        value = kAtlasMaxPixels;
    if (value < -kAtlasMaxPixels)
        value = -kAtlasMaxPixels;
    return static_cast<int>(value);
}

// A value matches a word that begins with it.
bool matches(const Str& value, const char* word)
{
    const size_t length = static_cast<size_t>(value.end - value.begin);
    // The count stops strncmp at the end of the slice, and the strlen test refuses a value longer
    // than the word.
    return strncmp(value.begin, word, length) == 0 && strlen(word) >= length;
}

// Searches from the last name to the first, so an abbreviation shared by several names takes the
// highest index: "RGBA" gives 6, not 4. Returns -1 when no name matches.
int indexOf(const char* const* names, int count, const Str& value)
{
    for (int i = count - 1; i >= 0; --i)
        if (matches(value, names[i]))
            return i;
    return -1;
}

// Tells whether a path component is exactly "..", with either slash as separator. "a/../b" is
// caught, while "a..b" is an ordinary name.
bool hasClimbingPart(const std::string& name)
{
    size_t start = 0;
    // The bound includes size() so that the component after the last slash is examined; start may
    // equal the size there, which compare accepts.
    while (start <= name.size()) {
        size_t slash = name.find_first_of("/\\", start);
        if (slash == std::string::npos)
            slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return true;
        start = slash + 1;
    }
    return false;
}

// The page image's path under the atlas's folder, or "" with the reason.
std::string pageImagePath(const std::string& directory, const std::string& name, std::string* why)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The colon test also refuses drive letters and URL schemes, which could lead away from the
    // folder without a leading slash.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) {
        *why = "is an absolute path";
        return std::string();
    }
    if (hasClimbingPart(name)) {
        *why = "climbs out of the atlas's folder";
        return std::string();
    }
    // With an absolute folder, resolvePathUnderRoot decides the path and receives why for its
    // reason; a relative folder is joined as plain text below.
    if (!directory.empty() && directory[0] == '/')
        return files->resolvePathUnderRoot(directory, name, why);
    if (directory.empty())
        return name;
    const char last = directory.back();
    return directory + (last == '/' || last == '\\' ? "" : "/") + name;
}

// A page header or region that breaks off: what was built so far goes, its textures released.
spAtlas* abortAtlas(spAtlas* atlas, const char* label)
{
    engine::log("Atlas: %s: a page or region breaks off where a value is expected", label);
    spAtlas_dispose(atlas);
    return nullptr;
}

// Builds the whole atlas or returns null with nothing left allocated. A null page means the next
// non-blank line names a page; otherwise it names a region of the current page. The label is used
// in log messages alone.
spAtlas* parseAtlas(const char* begin, int length, const char* directory, void* rendererObject,
                    const char* label)
{
    spAtlas* self = spNew<spAtlas>();
    self->rendererObject = rendererObject;
    Lines lines{begin, begin + length};
    const std::string folder = directory ? directory : "";
    spAtlasPage* page = nullptr;
    spAtlasPage* lastPage = nullptr;
    spAtlasRegion* lastRegion = nullptr;
    Str line, tuple[4];
    while (lines.readLine(&line)) {
        if (line.begin == line.end) {
            // A blank line closes the page. Repeated blank lines have no further effect.
            page = nullptr;
            continue;
        }
        if (!page) {
            page = spNew<spAtlasPage>();
            page->atlas = self;
            page->name = spCopyString(text(line).c_str());
            // Linked before its header is read, so that abortAtlas and spAtlas_dispose can reach a
            // page that breaks off.
            if (lastPage)
                lastPage->next = page;
            else
                self->pages = page;
            lastPage = page;

            int count = lines.readTuple(tuple);
            // The size line is optional and is recognised by its two elements: "size: 512,256" is
            // taken here and the format is read from the next line, while a single element already
            // is the format.
            if (count == 2) {
                page->width = toInt(tuple[0]);
                page->height = toInt(tuple[1]);
                count = lines.readTuple(tuple);
            }
            if (count == 0)
                return abortAtlas(self, label);
            page->format = indexOf(kFormatNames, 7, tuple[0]);
            if (lines.readTuple(tuple) == 0)
                return abortAtlas(self, label);
            page->minFilter = indexOf(kFilterNames, 7, tuple[0]);
            page->magFilter = indexOf(kFilterNames, 7, tuple[1]);
            Str repeat;
            if (!lines.readValue(&repeat))
                return abortAtlas(self, label);
            // An empty value also matches "none", so the character tests below never read an empty
            // slice.
            if (!matches(repeat, "none")) {
                page->uWrap = *repeat.begin == 'y' ? SP_ATLAS_CLAMPTOEDGE : SP_ATLAS_REPEAT;
                page->vWrap = *repeat.begin == 'x' ? SP_ATLAS_CLAMPTOEDGE : SP_ATLAS_REPEAT;
            }
            std::string why;
            const std::string path = pageImagePath(folder, page->name, &why);
            if (path.empty()) {
                engine::log("Atlas: %s: page \"%s\" is refused: %s", label, page->name, why.c_str());
                spAtlas_dispose(self);
                return nullptr;
            }
            // The size must be positive before any region is read, since the texture coordinates
            // divide by it.
            if (!spAtlasPage_createTexture(page, path.c_str()) || page->width <= 0 || page->height <= 0) {
                engine::log("Atlas: %s: page image \"%s\" does not load", label, page->name);
                spAtlas_dispose(self);
                return nullptr;
            }
            continue;
        }

        spAtlasRegion* region = spNew<spAtlasRegion>();
        // Appending keeps the regions in file order, which decides the winner among equal names in
        // spAtlas_findRegion.
        if (lastRegion)
            lastRegion->next = region;
        else
            self->regions = region;
        lastRegion = region;
        region->page = page;
        region->name = spCopyString(text(line).c_str());

        Str rotate;
        if (!lines.readValue(&rotate))
            return abortAtlas(self, label);
        region->rotate = matches(rotate, "true");
        if (lines.readTuple(tuple) != 2)
            return abortAtlas(self, label);
        region->x = toInt(tuple[0]);
        region->y = toInt(tuple[1]);
        if (lines.readTuple(tuple) != 2)
            return abortAtlas(self, label);
        region->width = toInt(tuple[0]);
        region->height = toInt(tuple[1]);
        const float pageWidth = static_cast<float>(page->width),
                    pageHeight = static_cast<float>(page->height);
        region->u = static_cast<float>(region->x) / pageWidth;
        region->v = static_cast<float>(region->y) / pageHeight;
        // A rotated region lies on its side in the page, so its height runs along x. With x 100,
        // width 10 and height 20 on a page 256 wide, u2 is 120 / 256, or 0.46875, instead of 110 /
        // 256.
        if (region->rotate) {
            region->u2 = static_cast<float>(region->x + region->height) / pageWidth;
            region->v2 = static_cast<float>(region->y + region->width) / pageHeight;
        } else {
            region->u2 = static_cast<float>(region->x + region->width) / pageWidth;
            region->v2 = static_cast<float>(region->y + region->height) / pageHeight;
        }

        int count = lines.readTuple(tuple);
        if (count == 0)
            return abortAtlas(self, label);
        // Four elements mark the optional splits line, and four more after it the optional pads
        // line. The tuple left over when neither applies is the original size, so each optional
        // line taken must be followed by another read.
        if (count == 4) {
            region->splits = spNewArray<int>(4);
            for (int i = 0; i < 4; ++i)
                region->splits[i] = toInt(tuple[i]);
            count = lines.readTuple(tuple);
            if (count == 0)
                return abortAtlas(self, label);
            if (count == 4) {
                region->pads = spNewArray<int>(4);
                for (int i = 0; i < 4; ++i)
                    region->pads[i] = toInt(tuple[i]);
                if (lines.readTuple(tuple) == 0)
                    return abortAtlas(self, label);
            }
        }
        region->originalWidth = toInt(tuple[0]);
        region->originalHeight = toInt(tuple[1]);
        if (lines.readTuple(tuple) == 0)
            return abortAtlas(self, label);
        region->offsetX = toInt(tuple[0]);
        region->offsetY = toInt(tuple[1]);
        Str index;
        if (!lines.readValue(&index))
            return abortAtlas(self, label);
        region->index = toInt(index);
    }
    return self;
}

} // namespace

// Parses text already in memory, which needs no terminating zero. Returns null for null text or a
// length outside 0 to kAtlasMaxBytes; a length of 0 yields an atlas without pages.
spAtlas* spAtlas_create(const char* begin, int length, const char* directory, void* rendererObject)
{
    if (!begin || length < 0 || length > kAtlasMaxBytes)
        return nullptr;
    return parseAtlas(begin, length, directory, rendererObject, directory && *directory ? directory : ".");
}

spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject)
{
    if (!path)
        return nullptr;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The folder is the atlas file's on disk, so that page names stay under it.
    std::string fullPath = files->fullPathForFilename(path);
    // An unresolved path is tried as given, and the read below reports the failure.
    if (fullPath.empty())
        fullPath = path;
    // "ui/hero.atlas" gives the folder "ui", and "/hero.atlas" keeps "/" as its folder; a bare
    // file name leaves it empty.
    const size_t slash = fullPath.find_last_of("/\\");
    std::string directory;
    if (slash == 0)
        directory = fullPath.substr(0, 1);
    else if (slash != std::string::npos)
        directory = fullPath.substr(0, slash);
    int length = 0;
    char* data = spUtil_readFile(fullPath.c_str(), &length, kAtlasMaxBytes);
    ENGINE_FAIL_IF(!data, nullptr, "Atlas: %s: the file cannot be read", path);
    spAtlas* atlas = parseAtlas(data, length, directory.c_str(), rendererObject, path);
    free(data);
    return atlas;
}

// Frees the atlas with its pages, regions and their strings and arrays, and accepts null.
// Attachments that point at its regions must not be used afterwards.
void spAtlas_dispose(spAtlas* self)
{
    if (!self)
        return;
    spAtlasPage* page = self->pages;
    while (page) {
        spAtlasPage* next = page->next;
        // Also reached for a page whose header broke off before its texture was created.
        spAtlasPage_disposeTexture(page);
        free(page->name);
        free(page);
        page = next;
    }
    spAtlasRegion* region = self->regions;
    while (region) {
        spAtlasRegion* next = region->next;
        free(region->name);
        free(region->splits);
        free(region->pads);
        free(region);
        region = next;
    }
    free(self);
}

// Linear search by exact name, where the first of several equal names wins. Returns null for an
// unknown or null name; the region still belongs to the atlas.
spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name)
{
    for (spAtlasRegion* region = self->regions; region; region = region->next)
        if (name && strcmp(region->name, name) == 0)
            return region;
    return nullptr;
}
