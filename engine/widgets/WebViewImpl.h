// engine::experimental::ui::WebViewImpl: the web view's platform side. It owns the platform
// object, whose four delegate closures reach the owning web view's callbacks, and places the
// platform view over the widget's rectangle each time the widget's transform changes. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math/Mat4.h"

namespace engine {
class Renderer;
} // namespace engine

namespace engine::experimental::ui {

class UIWebViewWrapper;
class WebView;

class WebViewImpl {
public:
    explicit WebViewImpl(WebView* webView);
    virtual ~WebViewImpl();
    WebViewImpl(const WebViewImpl&) = delete;
    WebViewImpl& operator=(const WebViewImpl&) = delete;

    void setJavascriptInterfaceScheme(const std::string& scheme);
    void loadHTMLString(const std::string& string, const std::string& baseURL);
    void loadURL(const std::string& url);
    void loadFile(const std::string& fileName);
    void stopLoading();
    void reload();
    bool canGoBack();
    bool canGoForward();
    void goBack();
    void goForward();
    void evaluateJS(const std::string& js);
    void setScalesPageToFit(bool scalesPageToFit);

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void setVisible(bool visible);

    UIWebViewWrapper* platformView() const { return _uiWebViewWrapper.get(); }

private:
    std::unique_ptr<UIWebViewWrapper> _uiWebViewWrapper;
    WebView* _webView = nullptr;
};

} // namespace engine::experimental::ui
