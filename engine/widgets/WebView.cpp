// engine::experimental::ui::WebView: loading, navigation, evaluation and the four callbacks,
// forwarded to its platform side.
#include "widgets/WebView.h"

#include <new>

#include "widgets/WebViewImpl.h"

namespace engine::experimental::ui {

// Passes page loading, navigation, script and scaling calls to the WebViewImpl it owns, while the
// four callbacks stay here as members that the implementation looks up when the platform reports
// something. Visibility changes, entering, leaving and drawing go to the Widget base first and
// then to the implementation, so the platform view follows the node. The implementation exists
// from construction until the destructor resets it, which is why the forwarding methods use it
// without a null check.
WebView::WebView() : _impl(std::make_unique<WebViewImpl>(this)) {}

WebView::~WebView()
{
    // The platform view goes first, so that no delegate call reaches a callback half destroyed.
    _impl.reset();
}

WebView* WebView::create()
{
    // A failed allocation gives null; the `&&` then skips init, and the helper receives null
    // together with false.
    auto* webView = new (std::nothrow) WebView();
    return autoreleaseOrDelete(webView, webView && webView->init());
}

std::string WebView::getDescription() const
{
    return "WebView";
}

void WebView::setJavascriptInterfaceScheme(const std::string& scheme)
{
    _impl->setJavascriptInterfaceScheme(scheme);
}

void WebView::loadHTMLString(const std::string& string, const std::string& baseURL)
{
    _impl->loadHTMLString(string, baseURL);
}

void WebView::loadURL(const std::string& url)
{
    _impl->loadURL(url);
}

void WebView::loadFile(const std::string& fileName)
{
    _impl->loadFile(fileName);
}

void WebView::stopLoading()
{
    _impl->stopLoading();
}

void WebView::reload()
{
    _impl->reload();
}

bool WebView::canGoBack()
{
    return _impl->canGoBack();
}

bool WebView::canGoForward()
{
    return _impl->canGoForward();
}

void WebView::goBack()
{
    _impl->goBack();
}

void WebView::goForward()
{
    _impl->goForward();
}

void WebView::evaluateJS(const std::string& js)
{
    _impl->evaluateJS(js);
}

void WebView::setScalesPageToFit(bool scalesPageToFit)
{
    _impl->setScalesPageToFit(scalesPageToFit);
}

void WebView::setOnShouldStartLoading(const ccWebViewShouldStartCallback& callback)
{
    // Kept in the widget, not handed to the platform side, so a callback replaced during a load
    // takes effect from the next notice.
    _onShouldStartLoading = callback;
}

void WebView::setOnDidFinishLoading(const ccWebViewCallback& callback)
{
    _onDidFinishLoading = callback;
}

void WebView::setOnDidFailLoading(const ccWebViewCallback& callback)
{
    _onDidFailLoading = callback;
}

void WebView::setOnJSCallback(const ccWebViewCallback& callback)
{
    _onJSCallback = callback;
}

void WebView::setVisible(bool visible)
{
    Widget::setVisible(visible);
    _impl->setVisible(visible);
}

void WebView::onEnter()
{
    Widget::onEnter();
    _impl->setVisible(true);
}

void WebView::onExit()
{
    Widget::onExit();
    // The platform view is not drawn by the scene, so leaving the scene has to hide it explicitly.
    _impl->setVisible(false);
}

void WebView::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    // The flags matter here: the implementation moves the platform view when they mark the
    // transform as changed.
    _impl->draw(renderer, transform, flags);
}

engine::ui::Widget* WebView::createCloneInstance()
{
    return WebView::create();
}

void WebView::copySpecialProperties(engine::ui::Widget* widget)
{
    // A model of another class casts to null, and the clone then keeps its own callbacks.
    auto* model = dynamic_cast<WebView*>(widget);
    if (!model)
        return;
    // The clone keeps its own implementation and starts without a page.
    _onShouldStartLoading = model->_onShouldStartLoading;
    _onDidFinishLoading = model->_onDidFinishLoading;
    _onDidFailLoading = model->_onDidFailLoading;
    _onJSCallback = model->_onJSCallback;
}

} // namespace engine::experimental::ui
