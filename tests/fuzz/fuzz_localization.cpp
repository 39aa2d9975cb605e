// Binary language files as the localization manager reads them: the buffer's check, its key and
// text pairs into the table, and a lookup; a file it refuses keeps the table loaded before.
#include <string>

#include "FuzzSupport.h"
#include "studio/components/LocalizationManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.lang", data, size);
    studio::BinLocalizationManager* languages = studio::BinLocalizationManager::getInstance();
    if (languages->loadLanguageData(path))
        (void)languages->getLocalizedText("OK");
    fuzz::endInput();
    return 0;
}
