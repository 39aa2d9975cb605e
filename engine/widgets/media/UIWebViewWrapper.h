// UIWebViewWrapper: the web view's platform object. It owns an off-screen web engine view (WPE
// WebKit on its shared-memory export), made on the first placement, load, evaluation or
// scales-to-fit setting. Its pages render into a texture drawn by a sprite that the wrapper puts
// into the owning widget. The engine's events arrive on the main loop of GLib, which the wrapper
// runs each frame from the scheduler, so the delegate calls below all happen on the main thread.
// Touches on the shown page go to the page as pointer presses, moves and releases, and are not
// seen by what lies under it.
//
// Every navigation hop (a load, a link, a redirect) passes the script-interface scheme check
// and the should-start decision; what is then allowed to load is http and https only, with TLS
// verified and bodies of at most kMaxBodyBytes, counted as they arrive. Documents the game gives
// itself (HTML text, a file read under a resource root) load as text with their base URL; a base
// under a resource folder is a URL of kResourceScheme, through which those pages (and only they)
// read their own style sheets, pictures and scripts, read-only. Typed text, and the presses and
// releases of the engine's keys that type nothing (arrows, Tab, Escape, Delete), reach the page
// once a touch has given it the keyboard. No log line shows a query.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/base/Ref.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
} // namespace engine

namespace engine::ui {
class Widget;
} // namespace engine::ui

namespace engine::experimental::ui {

class UIWebViewWrapper {
public:
    static constexpr uint64_t kMaxBodyBytes = 16u << 20;
    // The scheme through which the game's own pages read the resource folders:
    // "res://" followed by the absolute path of a file under a resource folder, escaped.
    static constexpr const char* kResourceScheme = "res";

    std::function<bool(const std::string&)> shouldStartLoading;
    std::function<void(const std::string&)> didFinishLoading;
    std::function<void(const std::string&)> didFailLoading;
    std::function<void(const std::string&)> onJsCallback;

    UIWebViewWrapper();
    // Stops the page and removes the view; no delegate call follows.
    ~UIWebViewWrapper();
    UIWebViewWrapper(const UIWebViewWrapper&) = delete;
    UIWebViewWrapper& operator=(const UIWebViewWrapper&) = delete;

    static std::unique_ptr<UIWebViewWrapper> webViewWrapper();

    // The node the view is put into (the "superview"); the wrapper adds its sprite there when it
    // sets the web view up and removes it again when it goes.
    void setSuperview(engine::ui::Widget* superview) { _superview = superview; }

    void setupWebView();
    void setVisible(bool visible);
    // In platform points; the page renders at these points times the content scale factor.
    void setFrameWithX(float x, float y, float width, float height);
    void setJavascriptInterfaceScheme(const std::string& scheme);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void loadUrl(const std::string& url);
    // Reads the file, which must lie under a resource root, and loads it as a document.
    void loadFile(const std::string& fullPath);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    void evaluateJS(const std::string& js);
    void setScalesPageToFit(bool scalesPageToFit);

    // The fixed base URL of a document given as text: see the web view's base-URL rule.
    static std::string fixedBaseURL(const std::string& baseURL);
    // Whether an absolute path lies under a resource folder (the default resource root or a
    // search path's folder), symbolic links followed.
    static bool isUnderResourceRoot(const std::string& fullPath);
    // The file a path of the resource scheme names (still escaped, as in the URL), or "" with
    // the reason: it must be a regular file under a resource folder, reached without "..", a
    // symbolic link or a NUL byte leading out.
    static std::string resolveResourcePath(const std::string& urlPath, std::string* whyRefused = nullptr);

    // For tests and the layer: whether the engine view exists, the sprite that shows the page,
    // the last frame set, the page's current URL, and whether a page picture has arrived;
    // whether the current load's document has begun to arrive.
    bool hasWebView() const;
    bool loadCommitted() const;
    Sprite* view() const { return _view; }
    float frameX() const { return _x; }
    float frameY() const { return _y; }
    float frameWidth() const { return _width; }
    float frameHeight() const { return _height; }
    std::string currentURL() const;
    int picturesShown() const { return _picturesShown; }
    bool scalesPageToFit() const { return _scalesPageToFit; }
    // Runs the engine's main loop once as a frame would (tests call it while they wait).
    static void pump();

private:
    struct Engine;
    friend struct Engine;

    void frameTick();
    void showPicture();
    // A touch at a point of the scene as a pointer event of the page; false when the point is off it.
    bool sendPointer(Touch* touch, bool button, bool pressed);
    // Typed text as the key presses that type it, and single keys (X keysyms), to the page.
    void sendText(const char* text, size_t length);
    void sendKey(uint32_t keySymbol);
    // A key event of the engine, while the page has the keyboard: one press or release of a key
    // that types nothing (the text path brings the others).
    void sendEngineKey(int32_t keyCode, bool pressed);
    // Gives the page the keyboard (a touch on it did) or takes it back.
    void takeKeyboard();
    void releaseKeyboard();
    // The delegate decision of one navigation hop; true lets it load.
    bool decide(const std::string& url, bool ownDocument);
    void refuse(const std::string& url, const std::string& why);
    void loadDocument(const std::string& html, const std::string& baseURL);

    struct Keyboard;

    std::unique_ptr<Engine> _engine;
    std::unique_ptr<Keyboard> _keyboard;
    engine::ui::Widget* _superview = nullptr;
    RefPtr<Sprite> _view;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    RefPtr<EventListenerKeyboard> _keyListener;
    std::string _jsScheme;
    float _x = 0.0f;
    float _y = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    bool _frameSet = false;
    bool _visible = true;
    bool _scalesPageToFit = false;
    int _picturesShown = 0;
};

} // namespace engine::experimental::ui
