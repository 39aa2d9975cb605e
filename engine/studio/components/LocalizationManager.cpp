// studio::BinLocalizationManager: the binary language file read into its table of texts by key, and
// the lookup of a key's text.
#include "studio/components/LocalizationManager.h"

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "studio/components/LanguageData_generated.h"

namespace studio {

namespace {

// Fills a hash map from a verified flat buffer and answers text lookups from it. Two file-wide
// pointers hold the shared state: the manager in use, chosen on the first request if none was set,
// and the binary manager, created on first use. Loading works on a separate table that is swapped
// in as the last step, so each earlier return leaves the old texts usable.
ILocalizationManager* currentLocalizationManager = nullptr;
BinLocalizationManager* sharedBinLocalizationManager = nullptr;

} // namespace

BinLocalizationManager* BinLocalizationManager::getInstance()
{
    if (!sharedBinLocalizationManager)
        sharedBinLocalizationManager = new BinLocalizationManager();
    return sharedBinLocalizationManager;
}

BinLocalizationManager::BinLocalizationManager()
{
    _languageData.max_load_factor(1.0f);
}

bool BinLocalizationManager::loadLanguageData(const std::string& fileName)
{
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    ENGINE_FAIL_IF(data.isNull(), false, "LocalizationManager: %s: no language data", fileName.c_str());
    // Data's bytes come from the allocator, aligned for any scalar the accessors read.
    flatbuffers::Verifier verifier(data.getBytes(), static_cast<size_t>(data.getSize()));
    // Has to come before the table is read: the generated accessors follow offsets in the bytes
    // without checking bounds.
    ENGINE_FAIL_IF(!lang::VerifyLanguageTableBuffer(verifier), false,
                   "LocalizationManager: %s: not a language file (its tables do not check out)",
                   fileName.c_str());
    const lang::LanguageTable* table = lang::GetLanguageTable(data.getBytes());
    const auto* entries = table->entries();
    ENGINE_FAIL_IF(!entries || entries->size() == 0, false, "LocalizationManager: %s: holds no entries",
                   fileName.c_str());

    std::unordered_map<std::string, std::string> loaded;
    loaded.max_load_factor(1.0f);
    for (const lang::LanguageEntry* entry : *entries) {
        if (!entry->key() || entry->key()->size() == 0)
            continue;
        // A key that occurs twice keeps its later text. An entry without text is stored as an
        // empty string, so its lookup gives "" and not the key.
        loaded[entry->key()->str()] = entry->text() ? entry->text()->str() : std::string();
    }
    _languageData.swap(loaded);
    return true;
}

std::string BinLocalizationManager::getLocalizedText(const std::string& key)
{
    auto found = _languageData.find(key);
    return found == _languageData.end() ? key : found->second;
}

ILocalizationManager* getCurrentLocalizationManager()
{
    if (!currentLocalizationManager)
        currentLocalizationManager = BinLocalizationManager::getInstance();
    return currentLocalizationManager;
}

void setCurrentLocalizationManager(ILocalizationManager* manager)
{
    // The pointer is only remembered, not owned. Setting null makes the next
    // getCurrentLocalizationManager fall back to the binary manager.
    currentLocalizationManager = manager;
}

} // namespace studio
