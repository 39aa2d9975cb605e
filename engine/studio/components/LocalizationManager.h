// Localized editor texts: readers of text-bearing widgets ask the current localization manager
// for the text of a key instead of showing the stored text. BinLocalizationManager reads a binary
// language file (a flat buffer of key and text pairs) into its table. Main thread only.
#pragma once

#include <string>
#include <unordered_map>

namespace studio {

class ILocalizationManager {
public:
    virtual bool loadLanguageData(const std::string& fileName) = 0;
    // The text of `key`, or the key itself when there is none.
    virtual std::string getLocalizedText(const std::string& key) = 0;

protected:
    ~ILocalizationManager() = default;
};

class BinLocalizationManager : public ILocalizationManager {
public:
    static BinLocalizationManager* getInstance();

    // Replaces the table with the file's entries (entries with an empty key are left out). A file
    // that cannot be read, holds no entries or fails verification gives false with one log line
    // and keeps the table that was loaded before.
    bool loadLanguageData(const std::string& fileName) override;
    std::string getLocalizedText(const std::string& key) override;

private:
    BinLocalizationManager();
    ~BinLocalizationManager() = default;

    std::unordered_map<std::string, std::string> _languageData;
};

// The manager in use: the binary one unless another was set.
ILocalizationManager* getCurrentLocalizationManager();
void setCurrentLocalizationManager(ILocalizationManager* manager);

} // namespace studio
