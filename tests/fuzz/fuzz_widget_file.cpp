// Widget files of both generations as the widget-file loader reads them: any bytes as a JSON
// file and, from the same input, as the old binary tree. The probe of the result walks the whole
// tree the loader gave, so that a widget left half made is touched.
#include "FuzzSupport.h"
#include "studio/readers/GUIReader.h"
#include "widgets/Widget.h"

namespace {

size_t countWidgets(engine::Node* node, int depth)
{
    size_t count = 1;
    if (depth < 2048)
        for (engine::Node* child : node->getChildren())
            count += countWidgets(child, depth + 1);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    studio::GUIReader* reader = studio::GUIReader::getInstance();
    const std::string json = fuzz::writeScratchFile("input.json", data, size);
    if (engine::ui::Widget* widget = reader->loadWidgetFromJsonFile(json.c_str()))
        (void)countWidgets(widget, 0);
    const std::string binary = fuzz::writeScratchFile("input.csb", data, size);
    if (engine::ui::Widget* widget = reader->loadWidgetFromBinaryFile(binary.c_str()))
        (void)countWidgets(widget, 0);
    fuzz::endInput();
    return 0;
}
