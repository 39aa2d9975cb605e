// engine::Application on this platform: the frame loop runs on the display-link caller, the
// preferred language comes from the process locale and URLs go to the desktop's opener.
#include "platform/Application.h"

#include <cstdlib>
#include <cstring>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/PlatformApplication.h"

namespace engine {

namespace {

Application* applicationSharedInstance = nullptr;

// Holds two ASCII characters and the terminator; every getCurrentLanguageCode call rewrites it.
char applicationLanguageCode[3] = {0, 0, 0};

struct ApplicationLanguageEntry {
    const char* code;
    LanguageType type;
};

const ApplicationLanguageEntry applicationLanguages[] = {
    {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

// The language component of the user's first preferred locale: "pt" of "pt_BR.UTF-8" or of
// "pt-BR". The locale variables play the role of the preferred-language list; LC_ALL overrides
// LANG as it does for every other program. Empty when nothing usable is set.
std::string applicationPreferredLanguage()
{
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* candidate = std::getenv(name);
        if (candidate && *candidate) {
            value = candidate;
            break;
        }
    }
    if (!value)
        return std::string();
    std::string identifier(value);
    const size_t end = identifier.find_first_of("_-.@");
    std::string language = identifier.substr(0, end);
    // The portable locales name no language at all.
    if (language == "C" || language == "POSIX")
        return std::string();
    return language;
}

} // namespace

const char* engineVersion()
{
    return "engine-3.11.1";
}

// ---- [ApplicationProtocol] ----------------------------------------------------------------------

ApplicationProtocol::~ApplicationProtocol()
{
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

void ApplicationProtocol::applicationScreenSizeChanged(int, int) {}

// ---- [Application] ------------------------------------------------------------------------------

Application* Application::getInstance()
{
    return applicationSharedInstance;
}

Application::Application()
{
    applicationSharedInstance = this;
}

Application::~Application()
{
    // A later application may have replaced this one; only the current one clears the pointer.
    if (applicationSharedInstance == this)
        applicationSharedInstance = nullptr;
}

int Application::run()
{
    if (applicationDidFinishLaunching())
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void Application::setAnimationInterval(float interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(static_cast<double>(interval));
}

LanguageType Application::getCurrentLanguage()
{
    const std::string language = applicationPreferredLanguage();
    for (const ApplicationLanguageEntry& entry : applicationLanguages)
        if (language == entry.code)
            return entry.type;
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    std::string language = applicationPreferredLanguage();
    if (language.empty())
        language = "en";
    std::memset(applicationLanguageCode, 0, sizeof applicationLanguageCode);
    for (size_t i = 0; i < language.size() && i < 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(language[i]);
        // Only ASCII makes it into the code, as a lossy conversion would keep it.
        applicationLanguageCode[i] = c < 0x80 ? static_cast<char>(c) : '?';
    }
    applicationLanguageCode[2] = 0;
    return applicationLanguageCode;
}

Platform Application::getTargetPlatform()
{
    return Platform::PHONE;
}

std::string Application::getVersion()
{
    return PlatformApplication::sharedApplication()->getInfoValue("CFBundleShortVersionString");
}

bool Application::openURL(const std::string& url)
{
    return PlatformApplication::sharedApplication()->openURL(url);
}

} // namespace engine
