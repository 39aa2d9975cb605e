// The web view in a running scene against the HTTP peer of tests/peers: the four callbacks, the
// history, the should-start decision on every hop, the script-interface scheme, what is refused
// (other schemes, oversize bodies, untrusted certificates, files outside the resource folders),
// and the page's own pixels in the widget, before and after evaluateJS.
//
// Sections: [Journal and fixture] [Loading and history] [Decisions and schemes] [Pages that fail]
// [Look and input] [Documents and resource folders] [Life of the view]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "GLReadBack.h"
#include "MediaNetSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/FileUtils.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/KeyboardBridge.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"
#include "widgets/WebView.h"
#include "widgets/WebViewImpl.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/media/UIWebViewWrapper.h"

// ---- [Journal and fixture] ----------------------------------------------------------------------

namespace {

using engine::Size;
using engine::Vec2;
using engine::experimental::ui::UIWebViewWrapper;
using engine::experimental::ui::WebView;
using test::Pixel;

const Vec2 kOrigin(40.0f, 30.0f);
const Size kViewSize(120.0f, 90.0f);

std::string encoded(const std::string& text)
{
    std::string out;
    const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// What the callbacks saw, in order: "start <url>", "finish <url>", "fail <url>", "js <url>".
struct Journal {
    std::vector<std::string> lines;
    bool has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool hasPrefix(const std::string& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        });
    }
    std::string text() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
};

class WebViewTest : public widgettest::RunningSceneTest {
protected:
    static void SetUpTestSuite()
    {
        medianet::warmSharedCaches(WebView::create());
        peer = medianet::startPeer({}).release();
    }

    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }

    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        ASSERT_TRUE(peer->ok()) << peer->failure();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        savedRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(resources.path() + "/");
        files->setSearchPaths({});
        view = WebView::create();
        view->setAnchorPoint(Vec2::ZERO);
        view->setPosition(kOrigin);
        view->setContentSize(kViewSize);
        scene->addChild(view);
        record(view);
        afterDraw = director()->getEventDispatcher()->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [this](engine::EventCustom*) {
                const Vec2 centre = kOrigin + Vec2(kViewSize.width / 2.0f, kViewSize.height / 2.0f);
                seen = test::readPixel(int(centre.x), int(centre.y));
            });
    }

    void TearDown() override
    {
        director()->getEventDispatcher()->removeEventListener(afterDraw);
        scene->removeAllChildren();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths(savedPaths);
        files->setDefaultResourceRootPath(savedRoot);
        widgettest::RunningSceneTest::TearDown();
    }

    void record(WebView* target, bool allow = true)
    {
        target->setOnShouldStartLoading([this, allow](WebView*, const std::string& url) {
            journal.lines.push_back("start " + url);
            return allow;
        });
        target->setOnDidFinishLoading(
            [this](WebView*, const std::string& url) { journal.lines.push_back("finish " + url); });
        target->setOnDidFailLoading(
            [this](WebView*, const std::string& url) { journal.lines.push_back("fail " + url); });
        target->setOnJSCallback(
            [this](WebView*, const std::string& url) { journal.lines.push_back("js " + url); });
    }

    std::string url(const std::string& path) const { return "http://" + peer->hostPort() + path; }

    // Draws frames, as the display link would, until `done` holds (the web process works in real
    // time, so a frame also waits a little). The limit is only a safety net, far above what any
    // wait here takes; a failure names what was awaited and what the callbacks saw.
    testing::AssertionResult frameUntil(const std::function<bool()>& done, const std::string& awaited)
    {
        return test::waitUntil(
            done, awaited,
            [] {
                test::stepFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            [this] { return "the callbacks saw:\n" + journal.text(); });
    }

    testing::AssertionResult waitFor(const std::string& line)
    {
        return frameUntil([&] { return journal.has(line); }, "\"" + line + "\"");
    }

    // The colour at the view's centre, as the last frame showed it.
    testing::AssertionResult waitForColour(int r, int g, int b)
    {
        auto result = frameUntil([&] { return near(seen, r, g, b); },
                                 "the colour " + std::to_string(r) + "," + std::to_string(g) + "," +
                                     std::to_string(b) + " at the view's centre");
        if (!result)
            result << "the centre showed " << int(seen[0]) << "," << int(seen[1]) << "," << int(seen[2]);
        return result;
    }

    static bool near(const Pixel& p, int r, int g, int b)
    {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    }

    static nettest::Peer* peer;
    test::TempDir resources;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
    WebView* view = nullptr;
    Journal journal;
    Pixel seen{};
    engine::EventListenerCustom* afterDraw = nullptr;
};

nettest::Peer* WebViewTest::peer = nullptr;

// ---- [Loading and history] ----------------------------------------------------------------------

TEST_F(WebViewTest, LoadsReportFinishAndHistoryGoesBackAndForward)
{
    EXPECT_FALSE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());
    const std::string red = url("/page?bg=ff0000");
    const std::string blue = url("/page?bg=0000ff");
    view->loadURL(red);
    ASSERT_TRUE(waitFor("finish " + red)) << journal.text();
    EXPECT_EQ(journal.lines.front(), "start " + red);
    view->loadURL(blue);
    ASSERT_TRUE(waitFor("finish " + blue)) << journal.text();
    EXPECT_TRUE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());

    journal.lines.clear();
    view->goBack();
    ASSERT_TRUE(waitFor("finish " + red)) << journal.text();
    EXPECT_TRUE(view->canGoForward());
    journal.lines.clear();
    view->goForward();
    ASSERT_TRUE(waitFor("finish " + blue)) << journal.text();
    EXPECT_FALSE(view->canGoForward());
    EXPECT_FALSE(journal.hasPrefix("fail ")) << journal.text();
}

// ---- [Decisions and schemes] --------------------------------------------------------------------

TEST_F(WebViewTest, ShouldStartFalseBlocksEveryRequestIncludingLoadURL)
{
    record(view, false);
    const std::string blocked = url("/page?bg=ff0000");
    view->loadURL(blocked);
    ASSERT_TRUE(waitFor("start " + blocked));

    // A second web view that may load shows that the first one's request never went anywhere.
    WebView* other = WebView::create();
    scene->addChild(other);
    record(other);
    const std::string allowed = url("/page?bg=00ff00");
    other->loadURL(allowed);
    ASSERT_TRUE(waitFor("finish " + allowed)) << journal.text();
    EXPECT_FALSE(journal.has("finish " + blocked)) << journal.text();
    EXPECT_EQ(view->getImpl()->platformView()->currentURL().find("bg=ff0000"), std::string::npos);
}

TEST_F(WebViewTest, EveryRedirectHopPassesTheDecision)
{
    const std::string target = url("/page?bg=00ff00");
    const std::string start = url("/redirect?to=" + encoded(target));
    view->loadURL(start);
    ASSERT_TRUE(waitFor("finish " + target)) << journal.text();
    EXPECT_TRUE(journal.has("start " + start)) << journal.text();
    EXPECT_TRUE(journal.has("start " + target)) << journal.text();
}

// Hops the page or the server takes to the interface scheme and to refused schemes.
TEST_F(WebViewTest, InterfaceSchemeAndRefusedSchemesOnEveryRoute)
{
    struct Case {
        const char* name;
        std::string load;     // what loadURL gets
        std::string expected; // the journal line that must appear
        std::string never;    // a journal prefix that must not
    };
    const std::string buy = "game://buy?id=3";
    const std::vector<Case> cases = {
        {"server redirect to the interface scheme", url("/redirect?to=" + encoded(buy)), "js " + buy,
         "start game:"},
        {"page script to the interface scheme", url("/page?go=" + encoded(buy)), "js " + buy, "start game:"},
        {"loadURL of the interface scheme", buy, "js " + buy, "start game:"},
        {"server redirect to file:", url("/redirect?to=" + encoded("file:///etc/hostname")),
         "fail file:///etc/hostname", "finish file:"},
        // The engine has no ftp of its own: the hop fails before any decision.
        {"server redirect to ftp:", url("/redirect?to=" + encoded("ftp://127.0.0.1/x")),
         "fail " + url("/redirect?to=" + encoded("ftp://127.0.0.1/x")), "finish "},
        {"loadURL of file:", "file:///etc/hostname", "fail file:///etc/hostname", "finish file:"},
        {"loadURL of ftp:", "ftp://127.0.0.1/pub", "fail ftp://127.0.0.1/pub", "finish ftp:"},
        {"loadURL of javascript:", "javascript:location.href='game://ran'",
         "fail javascript:location.href='game://ran'", "js game://ran"},
    };
    view->setJavascriptInterfaceScheme("game");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        view->loadURL(c.load);
        EXPECT_TRUE(waitFor(c.expected)) << journal.text();
        EXPECT_FALSE(journal.hasPrefix(c.never)) << journal.text();
    }
}

TEST_F(WebViewTest, InterfaceSchemeComparesLetterCase)
{
    view->setJavascriptInterfaceScheme("Game");
    view->loadURL("game://buy?id=3");
    ASSERT_TRUE(waitFor("fail game://buy?id=3")) << journal.text();
    EXPECT_FALSE(journal.hasPrefix("js ")) << journal.text();
}

TEST_F(WebViewTest, RefusalsLogOneLineWithoutTheQuery)
{
    test::LogCapture log;
    view->loadURL("ftp://127.0.0.1/pub?token=secret");
    ASSERT_TRUE(waitFor("fail ftp://127.0.0.1/pub?token=secret"));
    const std::string lines = log.take();
    EXPECT_NE(lines.find("ftp://127.0.0.1/pub?..."), std::string::npos) << lines;
    EXPECT_EQ(lines.find("secret"), std::string::npos) << lines;
}

// ---- [Pages that fail] --------------------------------------------------------------------------

TEST_F(WebViewTest, NotFoundPageFinishesAndOversizeOrStoppedBodiesFail)
{
    struct Case {
        const char* name;
        std::string load;
        std::string expected;
        bool stop; // stopLoading once the first half of the page arrived
    };
    const std::vector<Case> cases = {
        {"404", url("/nothing-here"), "finish " + url("/nothing-here"), false},
        {"page without a length", url("/page?bg=0000ff&chunked=1"),
         "finish " + url("/page?bg=0000ff&chunked=1"), false},
        {"17 MiB announced", url("/bigpage?mb=17"), "fail " + url("/bigpage?mb=17"), false},
        {"17 MiB chunked", url("/bigpage?mb=17&chunked=1"), "fail " + url("/bigpage?mb=17&chunked=1"), false},
        {"slow body stopped", url("/slowpage?delay=20"), "fail " + url("/slowpage?delay=20"), true},
        // The engine never connects to a port kept for other services (X11's here).
        {"blocked port", "http://127.0.0.1:6000/page", "fail http://127.0.0.1:6000/page", false},
    };
    const std::string chunked = url("/bigpage?mb=17&chunked=1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        // (The capture takes the test's own output too: it ends before anything is checked.)
        auto log = c.load == chunked ? std::make_unique<test::LogCapture>() : nullptr;
        view->loadURL(c.load);
        if (c.stop) {
            UIWebViewWrapper* platform = view->getImpl()->platformView();
            ASSERT_TRUE(
                frameUntil([&] { return platform->loadCommitted() && platform->currentURL() == c.load; },
                           "the page's first half"));
            view->stopLoading();
        }
        const testing::AssertionResult ended = waitFor(c.expected);
        const std::string lines = log ? log->take() : "";
        log.reset();
        EXPECT_TRUE(ended);
        const bool finishes = c.expected.compare(0, 7, "finish ") == 0;
        EXPECT_FALSE(journal.hasPrefix(finishes ? "fail " : "finish ")) << journal.text();
        if (c.load == chunked) {
            // Refused as the 16 MiB pass, not after the page has read them at its own pace:
            // the page never got the document.
            EXPECT_NE(view->getImpl()->platformView()->currentURL(), c.load);
            EXPECT_NE(lines.find("the body is larger than 16 MiB"), std::string::npos) << lines;
        }
    }
    // The page without a length is the page: it shows.
    journal.lines.clear();
    view->loadURL(url("/page?bg=ff0000&chunked=1"));
    ASSERT_TRUE(waitFor("finish " + url("/page?bg=ff0000&chunked=1")));
    EXPECT_TRUE(waitForColour(255, 0, 0));
    EXPECT_EQ(journal.lines.front(), "start " + url("/page?bg=ff0000&chunked=1")) << journal.text();
    EXPECT_EQ(journal.lines.size(), 2u) << journal.text();
}

TEST_F(WebViewTest, UntrustedCertificateFails)
{
    test::TempDir certs;
    ASSERT_TRUE(medianet::makeUntrustedCertificate(certs));
    auto secure = medianet::startPeer({"--tls", certs.file("cert.pem"), certs.file("key.pem")});
    ASSERT_TRUE(secure->ok()) << secure->failure();
    const std::string page = "https://" + secure->hostPort() + "/page?bg=ff0000";
    test::LogCapture log;
    view->loadURL(page);
    ASSERT_TRUE(waitFor("fail " + page)) << journal.text();
    EXPECT_FALSE(journal.hasPrefix("finish ")) << journal.text();
    EXPECT_NE(log.take().find("not trusted"), std::string::npos);
}

// ---- [Look and input] ---------------------------------------------------------------------------

TEST_F(WebViewTest, PageColoursShowInTheWidgetAndEvaluateJSChangesThem)
{
    const std::string red = url("/page?bg=ff0000");
    view->loadURL(red);
    ASSERT_TRUE(waitFor("finish " + red)) << journal.text();
    ASSERT_TRUE(waitForColour(255, 0, 0));
    view->evaluateJS("document.body.style.background = '#0000ff'");
    EXPECT_TRUE(waitForColour(0, 0, 255));
    // A page that no longer changes is not uploaded again on every frame.
    const int shown = view->getImpl()->platformView()->picturesShown();
    test::stepFrames(20);
    EXPECT_LT(view->getImpl()->platformView()->picturesShown(), shown + 20);

    // The picture covers the widget's rectangle and nothing outside it.
    const Pixel outside = test::readPixel(int(kOrigin.x) - 5, int(kOrigin.y) - 5);
    EXPECT_FALSE(near(outside, 0, 0, 255));
    view->setVisible(false);
    EXPECT_TRUE(frameUntil([&] { return !near(seen, 0, 0, 255); }, "the page's blue to go"));
}

TEST_F(WebViewTest, ScalesPageToFitShowsTheWholeWidth)
{
    // 480 pixels of page in a view 120 wide: red on the left half, blue on the right.
    const std::string page =
        "<html><body style='margin:0'><div style='width:480px;height:400px;"
        "background:linear-gradient(to right, #ff0000 50%, #0000ff 50%)'></div></body></html>";
    const auto rightEdge = [] {
        return test::readPixel(int(kOrigin.x + kViewSize.width) - 10, int(kOrigin.y + kViewSize.height) - 10);
    };
    Pixel edge{};
    auto* listener = director()->getEventDispatcher()->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) { edge = rightEdge(); });
    view->loadHTMLString(page);
    ASSERT_TRUE(waitFor("finish res://" + resources.path() + "/"));
    EXPECT_TRUE(frameUntil([&] { return near(edge, 255, 0, 0); }, "unscaled, the red half at the edge"));
    view->setScalesPageToFit(true);
    EXPECT_TRUE(frameUntil([&] { return near(edge, 0, 0, 255); }, "fitted, the blue half at the edge"));
    view->setScalesPageToFit(false);
    EXPECT_TRUE(
        frameUntil([&] { return near(edge, 255, 0, 0); }, "unfitted again, the red half at the edge"));
    director()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(WebViewTest, TouchesOnThePageReachItAsClicksAndOthersDoNot)
{
    // The page reports each click with where it landed, in page pixels.
    view->setJavascriptInterfaceScheme("game");
    view->loadHTMLString("<html><body style='margin:0;height:100%;background:#ff0000'><script>"
                         "document.onclick = function(e) { location.href = 'game://click?x=' + e.clientX + "
                         "'&y=' + e.clientY; };</script></body></html>");
    ASSERT_TRUE(frameUntil([&] { return journal.hasPrefix("finish ") && near(seen, 255, 0, 0); },
                           "the red page shown"));
    using engine::EventTouch;
    // Hidden, the view passes no touch to the page.
    view->setVisible(false);
    const Vec2 hidden = kOrigin + Vec2(50, kViewSize.height - 40);
    touch(EventTouch::EventCode::BEGAN, hidden);
    touch(EventTouch::EventCode::ENDED, hidden);
    view->setVisible(true);
    // Outside the view first: nothing reaches the page. Then 20 right of and 30 under its top
    // left corner.
    const Vec2 points[] = {kOrigin - Vec2(10, 10), kOrigin + Vec2(20, kViewSize.height - 30)};
    for (const Vec2& point : points) {
        touch(EventTouch::EventCode::BEGAN, point);
        touch(EventTouch::EventCode::ENDED, point);
    }
    // The page handles its clicks in order: once the inside one arrived, an outside one would have.
    ASSERT_TRUE(frameUntil([&] { return journal.hasPrefix("js "); }, "a click reported by the page"));
    std::vector<std::string> clicks;
    for (const std::string& line : journal.lines) {
        if (line.compare(0, 3, "js ") == 0)
            clicks.push_back(line);
    }
    EXPECT_EQ(clicks, std::vector<std::string>{"js game://click?x=20&y=30"}) << journal.text();
}

// Typed text, deletions and return reach the page as key presses once a touch gave it the
// keyboard; before that they reach nothing.
TEST_F(WebViewTest, KeysAndTypedTextReachThePageATouchGaveTheKeyboard)
{
    view->setJavascriptInterfaceScheme("game");
    view->loadHTMLString("<html><body style='margin:0;background:#ff0000'>"
                         "<input id='f' style='width:100%;height:100%;border:0;background:#ff0000'><script>"
                         "var keys = '';"
                         "document.onkeydown = function(e) { keys += e.key.length == 1 ? 'c' : e.key[0];"
                         "  if (e.key == 'Enter') location.href = 'game://typed?' +"
                         "    encodeURIComponent(document.getElementById('f').value) + '&' + keys; };"
                         "</script></body></html>");
    ASSERT_TRUE(frameUntil([&] { return journal.hasPrefix("finish ") && near(seen, 255, 0, 0); },
                           "the red page shown"));
    engine::KeyboardBridge* keyboard = engine::KeyboardBridge::getInstance();
    keyboard->insertText("before");
    const Vec2 centre = kOrigin + Vec2(kViewSize.width / 2.0f, kViewSize.height / 2.0f);
    touch(engine::EventTouch::EventCode::BEGAN, centre);
    touch(engine::EventTouch::EventCode::ENDED, centre);
    keyboard->insertText("h\xC3\xA9llo");
    keyboard->deleteBackward();
    keyboard->insertText("\n");
    EXPECT_TRUE(waitFor("js game://typed?h%C3%A9ll&cccccBE"));

    // Hidden, the page gives the keyboard back.
    view->setVisible(false);
    journal.lines.clear();
    keyboard->insertText("\n");
    view->setVisible(true);
    view->evaluateJS("location.href = 'game://keys?' + keys");
    EXPECT_TRUE(waitFor("js game://keys?cccccBE"));
}

// The keys that type nothing reach the page as presses and releases, with their names and
// places, while it has the keyboard; keys that also arrive as text reach it once.
TEST_F(WebViewTest, KeyPressesAndReleasesReachThePageThatHasTheKeyboardOnce)
{
    // The page notes each key event ("+" down, "-" up; a typed character is "c", a named key its
    // name and the place it was pressed at) and reports the field and the notes on return.
    view->setJavascriptInterfaceScheme("game");
    view->loadHTMLString(
        "<html><body style='margin:0;background:#ff0000'>"
        "<input id='f' style='width:100%;height:100%;border:0;background:#ff0000'><script>"
        "var keys = [];"
        "function note(e) { keys.push((e.type == 'keydown' ? '+' : '-') +"
        "  (e.key.length == 1 ? 'c' : e.key == 'Enter' ? e.key : e.key + '@' + e.code)); }"
        "document.onkeyup = note;"
        "document.onkeydown = function(e) { note(e);"
        "  if (e.key == 'Enter') location.href = 'game://keys?' +"
        "    encodeURIComponent(document.getElementById('f').value) + '&' + keys.join(','); };"
        "</script></body></html>");
    ASSERT_TRUE(frameUntil([&] { return journal.hasPrefix("finish ") && near(seen, 255, 0, 0); },
                           "the red page shown"));
    engine::KeyboardBridge* keyboard = engine::KeyboardBridge::getInstance();
    // A key as the platform hands it over: its press, the text it types (if any), its release.
    auto press = [&](int code, const char* text = nullptr) {
        for (const bool pressed : {true, false}) {
            engine::EventKeyboard event(static_cast<engine::EventKeyboard::KeyCode>(code), pressed);
            director()->getEventDispatcher()->dispatchEvent(&event);
            if (pressed && text)
                keyboard->insertText(text);
        }
    };
    enum : int {
        kLeft = 159,
        kRight = 160,
        kUp = 161,
        kDown = 162,
        kTab = 9,
        kEscape = 27,
        kDelete = 127,
        kEnter = 13
    };

    // Before a touch the page does not have the keyboard.
    press(kLeft);
    press(kEscape);
    const Vec2 centre = kOrigin + Vec2(kViewSize.width / 2.0f, kViewSize.height / 2.0f);
    touch(engine::EventTouch::EventCode::BEGAN, centre);
    touch(engine::EventTouch::EventCode::ENDED, centre);
    // "ab", back one, "c" between, Delete takes the "b"; then a letter and a space as keys with
    // their text, up, down, Tab, Escape and return.
    press('A', "a");
    press('B', "b");
    press(kLeft);
    press('C', "c");
    press(kDelete);
    press(kRight);
    press('X', "x");
    press(32, " ");
    press(kUp);
    press(kDown);
    press(kTab);
    press(kEscape);
    press(kEnter, "\n");
    EXPECT_TRUE(waitFor("js game://keys?acx%20&+c,-c,+c,-c,+ArrowLeft@ArrowLeft,-ArrowLeft@ArrowLeft,+c,-c,"
                        "+Delete@Delete,-Delete@Delete,+ArrowRight@ArrowRight,-ArrowRight@ArrowRight,+c,-c,"
                        "+c,-c,+ArrowUp@ArrowUp,-ArrowUp@ArrowUp,+ArrowDown@ArrowDown,-ArrowDown@ArrowDown,"
                        "+Tab@Tab,-Tab@Tab,+Escape@Escape,-Escape@Escape,+Enter"));

    // Hidden, the page gives the keyboard back and no key reaches it.
    view->setVisible(false);
    press(kLeft);
    press(kTab);
    view->setVisible(true);
    press(kEscape);
    view->evaluateJS("location.href = 'game://after?' + keys.length");
    EXPECT_TRUE(waitFor("js game://after?26")) << journal.text();
}

// ---- [Documents and resource folders] -----------------------------------------------------------

TEST_F(WebViewTest, DocumentsGivenAsTextAndFilesLoadButReadNoLocalFile)
{
    // An image from the peer loads; the same kind of image from this machine does not, whatever the
    // document's base. The page tells which through the interface scheme.
    const std::string png = test::fixturesDir() + "/widgets/bar.png";
    auto page = [](const std::string& source) {
        return "<html><body style='margin:0;background:#00ff00'><script>var i = new Image();"
               "i.onload = function() { location.href = 'game://loaded'; };"
               "i.onerror = function() { location.href = 'game://blocked'; };"
               "i.src = '" +
               source + "';</script></body></html>";
    };
    auto files = medianet::startPeer({"--root", test::fixturesDir() + "/widgets"});
    ASSERT_TRUE(files->ok()) << files->failure();
    view->setJavascriptInterfaceScheme("game");
    struct Case {
        const char* name;
        std::function<void()> load;
        const char* expected;
    };
    resources.write("inside.html", page("file://" + png));
    const std::vector<Case> cases = {
        {"text, image over http",
         [&] { view->loadHTMLString(page("http://" + files->hostPort() + "/files/bar.png")); },
         "js game://loaded"},
        {"text, image from a file", [&] { view->loadHTMLString(page("file://" + png)); },
         "js game://blocked"},
        {"text, relative image under a file base",
         [&] { view->loadHTMLString(page("bar.png"), png.substr(0, png.rfind('/'))); }, "js game://blocked"},
        {"file under the resource folder", [&] { view->loadFile("inside.html"); }, "js game://blocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        c.load();
        EXPECT_TRUE(waitFor(c.expected)) << journal.text();
    }
}

// The game's own pages, given as files or as text with a base under the resource folder, read
// their style sheets, scripts and pictures from there; nothing outside, and no other page.
TEST_F(WebViewTest, OwnPagesReadTheirFilesFromTheResourceFoldersOnly)
{
    const std::string png = test::readFile(test::fixturesDir() + "/widgets/bar.png");
    ASSERT_FALSE(png.empty());
    test::TempDir outside;
    outside.write("pic.png", png);
    resources.write("pages/pic.png", png);
    resources.write("pages/style.css", "body { background: #0000ff; }");
    resources.write("pages/app.js", "window.appRan = true;");
    ASSERT_EQ(symlink(outside.path().c_str(), resources.file("link").c_str()), 0);
    // Once everything the page names has loaded or failed, it reports which did, in order.
    auto page = [](const std::vector<std::string>& pictures) {
        std::string html =
            "<html><head><link rel='stylesheet' href='style.css'><script src='app.js'></script>"
            "<script>window.onload = function() { var r = (window.appRan ? 'S' : 's') +"
            "(getComputedStyle(document.body).backgroundColor == 'rgb(0, 0, 255)' ? 'C' : 'c');"
            "for (var i = 0; i < document.images.length; ++i)"
            "  r += document.images[i].naturalWidth > 0 ? '1' : '0';"
            "location.href = 'game://loaded?' + r; };</script></head><body>";
        for (const std::string& picture : pictures)
            html += "<img src='" + picture + "'>";
        return html + "</body></html>";
    };
    const std::string root = "res://" + resources.path();
    resources.write("pages/index.html", page({"pic.png"}));
    resources.write(
        "pages/escapes.html",
        page({"pic.png", root + "/pages/%2e%2e/%2e%2e/" + outside.path() + "/pic.png",
              root + "/..%2F..%2F" + outside.path().substr(1) + "/pic.png", root + "/link/pic.png",
              root + "/pages/pic.png%00.png", root + "/pages", "res://" + outside.path() + "/pic.png"}));
    auto files = medianet::startPeer({"--root", resources.path()});
    ASSERT_TRUE(files->ok()) << files->failure();
    view->setJavascriptInterfaceScheme("game");
    struct Case {
        const char* name;
        std::function<void()> load;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a file", [&] { view->loadFile("pages/index.html"); }, "js game://loaded?SC1"},
        {"text with a relative base", [&] { view->loadHTMLString(page({"pic.png"}), "pages"); },
         "js game://loaded?SC1"},
        {"escapes from a file", [&] { view->loadFile("pages/escapes.html"); }, "js game://loaded?SC1000000"},
        // The same page from a server reads nothing of the resource folders.
        {"a page of a server",
         [&] { view->loadURL("http://" + files->hostPort() + "/files/pages/escapes.html?type=text/html"); },
         "js game://loaded?SC1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        c.load();
        EXPECT_TRUE(waitFor(c.expected));
    }
    // Nor does a page of the game's whose base lies outside the resource folders.
    journal.lines.clear();
    view->loadHTMLString("<html><body><img src='" + root +
                             "/pages/pic.png' onload=\"location.href='game://read'\""
                             " onerror=\"location.href='game://refused'\"></body></html>",
                         outside.path());
    EXPECT_TRUE(waitFor("js game://refused"));
}

// What a path of the resource scheme may name, without a page.
TEST_F(WebViewTest, ResourceSchemePathsStayInTheResourceFolders)
{
    test::TempDir outside;
    test::TempDir searched;
    const std::string inside = resources.write("pages/a.png", "a");
    const std::string found = searched.write("b.png", "b");
    outside.write("c.png", "c");
    ASSERT_EQ(symlink(outside.path().c_str(), resources.file("link").c_str()), 0);
    engine::FileUtils::getInstance()->setSearchPaths({searched.path() + "/"});
    const std::string root = resources.path();
    struct Case {
        std::string path;
        std::string expected; // "" for a refusal
    };
    const std::vector<Case> cases = {
        {root + "/pages/a.png", inside},
        {root + "/pages/a%2Epng", inside},
        {searched.path() + "/b.png", found},
        {root + "/pages/../pages/a.png", inside},
        {root + "/../" + outside.path().substr(outside.path().rfind('/') + 1) + "/c.png", ""},
        {root + "/pages/..%2F..%2F" + outside.path().substr(1) + "/c.png", ""},
        {root + "/link/c.png", ""},
        {root + "/pages/a.png%00.txt", ""},
        {root + "/pages/a.png%0", ""},
        {root + "/pages", ""},
        {root + "/pages/none.png", ""},
        {outside.path() + "/c.png", ""},
        {"/etc/hostname", ""},
        {"pages/a.png", ""},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(UIWebViewWrapper::resolveResourcePath(c.path, &why), c.expected) << c.path << ": " << why;
        EXPECT_EQ(why.empty(), !c.expected.empty()) << c.path;
    }
}

TEST_F(WebViewTest, LoadFileOutsideTheResourceFoldersIsRefused)
{
    test::TempDir elsewhere;
    const std::string outside = elsewhere.write("outside.html", "<html><body>outside</body></html>");
    test::LogCapture log;
    view->loadFile(outside);
    const std::string inside = url("/page?bg=ff0000");
    view->loadURL(inside);
    ASSERT_TRUE(waitFor("finish " + inside)) << journal.text();
    EXPECT_FALSE(journal.hasPrefix("finish file:")) << journal.text();
    EXPECT_NE(log.take().find("outside the resource folders"), std::string::npos);
}

TEST_F(WebViewTest, BaseURLsOfDocumentsGivenAsText)
{
    engine::FileUtils::getInstance()->setDefaultResourceRootPath("/game res/");
    struct Case {
        std::string base;
        std::string fixed;
    };
    const std::vector<Case> cases = {
        {"", "/game%20res/"},
        {"pages/my docs", "/game%20res/pages/my%20docs/"},
        {"/tmp/x", "/tmp/x/"},
        {"/tmp/y/", "/tmp/y/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIWebViewWrapper::fixedBaseURL(c.base), c.fixed) << c.base;
}

// A relative default root is a folder of the game's, as a relative search path is: the game's pages
// under it, and the bases named from it, lie there on disk.
TEST_F(WebViewTest, ARelativeDefaultRootIsAFolderOfTheGame)
{
    widgettest::ScopedGameFolder game(resources.path());
    const std::string page = resources.write("res/pages/a.html", "<p>a</p>");
    test::TempDir searched;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    struct Case {
        const char* what;
        std::string listedUnder; // the default root the search paths were set under
        std::vector<std::string> searchPaths;
        std::string root; // the default root then
        std::string base; // that of the base "pages"
    };
    const std::vector<Case> cases = {
        {"the game folder itself", "", {"res"}, "", resources.path() + "/pages/"},
        {"a folder of it no search path holds",
         searched.path() + "/",
         {},
         "res/",
         resources.path() + "/res/pages/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files->setDefaultResourceRootPath(c.listedUnder);
        files->setSearchPaths(c.searchPaths);
        files->setDefaultResourceRootPath(c.root);
        EXPECT_EQ(UIWebViewWrapper::fixedBaseURL("pages"), c.base);
        EXPECT_TRUE(UIWebViewWrapper::isUnderResourceRoot(page));
        std::string why;
        EXPECT_EQ(UIWebViewWrapper::resolveResourcePath(page, &why), page) << why;
    }
}

// ---- [Life of the view] -------------------------------------------------------------------------

TEST_F(WebViewTest, PlatformViewComesIntoBeingOnFirstPlacementOrLoad)
{
    WebView* idle = WebView::create();
    idle->setVisible(false);
    auto* platform = idle->getImpl()->platformView();
    EXPECT_FALSE(platform->hasWebView());
    EXPECT_FALSE(idle->canGoBack());
    idle->reload(); // nothing to reload, nothing happens
    EXPECT_FALSE(platform->hasWebView());
    idle->setScalesPageToFit(true);
    EXPECT_TRUE(platform->hasWebView());

    // The view in the scene got its frame on the first draw, and an equal frame is not sent again.
    test::stepFrames(1);
    auto* placed = view->getImpl()->platformView();
    ASSERT_TRUE(placed->hasWebView());
    EXPECT_FLOAT_EQ(placed->frameWidth(), kViewSize.width);
    EXPECT_FLOAT_EQ(placed->frameHeight(), kViewSize.height);
    EXPECT_FLOAT_EQ(placed->frameX(), kOrigin.x);
    EXPECT_FLOAT_EQ(placed->frameY(), float(test::kGLViewHeight) - kOrigin.y - kViewSize.height);

    // A design area of half the surface, one design unit two pixels: the view moved to (20, 15)
    // spans (20, 15)-(140, 105), 40 pixels from the left and its top 110 pixels below the top.
    test::glView()->setDesignResolutionSize(240, 160, engine::ResolutionPolicy::ExactFit);
    view->setPosition(Vec2(20, 15));
    test::stepFrames(1);
    EXPECT_FLOAT_EQ(placed->frameX(), 40);
    EXPECT_FLOAT_EQ(placed->frameY(), 110);
    EXPECT_FLOAT_EQ(placed->frameWidth(), 240);
    EXPECT_FLOAT_EQ(placed->frameHeight(), 180);
}

TEST_F(WebViewTest, CallbacksMayRemoveTheWebViewAndDestructionSendsNothing)
{
    const std::string page = url("/page?bg=ff0000");
    view->retain();
    view->setOnDidFinishLoading([this](WebView* sender, const std::string& finished) {
        journal.lines.push_back("finish " + finished);
        sender->removeFromParent();
    });
    view->loadURL(page);
    EXPECT_TRUE(waitFor("finish " + page));
    EXPECT_EQ(view->getParent(), nullptr);
    view->release();

    WebView* doomed = WebView::create();
    scene->addChild(doomed);
    record(doomed);
    const std::string slow = url("/slowpage?delay=5");
    doomed->loadURL(slow);
    ASSERT_TRUE(waitFor("start " + slow));
    journal.lines.clear();
    doomed->removeFromParent();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // Another view's whole load later, the gone one has sent nothing.
    WebView* other = WebView::create();
    scene->addChild(other);
    record(other);
    const std::string next = url("/page?bg=00ff00");
    other->loadURL(next);
    ASSERT_TRUE(waitFor("finish " + next));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"start " + next, "finish " + next})) << journal.text();
}

} // namespace
