// engine::Application: the engine's view of the running program. The game derives its delegate
// from it; exactly one object of such a class exists. It enters the frame loop, retimes the
// display link when the director's animation interval changes, and answers the platform queries
// the scripts make (language, platform kind, version, opening a URL).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The preferred language of the user. Unlisted languages read as ENGLISH.
enum class LanguageType : int32_t {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    ROMANIAN = 17,
    BULGARIAN = 18,
};

// The device class the program runs on. This platform reports only the two handheld kinds; the
// lower values are kept free for the other systems the scripts know about.
enum class Platform : int32_t {
    PHONE = 4,
    TABLET = 5,
};

// The engine version the configuration and the script global __getVersion report.
const char* engineVersion();

class ApplicationProtocol {
public:
    // Destroys the script-engine manager, then the pool manager.
    virtual ~ApplicationProtocol();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual std::string getVersion() = 0;
    virtual bool openURL(const std::string& url) = 0;
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight);
};

class Application : public ApplicationProtocol {
public:
    // The newest application constructed; null before the first and after it is destroyed.
    // Never creates one.
    static Application* getInstance();

    Application();
    ~Application() override;

    // Calls applicationDidFinishLaunching and, when it succeeds, starts the display-link main
    // loop. Returns 0 at once in every case: the platform run loop drives the frames afterwards.
    virtual int run();

    // Restarts the display link at the refresh multiple nearest below `interval` seconds.
    void setAnimationInterval(float interval) override;

    // Read from the process locale (LC_ALL, else LANG), which stands for the user's preferred
    // language list here: "zh_CN.UTF-8" and "zh-Hans" both give "zh". An unset, "C" or "POSIX"
    // locale reads as English.
    LanguageType getCurrentLanguage() override;
    // Points at one class-wide buffer of three bytes that every call overwrites.
    const char* getCurrentLanguageCode() override;
    // Always PHONE: there is no tablet idiom on this platform.
    Platform getTargetPlatform() override;
    // The "CFBundleShortVersionString" entry of the program's information dictionary
    // (PlatformApplication::setInfoValue); "" when the program did not set it.
    std::string getVersion() override;
    // Hands http, https and mailto URLs to the desktop's opener; every other scheme is refused.
    bool openURL(const std::string& url) override;
};

} // namespace engine
