// engine::experimental::ui::WebView: a widget that shows a web page over its rectangle. It loads
// URLs, files and HTML text, navigates back and forward, evaluates script text in the page, and
// reports to four callbacks: whether a request may start, that a load finished, that a load
// failed, and that the page asked for a URL of the web view's own script-interface scheme (the
// way a page sends messages to the game). The platform side lives in a WebViewImpl. Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "widgets/Widget.h"

namespace engine::experimental::ui {

class WebViewImpl;

class WebView : public engine::ui::Widget {
public:
    using ccWebViewCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ccWebViewShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;

    static WebView* create();

    // A page navigating to a URL of this scheme reaches the script-interface callback instead.
    void setJavascriptInterfaceScheme(const std::string& scheme);
    // An empty base is the resource folder; a relative one a folder inside it.
    void loadHTMLString(const std::string& string, const std::string& baseURL = "");
    void loadURL(const std::string& url);
    // A name resolved to its full path through the file utilities.
    void loadFile(const std::string& fileName);
    void stopLoading();
    void reload();
    bool canGoBack();
    bool canGoForward();
    void goBack();
    void goForward();
    // The result of the evaluation is dropped.
    void evaluateJS(const std::string& js);
    void setScalesPageToFit(bool scalesPageToFit);

    void setOnShouldStartLoading(const ccWebViewShouldStartCallback& callback);
    void setOnDidFinishLoading(const ccWebViewCallback& callback);
    void setOnDidFailLoading(const ccWebViewCallback& callback);
    void setOnJSCallback(const ccWebViewCallback& callback);
    ccWebViewShouldStartCallback getOnShouldStartLoading() const { return _onShouldStartLoading; }
    ccWebViewCallback getOnDidFinishLoading() const { return _onDidFinishLoading; }
    ccWebViewCallback getOnDidFailLoading() const { return _onDidFailLoading; }
    ccWebViewCallback getOnJSCallback() const { return _onJSCallback; }

    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

    // The implementation, for tests.
    WebViewImpl* getImpl() const { return _impl.get(); }

protected:
    WebView();
    ~WebView() override;

    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

private:
    friend class WebViewImpl;

    ccWebViewShouldStartCallback _onShouldStartLoading;
    ccWebViewCallback _onDidFinishLoading;
    ccWebViewCallback _onDidFailLoading;
    ccWebViewCallback _onJSCallback;
    std::unique_ptr<WebViewImpl> _impl;
};

} // namespace engine::experimental::ui
