// engine::experimental::ui::WebViewImpl: the platform object's delegate closures and its placement
// over the widget.
#include "widgets/WebViewImpl.h"

#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "scene/Node.h"
#include "scene/SceneHost.h"
#include "widgets/WebView.h"
#include "widgets/media/UIWebViewWrapper.h"

namespace engine::experimental::ui {

// Ties one platform web view to one WebView widget. The constructor creates the platform object
// and gives it four closures that look up the widget's callbacks when they fire; loading,
// navigation and script calls pass straight through. Drawing issues no render commands: it turns
// the widget's world corners into a platform rectangle, and does so only when the transform flag
// is set. The widget is held by a plain pointer because it owns this object and outlives it.
WebViewImpl::WebViewImpl(WebView* webView)
    : _uiWebViewWrapper(UIWebViewWrapper::webViewWrapper()), _webView(webView)
{
    _uiWebViewWrapper->setSuperview(webView);
    // The closures copy the callback before calling it: a callback may replace itself. A callback
    // may also remove the web view; its last reference then goes with the frame's pool, after
    // the web engine's own call has unwound.
    _uiWebViewWrapper->shouldStartLoading = [this](const std::string& url) {
        auto callback = _webView->_onShouldStartLoading;
        // With no callback set, the request is allowed to start.
        if (!callback)
            return true;
        RefPtr<WebView> keep = _webView;
        const bool start = callback(_webView, url);
        // The reference moves to the pool instead of being released by `keep`: a release here
        // could destroy the widget, this object and the closure still running.
        keep.detach()->autorelease();
        return start;
    };
    // Serves the three notices that return nothing. The member pointer selects the callback, which
    // is read afresh at each notice.
    auto notice = [this](WebView::ccWebViewCallback WebView::*member) {
        return [this, member](const std::string& url) {
            auto callback = _webView->*member;
            if (!callback)
                return;
            RefPtr<WebView> keep = _webView;
            callback(_webView, url);
            keep.detach()->autorelease();
        };
    };
    _uiWebViewWrapper->didFinishLoading = notice(&WebView::_onDidFinishLoading);
    _uiWebViewWrapper->didFailLoading = notice(&WebView::_onDidFailLoading);
    _uiWebViewWrapper->onJsCallback = notice(&WebView::_onJSCallback);
}

WebViewImpl::~WebViewImpl()
{
    _uiWebViewWrapper.reset();
}

void WebViewImpl::setJavascriptInterfaceScheme(const std::string& scheme)
{
    _uiWebViewWrapper->setJavascriptInterfaceScheme(scheme);
}

void WebViewImpl::loadHTMLString(const std::string& string, const std::string& baseURL)
{
    _uiWebViewWrapper->loadHTMLString(string, baseURL);
}

void WebViewImpl::loadURL(const std::string& url)
{
    _uiWebViewWrapper->loadUrl(url);
}

void WebViewImpl::loadFile(const std::string& fileName)
{
    _uiWebViewWrapper->loadFile(FileUtils::getInstance()->fullPathForFilename(fileName));
}

void WebViewImpl::stopLoading()
{
    _uiWebViewWrapper->stopLoading();
}

void WebViewImpl::reload()
{
    _uiWebViewWrapper->reload();
}

bool WebViewImpl::canGoBack()
{
    return _uiWebViewWrapper->canGoBack();
}

bool WebViewImpl::canGoForward()
{
    return _uiWebViewWrapper->canGoForward();
}

void WebViewImpl::goBack()
{
    _uiWebViewWrapper->goBack();
}

void WebViewImpl::goForward()
{
    _uiWebViewWrapper->goForward();
}

void WebViewImpl::evaluateJS(const std::string& js)
{
    _uiWebViewWrapper->evaluateJS(js);
}

void WebViewImpl::setScalesPageToFit(bool scalesPageToFit)
{
    _uiWebViewWrapper->setScalesPageToFit(scalesPageToFit);
}

void WebViewImpl::draw(Renderer*, const Mat4&, uint32_t flags)
{
    if (!(flags & FLAGS_TRANSFORM_DIRTY))
        return;
    SceneHost* host = SceneHost::current();
    GLView* glView = host ? host->getOpenGLView() : nullptr;
    if (!glView)
        return;
    const Size frameSize = glView->getFrameSize();
    const float scale = glView->getContentScaleFactor();
    const Size winSize = host->getWinSize();
    const float sx = glView->getScaleX();
    const float sy = glView->getScaleY();
    const Size& content = _webView->getContentSize();
    const Vec2 a = _webView->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = _webView->convertToWorldSpace(Vec2(content.width, content.height));
    // Example: frame 960x640, window 480x320, sx and sy 2, scale 2, corners (100, 50) and (300,
    // 150). x = (480 + (100 - 240) * 2) / 2 = 100, and the size comes to 200x100.
    const float x = (frameSize.width / 2.0f + (a.x - winSize.width / 2.0f) * sx) / scale;
    // Uses the upper corner, because platform y runs down from the top. In the same example y =
    // (320 - (150 - 160) * 2) / 2 = 170, which is 320 - 150.
    const float y = (frameSize.height / 2.0f - (b.y - winSize.height / 2.0f) * sy) / scale;
    const float width = (b.x - a.x) * sx / scale;
    const float height = (b.y - a.y) * sy / scale;
    _uiWebViewWrapper->setFrameWithX(x, y, width, height);
}

void WebViewImpl::setVisible(bool visible)
{
    _uiWebViewWrapper->setVisible(visible);
}

} // namespace engine::experimental::ui
