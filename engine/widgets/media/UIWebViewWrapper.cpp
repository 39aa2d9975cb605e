// UIWebViewWrapper: the off-screen engine view, its life, loading, the navigation decisions, input,
// and the frames it draws into the widget.
//
// Sections: [The shared web context and its resources] [Engine view] [Keyboard] [Life] [Loading]
// [Resource folders] [Decisions] [Input] [Frames]
#include "widgets/media/UIWebViewWrapper.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/IMEDelegate.h"
#include "foundation/events/Touch.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "renderer/RenderTypes.h"
#include "renderer/Texture2D.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"
#include "widgets/Widget.h"
#include "widgets/media/WebEngineLibrary.h"

namespace engine::experimental::ui {

// ---- [The shared web context and its resources] -------------------------------------------------

namespace {

// The web engine's table; everything that calls it runs after sharedContext() has opened it.
const WebEngineFunctions& web()
{
    return *webEngineFunctions();
}

constexpr int kViewZOrder = -1;
constexpr int kViewTag = -1;
// Microseconds per frame at most for the engine's events: what is pending is handled (a body
// arriving in small pieces is thousands of them), within a budget that keeps the frame's pace.
constexpr gint64 kPumpBudgetMicros = 4000;
constexpr int kMaxPageSide = 4096; // pixels, either side of the rendered page
constexpr const char* kBodySizeKey = "engine-body-bytes";

// The engine's keys that type nothing, as the page's keys: the key symbol and the hardware code
// (the evdev code plus 8, as an XKB keymap numbers it) from which the page reads the key's name
// and its place. The engine's codes are the d-pad's for the arrows and ASCII for the others, as
// for return and space. Printable keys, return and backspace also arrive as typed text, so they
// are not here: the page would get them twice.
struct PageKey {
    int32_t engineCode;
    uint32_t keySymbol;
    uint32_t hardwareCode;
};
constexpr PageKey kPageKeys[] = {
    {159, WPE_KEY_Left, 113}, {160, WPE_KEY_Right, 114}, {161, WPE_KEY_Up, 111},     {162, WPE_KEY_Down, 116},
    {9, WPE_KEY_Tab, 23},     {27, WPE_KEY_Escape, 9},   {127, WPE_KEY_Delete, 119},
};

// The content rules every page runs under: subresources load from http and https (and inline
// data) and from the resource folders' scheme only; a page can never read a local file
// otherwise, whatever its base URL says. (Only the game's own pages may read the resource
// folders: the scheme's handler refuses every other page.)
constexpr const char* kContentRules = R"([
  {"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^https?://"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^res:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^data:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^blob:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^about:"}, "action": {"type": "ignore-previous-rules"}}
])";

// The scheme exactly as written before the first ':' ("" when there is none).
std::string urlSchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool ok =
            std::isalpha(static_cast<unsigned char>(c)) ||
            (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return "";
    }
    return url.substr(0, colon);
}

std::string asciiLower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The process's one web context: ephemeral (nothing reaches the disk), TLS errors fail the load,
// and the content rules compiled once.
struct SharedContext {
    WebKitWebContext* context = nullptr;
    WebKitUserContentFilter* filter = nullptr;
    bool ok = false;
};

void removeFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (dir) {
        while (const char* name = g_dir_read_name(dir)) {
            gchar* path = g_build_filename(folder.c_str(), name, nullptr);
            g_remove(path);
            g_free(path);
        }
        g_dir_close(dir);
    }
    g_rmdir(folder.c_str());
}

std::string percentDecoded(const std::string& text, bool& ok)
{
    std::string out;
    ok = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            ok = false;
            return "";
        }
        out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// Answers a request of the resource folders' scheme: the file, read whole, or a refusal.
void serveResource(WebKitURISchemeRequest* request, gpointer)
{
    const char* uri = web().webkit_uri_scheme_request_get_uri(request);
    const std::string url = uri ? uri : "";
    // Only a page of the game's own (itself of the scheme) reads the resource folders.
    WebKitWebView* view = web().webkit_uri_scheme_request_get_web_view(request);
    const char* page = view ? web().webkit_web_view_get_uri(view) : nullptr;
    std::string why;
    std::string full;
    if (!page || urlSchemeOf(page) != UIWebViewWrapper::kResourceScheme) {
        why = "only the game's own pages read the resource folders";
    } else {
        const char* path = web().webkit_uri_scheme_request_get_path(request);
        full = UIWebViewWrapper::resolveResourcePath(path ? path : "", &why);
    }
    gchar* contents = nullptr;
    gsize length = 0;
    if (why.empty() && !g_file_get_contents(full.c_str(), &contents, &length, nullptr))
        why = "the file cannot be read";
    if (why.empty() && length > UIWebViewWrapper::kMaxBodyBytes)
        why = "the file is larger than 16 MiB";
    if (!why.empty()) {
        g_free(contents);
        engine::log("WebView: %s: %s", StringUtils::urlForLog(url).c_str(), why.c_str());
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, why.c_str());
        web().webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    gboolean uncertain = FALSE;
    gchar* type =
        g_content_type_guess(full.c_str(), reinterpret_cast<const guchar*>(contents), length, &uncertain);
    gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, gssize(length), g_free);
    web().webkit_uri_scheme_request_finish(request, stream, gint64(length),
                                           mime ? mime : "application/octet-stream");
    g_object_unref(stream);
    g_free(mime);
    g_free(type);
}

SharedContext& sharedContext()
{
    static SharedContext shared;
    static std::once_flag once;
    std::call_once(once, [] {
        ENGINE_FAIL_IF(!webEngineFunctions(), , "WebView: the web engine cannot be loaded: %s",
                       webEngineFailure().c_str());
        ENGINE_FAIL_IF(!web().wpe_loader_init("libWPEBackend-fdo-1.0.so.1") ||
                           !web().wpe_fdo_initialize_shm(),
                       , "WebView: the web engine's shared-memory backend cannot start");
        shared.context = web().webkit_web_context_new_ephemeral();
        WebKitWebsiteDataManager* data = web().webkit_web_context_get_website_data_manager(shared.context);
        web().webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
        web().webkit_web_context_set_cache_model(shared.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        // Only pages of the scheme itself may show what it serves.
        web().webkit_security_manager_register_uri_scheme_as_display_isolated(
            web().webkit_web_context_get_security_manager(shared.context), UIWebViewWrapper::kResourceScheme);
        web().webkit_web_context_register_uri_scheme(shared.context, UIWebViewWrapper::kResourceScheme,
                                                     serveResource, nullptr, nullptr);

        gchar* folder = g_dir_make_tmp("engine-webview-XXXXXX", nullptr);
        if (folder) {
            const std::string filterFolder = folder;
            g_free(folder);
            WebKitUserContentFilterStore* store =
                web().webkit_user_content_filter_store_new(filterFolder.c_str());
            GBytes* rules = g_bytes_new_static(kContentRules, strlen(kContentRules));
            bool done = false;
            struct Saved {
                WebKitUserContentFilter** filter;
                bool* done;
            } saved{&shared.filter, &done};
            web().webkit_user_content_filter_store_save(
                store, "engine-rules", rules, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* into = static_cast<Saved*>(data);
                    *into->filter = web().webkit_user_content_filter_store_save_finish(
                        reinterpret_cast<WebKitUserContentFilterStore*>(source), result, nullptr);
                    *into->done = true;
                },
                &saved);
            while (!done)
                g_main_context_iteration(nullptr, TRUE);
            g_bytes_unref(rules);
            g_object_unref(store);
            // The compiled rules are mapped in memory by now; the file can go.
            removeFolder(filterFolder);
        }
        ENGINE_FAIL_IF(!shared.filter, , "WebView: the content rules cannot be compiled; pages stay blank");
        shared.ok = true;
    });
    return shared;
}

} // namespace

// ---- [Engine view] ------------------------------------------------------------------------------
struct UIWebViewWrapper::Engine {
    // What the exported backend calls back with. The web view owns the backend and may outlive
    // this object (the library can hold the view while a load winds down), so the backend's
    // pictures reach the engine through this link, which the engine clears when it goes and
    // which goes with the backend.
    struct BackendLink {
        Engine* engine = nullptr;
        wpe_view_backend_exportable_fdo* exportable = nullptr;
    };

    UIWebViewWrapper* owner = nullptr;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    BackendLink* link = nullptr;
    WebKitWebView* webView = nullptr;
    std::vector<gulong> handlers;
    // The last picture the page sent, in RGBA rows from the top.
    std::vector<uint8_t> rgba;
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool pictureDirty = false;
    int pageWidth = 1;
    int pageHeight = 1;
    // A document given as text is on its way: its own navigation is allowed once.
    bool ownDocumentPending = false;
    // The current load failed: its end is no finish.
    bool loadFailed = false;
    // The address the current load started with (after its redirects).
    std::string startedURI;
    // Whether the current load has committed its document.
    bool committed = false;
    // A document whose size the server did not announce is fetched whole by the network side
    // first, where its bytes are counted as they arrive (the page would read them only at its
    // own pace), and is then shown from what was fetched.
    struct Fetch {
        WebKitDownload* download = nullptr;
        std::string uri;
        std::string mimeType;
        std::string folder;
        bool refused = false;
    };
    Fetch fetch;
    // The fetched document on its way into the page: its navigation was decided already.
    std::string fetchedPending;
    gulong downloadHandler = 0;
    // The failure last reported, so that the engine's own notice of it is not a second one.
    std::string reportedFailure;
    // Cancels the page's answers still on their way when the view goes.
    GCancellable* cancellable = g_cancellable_new();

    ~Engine()
    {
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
        dropFetch();
        if (downloadHandler)
            g_signal_handler_disconnect(sharedContext().context, downloadHandler);
        if (link)
            link->engine = nullptr;
        if (webView) {
            for (gulong handler : handlers)
                g_signal_handler_disconnect(webView, handler);
            web().webkit_web_view_stop_loading(webView);
            g_object_unref(webView); // the backend and the link go with the view
        } else if (exportable) {
            destroyBackend(link);
        }
    }

    static void destroyBackend(BackendLink* link)
    {
        web().wpe_view_backend_exportable_fdo_destroy(link->exportable);
        delete link;
    }

    static void onShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
    {
        auto* link = static_cast<BackendLink*>(data);
        if (!link->engine) {
            // The view has gone: the picture is only given back.
            web().wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(link->exportable,
                                                                                       buffer);
            return;
        }
        Engine* self = link->engine;
        wl_shm_buffer* shm = web().wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
        const uint32_t format = shm ? web().wl_shm_buffer_get_format(shm) : 0;
        if (shm && (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888)) {
            const bool opaque = format == WL_SHM_FORMAT_XRGB8888;
            web().wl_shm_buffer_begin_access(shm);
            const int width = web().wl_shm_buffer_get_width(shm);
            const int height = web().wl_shm_buffer_get_height(shm);
            const int stride = web().wl_shm_buffer_get_stride(shm);
            const auto* pixels = static_cast<const uint8_t*>(web().wl_shm_buffer_get_data(shm));
            if (width > 0 && height > 0 && width <= kMaxPageSide && height <= kMaxPageSide &&
                stride >= width * 4) {
                self->rgba.resize(size_t(width) * size_t(height) * 4);
                for (int y = 0; y < height; ++y) {
                    const uint8_t* from = pixels + size_t(y) * size_t(stride);
                    uint8_t* to = self->rgba.data() + size_t(y) * size_t(width) * 4;
                    // Little-endian ARGB words are B, G, R, A bytes.
                    for (int x = 0; x < width; ++x, from += 4, to += 4) {
                        to[0] = from[2];
                        to[1] = from[1];
                        to[2] = from[0];
                        to[3] = opaque ? 255 : from[3];
                    }
                }
                self->pictureWidth = width;
                self->pictureHeight = height;
                self->pictureDirty = true;
            }
            web().wl_shm_buffer_end_access(shm);
        }
        web().wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(self->exportable, buffer);
        web().wpe_view_backend_exportable_fdo_dispatch_frame_complete(self->exportable);
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = reinterpret_cast<WebKitResponsePolicyDecision*>(decision);
            WebKitURIResponse* answer = web().webkit_response_policy_decision_get_response(response);
            const char* uri = web().webkit_uri_response_get_uri(answer);
            // Nothing is downloaded: what the page cannot show is not taken.
            if (!web().webkit_response_policy_decision_is_mime_type_supported(response)) {
                web().webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            const std::string url = uri ? uri : "";
            if (!self->fetchedPending.empty() && url == self->fetchedPending) {
                web().webkit_policy_decision_use(decision);
                return TRUE;
            }
            const guint64 announced = web().webkit_uri_response_get_content_length(answer);
            if (announced > kMaxBodyBytes) {
                self->owner->refuse(url, "the body is larger than 16 MiB");
                web().webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            // The page's own document without a length: fetched whole first. (Frames inside a
            // page answer after the page committed; they are counted as they are read.)
            if (announced == 0 && !self->committed && url == self->startedURI) {
                const char* mime = web().webkit_uri_response_get_mime_type(answer);
                self->dropFetch();
                self->fetch.uri = url;
                self->fetch.mimeType = mime ? mime : "text/html";
                web().webkit_policy_decision_download(decision);
                return TRUE;
            }
            web().webkit_policy_decision_use(decision);
            return TRUE;
        }
        auto* navigation = reinterpret_cast<WebKitNavigationPolicyDecision*>(decision);
        WebKitNavigationAction* action =
            web().webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = web().webkit_navigation_action_get_request(action);
        const char* uri = web().webkit_uri_request_get_uri(request);
        const std::string url = uri ? uri : "";
        if (!self->fetchedPending.empty() && url == self->fetchedPending &&
            type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            web().webkit_policy_decision_use(decision);
            return TRUE;
        }
        bool own = false;
        const std::string scheme = asciiLower(urlSchemeOf(url));
        if (self->ownDocumentPending && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            (scheme == "file" || scheme == kResourceScheme)) {
            own = true;
            self->ownDocumentPending = false;
        }
        const bool allowed = self->owner->decide(url, own);
        // A page's new window would be a second view the game never sees.
        if (allowed && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            self->loadFailed = false;
            // A new navigation replaces a document still being fetched.
            self->dropFetch();
            self->fetchedPending.clear();
            web().webkit_policy_decision_use(decision);
        } else {
            web().webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        const char* current = web().webkit_web_view_get_uri(view);
        if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
            if (event == WEBKIT_LOAD_STARTED) {
                self->loadFailed = false;
                self->committed = false;
            }
            self->startedURI = current ? current : "";
        }
        if (event == WEBKIT_LOAD_COMMITTED) {
            self->committed = true;
            // The engine refuses some addresses (ports kept for other services) by showing a
            // blank page in their place: that load failed.
            if (current && std::strcmp(current, "about:blank") == 0 && self->startedURI != "about:blank" &&
                !self->startedURI.empty() && !self->loadFailed) {
                self->owner->refuse(self->startedURI, "the web engine does not connect to that port");
                self->failLoad(self->startedURI);
            }
        }
        if (event != WEBKIT_LOAD_FINISHED || self->loadFailed)
            return;
        if (!self->fetchedPending.empty() && current && self->fetchedPending == current)
            self->fetchedPending.clear();
        self->fitPage();
        if (self->owner->didFinishLoading) {
            const char* uri = web().webkit_web_view_get_uri(view);
            auto callback = self->owner->didFinishLoading;
            callback(uri ? uri : "");
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                 gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        const bool wasFailed = self->loadFailed;
        self->loadFailed = true;
        // The page's load hands over to the fetch of its document, or was reported already.
        if (error &&
            g_error_matches(error, web().webkit_policy_error_quark(),
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
            failingUri && !self->fetch.uri.empty() && self->fetch.uri == failingUri)
            return TRUE;
        if (wasFailed && failingUri && self->reportedFailure == failingUri)
            return TRUE;
        // Only a failure that names its URL is reported.
        if (failingUri && self->owner->didFailLoading) {
            auto callback = self->owner->didFailLoading;
            callback(failingUri);
        }
        return TRUE; // no error page
    }

    static gboolean onLoadFailedWithTlsErrors(WebKitWebView*, gchar* failingUri, GTlsCertificate*,
                                              GTlsCertificateFlags, gpointer)
    {
        engine::log("WebView: %s: the server's certificate is not trusted",
                    StringUtils::urlForLog(failingUri ? failingUri : "").c_str());
        return FALSE; // then load-failed reports it
    }

    static void onReceivedData(WebKitWebResource* resource, guint64 length, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        auto total = reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(resource), kBodySizeKey));
        if (total > kMaxBodyBytes)
            return; // refused already
        total += uintptr_t(length);
        g_object_set_data(G_OBJECT(resource), kBodySizeKey, reinterpret_cast<gpointer>(total));
        if (total > kMaxBodyBytes && self->webView) {
            const char* uri = web().webkit_web_resource_get_uri(resource);
            self->owner->refuse(uri ? uri : "", "the body is larger than 16 MiB");
            // The load fails now, whatever the page still holds; it is dropped.
            const char* page = web().webkit_web_view_get_uri(self->webView);
            const std::string failed = page ? page : "";
            web().webkit_web_view_stop_loading(self->webView);
            web().webkit_web_view_run_javascript(self->webView,
                                                 "window.stop(); document.documentElement.remove();", nullptr,
                                                 nullptr, nullptr);
            if (!self->loadFailed)
                self->failLoad(failed);
        }
    }

    // The current load ends as a failure of `uri`, reported once; its end is no finish.
    void failLoad(const std::string& uri)
    {
        loadFailed = true;
        reportedFailure = uri;
        if (!uri.empty() && owner->didFailLoading) {
            auto callback = owner->didFailLoading;
            callback(uri);
        }
    }

    // ---- [fetching a document whose size was not announced] -------------------------------------
    static void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        if (web().webkit_download_get_web_view(download) != self->webView || self->fetch.uri.empty() ||
            self->fetch.download)
            return;
        self->fetch.download = static_cast<WebKitDownload*>(g_object_ref(download));
        web().webkit_download_set_allow_overwrite(download, TRUE);
        g_signal_connect(download, "decide-destination", G_CALLBACK(onFetchDestination), self);
        g_signal_connect(download, "received-data", G_CALLBACK(onFetchData), self);
        g_signal_connect(download, "failed", G_CALLBACK(onFetchFailed), self);
        g_signal_connect(download, "finished", G_CALLBACK(onFetchFinished), self);
    }

    static gboolean onFetchDestination(WebKitDownload* download, gchar*, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        gchar* folder = g_dir_make_tmp("engine-webview-XXXXXX", nullptr);
        if (!folder) {
            web().webkit_download_cancel(download);
            return TRUE;
        }
        self->fetch.folder = folder;
        g_free(folder);
        gchar* file = g_build_filename(self->fetch.folder.c_str(), "document", nullptr);
        gchar* destination = g_filename_to_uri(file, nullptr, nullptr);
        web().webkit_download_set_destination(download, destination);
        g_free(destination);
        g_free(file);
        return TRUE;
    }

    static void onFetchData(WebKitDownload* download, guint64, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        if (self->fetch.refused || web().webkit_download_get_received_data_length(download) <= kMaxBodyBytes)
            return;
        self->fetch.refused = true;
        const std::string uri = self->fetch.uri;
        self->owner->refuse(uri, "the body is larger than 16 MiB");
        self->dropFetch();
        self->failLoad(uri);
    }

    static void onFetchFailed(WebKitDownload* download, GError*, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        if (download != self->fetch.download)
            return;
        const std::string uri = self->fetch.uri;
        self->dropFetch();
        self->failLoad(uri);
    }

    static void onFetchFinished(WebKitDownload* download, gpointer data)
    {
        auto* self = static_cast<Engine*>(data);
        if (download != self->fetch.download)
            return; // failed, refused or replaced
        const std::string uri = self->fetch.uri;
        const std::string mime = self->fetch.mimeType;
        gchar* file = g_build_filename(self->fetch.folder.c_str(), "document", nullptr);
        gchar* contents = nullptr;
        gsize length = 0;
        const bool read = g_file_get_contents(file, &contents, &length, nullptr) && length <= kMaxBodyBytes;
        g_free(file);
        self->dropFetch();
        if (!read) {
            g_free(contents);
            self->failLoad(uri);
            return;
        }
        GBytes* bytes = g_bytes_new_take(contents, length);
        self->fetchedPending = uri;
        web().webkit_web_view_load_bytes(self->webView, bytes, mime.c_str(), nullptr, uri.c_str());
        g_bytes_unref(bytes);
    }

    // Forgets the fetch under way (cancelling it) and its file.
    void dropFetch()
    {
        if (fetch.download) {
            WebKitDownload* download = fetch.download;
            fetch.download = nullptr;
            g_signal_handlers_disconnect_by_data(download, this);
            web().webkit_download_cancel(download);
            g_object_unref(download);
        }
        removeFolder(fetch.folder);
        fetch = Fetch();
    }

    static void onResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                  gpointer data)
    {
        g_signal_connect(resource, "received-data", G_CALLBACK(onReceivedData), data);
    }

    static gboolean onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return FALSE; }

    // Scales to fit: the page's zoom makes its whole width fit the view (never larger than 1).
    void fitPage()
    {
        if (!webView)
            return;
        if (!owner->_scalesPageToFit) {
            web().webkit_web_view_set_zoom_level(webView, 1.0);
            return;
        }
        web().webkit_web_view_run_javascript(webView, "document.documentElement.scrollWidth", cancellable,
                                             onPageWidth, this);
    }

    static void onPageWidth(GObject* source, GAsyncResult* result, gpointer data)
    {
        WebKitJavascriptResult* answer = web().webkit_web_view_run_javascript_finish(
            reinterpret_cast<WebKitWebView*>(source), result, nullptr);
        if (!answer)
            return; // cancelled (the view may be gone) or failed
        auto* self = static_cast<Engine*>(data);
        JSCValue* value = web().webkit_javascript_result_get_js_value(answer);
        const double width = web().jsc_value_is_number(value) ? web().jsc_value_to_double(value) : 0.0;
        web().webkit_javascript_result_unref(answer);
        if (width > 0.0 && self->owner->_scalesPageToFit)
            web().webkit_web_view_set_zoom_level(self->webView,
                                                 std::clamp(double(self->pageWidth) / width, 0.1, 1.0));
    }

    bool create()
    {
        SharedContext& shared = sharedContext();
        if (!shared.ok)
            return false;
        static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, onShmBuffer, nullptr,
                                                                      nullptr};
        link = new BackendLink{this, nullptr};
        exportable = web().wpe_view_backend_exportable_fdo_create(&client, link, uint32_t(pageWidth),
                                                                  uint32_t(pageHeight));
        if (!exportable) {
            delete link;
            link = nullptr;
            return false;
        }
        link->exportable = exportable;
        wpe_view_backend* backend = web().wpe_view_backend_exportable_fdo_get_view_backend(exportable);
        WebKitWebViewBackend* viewBackend = web().webkit_web_view_backend_new(
            backend, [](gpointer data) { destroyBackend(static_cast<BackendLink*>(data)); }, link);
        WebKitUserContentManager* content = web().webkit_user_content_manager_new();
        web().webkit_user_content_manager_add_filter(content, shared.filter);
        WebKitSettings* settings = web().webkit_settings_new_with_settings(
            "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
            "javascript-can-open-windows-automatically", FALSE, "enable-write-console-messages-to-stdout",
            FALSE, nullptr);
        webView = static_cast<WebKitWebView*>(
            g_object_new(web().webkit_web_view_get_type(), "backend", viewBackend, "web-context",
                         shared.context, "user-content-manager", content, "settings", settings, nullptr));
        g_object_unref(content);
        g_object_unref(settings);
        handlers.push_back(g_signal_connect(webView, "decide-policy", G_CALLBACK(onDecidePolicy), this));
        handlers.push_back(g_signal_connect(webView, "load-changed", G_CALLBACK(onLoadChanged), this));
        handlers.push_back(g_signal_connect(webView, "load-failed", G_CALLBACK(onLoadFailed), this));
        handlers.push_back(g_signal_connect(webView, "load-failed-with-tls-errors",
                                            G_CALLBACK(onLoadFailedWithTlsErrors), this));
        handlers.push_back(
            g_signal_connect(webView, "resource-load-started", G_CALLBACK(onResourceStarted), this));
        handlers.push_back(g_signal_connect(webView, "create", G_CALLBACK(onCreate), this));
        downloadHandler =
            g_signal_connect(shared.context, "download-started", G_CALLBACK(onDownloadStarted), this);
        setShown(true);
        return true;
    }

    void setShown(bool shown)
    {
        wpe_view_backend* backend = web().wpe_view_backend_exportable_fdo_get_view_backend(exportable);
        const uint32_t states = wpe_view_activity_state_visible | wpe_view_activity_state_in_window;
        if (shown)
            web().wpe_view_backend_add_activity_state(backend, states);
        else
            web().wpe_view_backend_remove_activity_state(backend, states);
    }

    void resize(int width, int height)
    {
        pageWidth = width;
        pageHeight = height;
        if (exportable)
            web().wpe_view_backend_dispatch_set_size(
                web().wpe_view_backend_exportable_fdo_get_view_backend(exportable), uint32_t(width),
                uint32_t(height));
    }
};

// ---- [Keyboard] ---------------------------------------------------------------------------------
// The page as a receiver of the platform keyboard: it holds it from a touch on the page until
// another receiver takes it or the view is hidden or goes.
struct UIWebViewWrapper::Keyboard : IMEDelegate {
    explicit Keyboard(UIWebViewWrapper* wrapper) : owner(wrapper) {}
    bool canAttachWithIME() override { return owner->_engine->webView && owner->_visible; }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override { attached = true; }
    void didDetachWithIME() override { attached = false; }
    void insertText(const char* text, size_t length) override { owner->sendText(text, length); }
    void deleteBackward() override { owner->sendKey(WPE_KEY_BackSpace); }

    UIWebViewWrapper* owner;
    bool attached = false;
};

// ---- [Life] -------------------------------------------------------------------------------------
UIWebViewWrapper::UIWebViewWrapper()
    : _engine(std::make_unique<Engine>()), _keyboard(std::make_unique<Keyboard>(this))
{
    _engine->owner = this;
    if (Scheduler* scheduler = FrameServices::getScheduler())
        scheduler->schedulePerFrame([this](float) { frameTick(); }, this, 0, false);
}

UIWebViewWrapper::~UIWebViewWrapper()
{
    shouldStartLoading = nullptr;
    didFinishLoading = nullptr;
    didFailLoading = nullptr;
    onJsCallback = nullptr;
    if (Scheduler* scheduler = FrameServices::getScheduler())
        scheduler->unscheduleUpdate(this);
    releaseKeyboard();
    _keyboard.reset();
    _engine.reset();
    for (EventListener* listener : {static_cast<EventListener*>(_touchListener.get()),
                                    static_cast<EventListener*>(_keyListener.get())}) {
        if (!listener)
            continue;
        if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
            dispatcher->removeEventListener(listener);
    }
    if (_view)
        _view->removeFromParent();
}

std::unique_ptr<UIWebViewWrapper> UIWebViewWrapper::webViewWrapper()
{
    return std::make_unique<UIWebViewWrapper>();
}

bool UIWebViewWrapper::hasWebView() const
{
    return _engine->webView != nullptr;
}

bool UIWebViewWrapper::loadCommitted() const
{
    return _engine->committed;
}

void UIWebViewWrapper::setupWebView()
{
    if (!_engine->webView) {
        if (!_engine->create())
            return;
        _engine->setShown(_visible);
    }
    if (!_view) {
        _view = Sprite::create();
        _view->setAnchorPoint(Vec2::ZERO);
        _view->setBlendFunc(BlendFunc::forAlpha(true));
        _view->setVisible(false);
        if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher()) {
            _touchListener = EventListenerTouchOneByOne::create();
            _touchListener->setSwallowTouches(true);
            _touchListener->onTouchBegan = [this](Touch* touch, Event*) {
                return sendPointer(touch, true, true);
            };
            _touchListener->onTouchMoved = [this](Touch* touch, Event*) { sendPointer(touch, false, true); };
            _touchListener->onTouchEnded = [this](Touch* touch, Event*) { sendPointer(touch, true, false); };
            _touchListener->onTouchCancelled = [this](Touch* touch, Event*) {
                sendPointer(touch, true, false);
            };
            dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, _view);
            _keyListener = EventListenerKeyboard::create();
            _keyListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event*) {
                sendEngineKey(int32_t(key), true);
            };
            _keyListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
                sendEngineKey(int32_t(key), false);
            };
            dispatcher->addEventListenerWithSceneGraphPriority(_keyListener, _view);
        }
    }
    if (_superview && !_view->getParent())
        _superview->addProtectedChild(_view, kViewZOrder, kViewTag);
}

void UIWebViewWrapper::setVisible(bool visible)
{
    if (!_engine->webView)
        return;
    _visible = visible;
    _engine->setShown(visible);
    if (!visible)
        releaseKeyboard();
    if (_view)
        _view->setVisible(visible && _picturesShown > 0);
}

void UIWebViewWrapper::setFrameWithX(float x, float y, float width, float height)
{
    setupWebView();
    if (_frameSet && x == _x && y == _y && width == _width && height == _height)
        return;
    _frameSet = true;
    _x = x;
    _y = y;
    _width = width;
    _height = height;
    SceneHost* host = SceneHost::current();
    GLView* glView = host ? host->getOpenGLView() : nullptr;
    const float scale = glView ? glView->getContentScaleFactor() : 1.0f;
    auto pixels = [scale](float points) {
        const float value = std::round(points * scale);
        return value >= float(kMaxPageSide) ? kMaxPageSide : value < 1.0f ? 1 : int(value);
    };
    _engine->resize(pixels(width), pixels(height));
}

void UIWebViewWrapper::setJavascriptInterfaceScheme(const std::string& scheme)
{
    _jsScheme = scheme;
}

// ---- [Loading] ----------------------------------------------------------------------------------
std::string UIWebViewWrapper::fixedBaseURL(const std::string& baseURL)
{
    std::string base;
    if (!baseURL.empty() && baseURL[0] == '/') {
        base = baseURL;
    } else {
        // A relative default root lies in the bundle: the base names the folder on disk.
        FileUtils* files = FileUtils::getInstance();
        std::string resources = files->searchRootOnDisk(files->getDefaultResourceRootPath());
        while (resources.size() > 1 && resources.back() == '/')
            resources.pop_back();
        base = resources + "/" + baseURL;
    }
    for (size_t at = base.find(' '); at != std::string::npos; at = base.find(' '))
        base.replace(at, 1, "%20");
    if (base.empty() || base.back() != '/')
        base += "/";
    return base;
}

void UIWebViewWrapper::loadDocument(const std::string& html, const std::string& baseURL)
{
    setupWebView();
    if (!_engine->webView)
        return;
    // The base is a folder path (or, for a file, the file's). Under a resource folder it is named
    // through the resource folders' scheme, so that the page's own files load; elsewhere it names
    // that place on this machine, which the content rules keep the page from reading.
    std::string base = baseURL;
    if (!baseURL.empty() && baseURL[0] == '/') {
        std::string path = baseURL;
        for (size_t at = path.find("%20"); at != std::string::npos; at = path.find("%20", at + 1))
            path.replace(at, 3, " ");
        if (isUnderResourceRoot(path)) {
            gchar* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
            base = std::string(kResourceScheme) + "://" + escaped;
            g_free(escaped);
        } else {
            base = "file://" + baseURL;
        }
    }
    _engine->ownDocumentPending = true;
    web().webkit_web_view_load_html(_engine->webView, html.c_str(), base.c_str());
}

void UIWebViewWrapper::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    loadDocument(html, fixedBaseURL(baseURL));
}

void UIWebViewWrapper::loadUrl(const std::string& url)
{
    setupWebView();
    if (!_engine->webView)
        return;
    // The engine runs a javascript: URL in the current page without any navigation, so no
    // decision would ever see it.
    if (asciiLower(urlSchemeOf(url)) == "javascript") {
        refuse(url, "the scheme \"javascript\" is not allowed");
        if (didFailLoading) {
            auto callback = didFailLoading;
            callback(url);
        }
        return;
    }
    web().webkit_web_view_load_uri(_engine->webView, url.c_str());
}

void UIWebViewWrapper::loadFile(const std::string& fullPath)
{
    setupWebView();
    if (!_engine->webView)
        return;
    FileUtils* files = FileUtils::getInstance();
    if (!isUnderResourceRoot(fullPath)) {
        refuse(fullPath, "the file lies outside the resource folders");
        return;
    }
    const int size = files->getFileSize(fullPath);
    if (size < 0 || uint64_t(size) > kMaxBodyBytes) {
        refuse(fullPath, size < 0 ? "the file cannot be read" : "the file is larger than 16 MiB");
        return;
    }
    const std::string text = files->getStringFromFile(fullPath);
    loadDocument(text, fullPath);
}

void UIWebViewWrapper::stopLoading()
{
    if (!_engine->webView)
        return;
    // A document still being fetched is stopped as a load would be: it failed.
    if (_engine->fetch.download) {
        const std::string uri = _engine->fetch.uri;
        _engine->dropFetch();
        _engine->failLoad(uri);
    }
    // A load stopped before its end failed, even one whose page shows already (the engine would
    // call what it has a finished page).
    const bool loading = web().webkit_web_view_is_loading(_engine->webView) && !_engine->loadFailed;
    const std::string uri = currentURL();
    web().webkit_web_view_stop_loading(_engine->webView);
    if (loading)
        _engine->failLoad(uri);
}

void UIWebViewWrapper::reload()
{
    if (_engine->webView)
        web().webkit_web_view_reload(_engine->webView);
}

void UIWebViewWrapper::goBack()
{
    if (_engine->webView)
        web().webkit_web_view_go_back(_engine->webView);
}

void UIWebViewWrapper::goForward()
{
    if (_engine->webView)
        web().webkit_web_view_go_forward(_engine->webView);
}

bool UIWebViewWrapper::canGoBack() const
{
    return _engine->webView && web().webkit_web_view_can_go_back(_engine->webView);
}

bool UIWebViewWrapper::canGoForward() const
{
    return _engine->webView && web().webkit_web_view_can_go_forward(_engine->webView);
}

void UIWebViewWrapper::evaluateJS(const std::string& js)
{
    setupWebView();
    if (_engine->webView)
        web().webkit_web_view_run_javascript(_engine->webView, js.c_str(), nullptr, nullptr, nullptr);
}

void UIWebViewWrapper::setScalesPageToFit(bool scalesPageToFit)
{
    setupWebView();
    _scalesPageToFit = scalesPageToFit;
    _engine->fitPage();
}

std::string UIWebViewWrapper::currentURL() const
{
    const char* uri = _engine->webView ? web().webkit_web_view_get_uri(_engine->webView) : nullptr;
    return uri ? uri : "";
}

// ---- [Resource folders] -------------------------------------------------------------------------
namespace {

std::vector<std::string> resourceRoots()
{
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> roots = {files->searchRootOnDisk(files->getDefaultResourceRootPath())};
    for (const std::string& searchPath : files->getSearchPaths())
        roots.push_back(files->searchRootOnDisk(searchPath));
    for (std::string& root : roots) {
        if (root.empty() || root.back() != '/')
            root += '/';
    }
    return roots;
}

} // namespace

bool UIWebViewWrapper::isUnderResourceRoot(const std::string& fullPath)
{
    if (fullPath.empty() || fullPath[0] != '/' || fullPath.find('\0') != std::string::npos)
        return false;
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& root : resourceRoots()) {
        if (root.size() > 1 && files->isPathUnderRoot(root, fullPath))
            return true;
    }
    return false;
}

std::string UIWebViewWrapper::resolveResourcePath(const std::string& urlPath, std::string* whyRefused)
{
    auto refuse = [whyRefused](const char* why) {
        if (whyRefused)
            *whyRefused = why;
        return std::string();
    };
    bool decoded = false;
    const std::string path = percentDecoded(urlPath, decoded);
    if (!decoded)
        return refuse("the path is not well escaped");
    if (path.find('\0') != std::string::npos)
        return refuse("the path holds a NUL byte");
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& root : resourceRoots()) {
        if (root.size() <= 1 || path.compare(0, root.size(), root) != 0)
            continue;
        // Folded and checked as every name from data is: no climbing out, no link leading out.
        std::string why;
        const std::string full = files->resolveNameFromData(root, path.substr(root.size()), &why);
        if (full.empty())
            return refuse("the path leaves the resource folders");
        if (!g_file_test(full.c_str(), G_FILE_TEST_IS_REGULAR))
            return refuse("no such file");
        return full;
    }
    return refuse("the path lies outside the resource folders");
}

// ---- [Decisions] --------------------------------------------------------------------------------
bool UIWebViewWrapper::decide(const std::string& url, bool ownDocument)
{
    const std::string scheme = urlSchemeOf(url);
    if (!_jsScheme.empty() && scheme == _jsScheme) {
        if (onJsCallback) {
            auto callback = onJsCallback;
            callback(url);
        }
        return false;
    }
    if (shouldStartLoading) {
        auto callback = shouldStartLoading;
        if (!callback(url))
            return false;
    }
    const std::string kind = asciiLower(scheme);
    if (kind == "http" || kind == "https" || url == "about:blank")
        return true;
    if (ownDocument && (kind == "file" || kind == kResourceScheme))
        return true;
    // The game's own pages link to one another.
    if (kind == kResourceScheme && urlSchemeOf(currentURL()) == kResourceScheme)
        return true;
    refuse(url, "the scheme \"" + kind + "\" is not allowed");
    if (didFailLoading) {
        auto callback = didFailLoading;
        callback(url);
    }
    return false;
}

void UIWebViewWrapper::refuse(const std::string& url, const std::string& why)
{
    engine::log("WebView: %s: %s", StringUtils::urlForLog(url).c_str(), why.c_str());
}

// ---- [Input] ------------------------------------------------------------------------------------
bool UIWebViewWrapper::sendPointer(Touch* touch, bool button, bool pressed)
{
    if (!_engine->webView || !_view || !_view->isVisible() || _picturesShown == 0)
        return false;
    // The sprite's own space is the page's pixels, y up.
    const Vec2 at = _view->convertToNodeSpace(touch->getLocation());
    const Size& size = _view->getContentSize();
    const bool inside = at.x >= 0.0f && at.y >= 0.0f && at.x < size.width && at.y < size.height;
    if (button && pressed && !inside)
        return false;
    if (button && pressed)
        takeKeyboard();
    wpe_input_pointer_event event = {};
    event.type = button ? wpe_input_pointer_event_type_button : wpe_input_pointer_event_type_motion;
    event.time = uint32_t(g_get_monotonic_time() / 1000);
    // Nearest pixel: a point converted back and forth through the scene's matrices is off by a
    // rounding error.
    event.x = int(std::lround(std::clamp(at.x, 0.0f, size.width - 1.0f)));
    event.y = int(std::lround(std::clamp(size.height - at.y, 0.0f, size.height - 1.0f)));
    event.button = 1;
    event.state = pressed ? 1 : 0;
    event.modifiers = pressed ? wpe_input_pointer_modifier_button1 : 0;
    web().wpe_view_backend_dispatch_pointer_event(
        web().wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable), &event);
    return true;
}

void UIWebViewWrapper::takeKeyboard()
{
    if (_keyboard->attached || !_keyboard->attachWithIME())
        return;
    SceneHost* host = SceneHost::current();
    if (GLView* glView = host ? host->getOpenGLView() : nullptr)
        glView->setIMEKeyboardState(true);
}

void UIWebViewWrapper::releaseKeyboard()
{
    if (!_keyboard || !_keyboard->attached || !_keyboard->detachWithIME())
        return;
    SceneHost* host = SceneHost::current();
    if (GLView* glView = host ? host->getOpenGLView() : nullptr)
        glView->setIMEKeyboardState(false);
}

void UIWebViewWrapper::sendText(const char* text, size_t length)
{
    if (!_engine->webView)
        return;
    const char* end = text + length;
    for (const char* at = text; at < end; at = g_utf8_next_char(at)) {
        const gunichar character = g_utf8_get_char_validated(at, end - at);
        if (character == gunichar(-1) || character == gunichar(-2))
            return; // not UTF-8 from here on
        if (character == '\n' || character == '\r')
            sendKey(WPE_KEY_Return);
        else if (character == '\t')
            sendKey(WPE_KEY_Tab);
        else if (character >= 0x20)
            sendKey(web().wpe_unicode_to_key_code(character));
    }
}

void UIWebViewWrapper::sendKey(uint32_t keySymbol)
{
    if (!_engine->webView || !keySymbol)
        return;
    wpe_view_backend* backend = web().wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable);
    wpe_input_keyboard_event event = {};
    event.time = uint32_t(g_get_monotonic_time() / 1000);
    event.key_code = keySymbol;
    for (const bool pressed : {true, false}) {
        event.pressed = pressed;
        web().wpe_view_backend_dispatch_keyboard_event(backend, &event);
    }
}

void UIWebViewWrapper::sendEngineKey(int32_t keyCode, bool pressed)
{
    if (!_engine->webView || !_keyboard->attached)
        return;
    const PageKey* key =
        std::find_if(std::begin(kPageKeys), std::end(kPageKeys),
                     [&](const PageKey& candidate) { return candidate.engineCode == keyCode; });
    if (key == std::end(kPageKeys))
        return;
    // The engine's key events carry no modifier state.
    wpe_input_keyboard_event event = {};
    event.time = uint32_t(g_get_monotonic_time() / 1000);
    event.key_code = key->keySymbol;
    event.hardware_key_code = key->hardwareCode;
    event.pressed = pressed;
    web().wpe_view_backend_dispatch_keyboard_event(
        web().wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable), &event);
}

// ---- [Frames] -----------------------------------------------------------------------------------
void UIWebViewWrapper::pump()
{
    const gint64 until = g_get_monotonic_time() + kPumpBudgetMicros;
    while (g_main_context_iteration(nullptr, FALSE) && g_get_monotonic_time() < until) {
    }
}

void UIWebViewWrapper::frameTick()
{
    if (!_engine->webView)
        return;
    pump();
    if (_engine && _engine->pictureDirty)
        showPicture();
}

void UIWebViewWrapper::showPicture()
{
    Engine& engine = *_engine;
    engine.pictureDirty = false;
    if (!_view)
        return;
    const int width = engine.pictureWidth;
    const int height = engine.pictureHeight;
    Texture2D* texture = _view->getTexture();
    const bool sameSize = texture && _picturesShown > 0 && texture->getPixelsWide() == width &&
                          texture->getPixelsHigh() == height;
    if (sameSize) {
        texture->updateWithData(engine.rgba.data(), 0, 0, width, height);
    } else {
        auto fresh = RefPtr<Texture2D>::adopt(new Texture2D());
        if (!fresh->initWithData(engine.rgba.data(), ssize_t(engine.rgba.size()),
                                 Texture2D::PixelFormat::RGBA8888, width, height,
                                 Size(float(width), float(height))))
            return;
        _view->setTexture(fresh);
        _view->setTextureRect(Rect(0.0f, 0.0f, float(width), float(height)));
        _view->setBlendFunc(BlendFunc::forAlpha(true));
    }
    ++_picturesShown;
    // The picture covers the owner's rectangle, whatever the page's pixel size.
    if (_superview) {
        const Size& size = _superview->getContentSize();
        _view->setScaleX(width > 0 ? size.width / float(width) : 1.0f);
        _view->setScaleY(height > 0 ? size.height / float(height) : 1.0f);
    }
    _view->setVisible(_visible);
}

} // namespace engine::experimental::ui
