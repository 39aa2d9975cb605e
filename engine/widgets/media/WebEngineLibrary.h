// The web engine's libraries (WPE WebKit with libwpe, and its shared-memory backend with the
// Wayland server library it exports pictures through), opened on first use
// (platform/linux/LazyLibrary.h) rather than linked: they are some forty of the program's shared
// objects and more than a quarter of a million relocations, and only a web view needs them. The
// web view's platform object (UIWebViewWrapper) reaches them through this table. GLib, GObject
// and GIO, which the program loads anyway, are linked as usual.
#pragma once

// The engine's headers declare the web process's extension API too; only the UI side is used.
#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <string>

#include "platform/linux/LazyLibrary.h"

// This one list is expanded twice: in WebEngineFunctions below with ENGINE_LAZY_POINTER, and in
// webEngineFunctions() with ENGINE_LAZY_SYMBOL to fill the array given to load(), so the table and
// the lookup can't drift apart. To add a function, add one X line; each line but the last must end
// in a backslash, or the list stops there. No separators stand between the entries, so the macro
// passed as X has to bring its own comma or semicolon. Some entries are called through header
// macros: WEBKIT_TYPE_WEB_VIEW stands for webkit_web_view_get_type(), and WEBKIT_POLICY_ERROR for
// webkit_policy_error_quark().
#define ENGINE_WEB_ENGINE_FUNCTIONS(X)                                                                       \
    X(jsc_value_is_number)                                                                                   \
    X(jsc_value_to_double)                                                                                   \
    X(webkit_download_cancel)                                                                                \
    X(webkit_download_get_received_data_length)                                                              \
    X(webkit_download_get_web_view)                                                                          \
    X(webkit_download_set_allow_overwrite)                                                                   \
    X(webkit_download_set_destination)                                                                       \
    X(webkit_javascript_result_get_js_value)                                                                 \
    X(webkit_javascript_result_unref)                                                                        \
    X(webkit_navigation_action_get_request)                                                                  \
    X(webkit_navigation_policy_decision_get_navigation_action)                                               \
    X(webkit_policy_decision_download)                                                                       \
    X(webkit_policy_decision_ignore)                                                                         \
    X(webkit_policy_decision_use)                                                                            \
    X(webkit_policy_error_quark)                                                                             \
    X(webkit_response_policy_decision_get_response)                                                          \
    X(webkit_response_policy_decision_is_mime_type_supported)                                                \
    X(webkit_security_manager_register_uri_scheme_as_display_isolated)                                       \
    X(webkit_settings_new_with_settings)                                                                     \
    X(webkit_uri_request_get_uri)                                                                            \
    X(webkit_uri_response_get_content_length)                                                                \
    X(webkit_uri_response_get_mime_type)                                                                     \
    X(webkit_uri_response_get_uri)                                                                           \
    X(webkit_uri_scheme_request_finish)                                                                      \
    X(webkit_uri_scheme_request_finish_error)                                                                \
    X(webkit_uri_scheme_request_get_path)                                                                    \
    X(webkit_uri_scheme_request_get_uri)                                                                     \
    X(webkit_uri_scheme_request_get_web_view)                                                                \
    X(webkit_user_content_filter_store_new)                                                                  \
    X(webkit_user_content_filter_store_save)                                                                 \
    X(webkit_user_content_filter_store_save_finish)                                                          \
    X(webkit_user_content_manager_add_filter)                                                                \
    X(webkit_user_content_manager_new)                                                                       \
    X(webkit_web_context_get_security_manager)                                                               \
    X(webkit_web_context_get_website_data_manager)                                                           \
    X(webkit_web_context_new_ephemeral)                                                                      \
    X(webkit_web_context_register_uri_scheme)                                                                \
    X(webkit_web_context_set_cache_model)                                                                    \
    X(webkit_web_resource_get_uri)                                                                           \
    X(webkit_web_view_backend_new)                                                                           \
    X(webkit_web_view_can_go_back)                                                                           \
    X(webkit_web_view_can_go_forward)                                                                        \
    X(webkit_web_view_get_type)                                                                              \
    X(webkit_web_view_get_uri)                                                                               \
    X(webkit_web_view_go_back)                                                                               \
    X(webkit_web_view_go_forward)                                                                            \
    X(webkit_web_view_is_loading)                                                                            \
    X(webkit_web_view_load_bytes)                                                                            \
    X(webkit_web_view_load_html)                                                                             \
    X(webkit_web_view_load_uri)                                                                              \
    X(webkit_web_view_reload)                                                                                \
    X(webkit_web_view_run_javascript)                                                                        \
    X(webkit_web_view_run_javascript_finish)                                                                 \
    X(webkit_web_view_set_zoom_level)                                                                        \
    X(webkit_web_view_stop_loading)                                                                          \
    X(webkit_website_data_manager_set_tls_errors_policy)                                                     \
    X(wl_shm_buffer_begin_access)                                                                            \
    X(wl_shm_buffer_end_access)                                                                              \
    X(wl_shm_buffer_get_data)                                                                                \
    X(wl_shm_buffer_get_format)                                                                              \
    X(wl_shm_buffer_get_height)                                                                              \
    X(wl_shm_buffer_get_stride)                                                                              \
    X(wl_shm_buffer_get_width)                                                                               \
    X(wpe_fdo_initialize_shm)                                                                                \
    X(wpe_fdo_shm_exported_buffer_get_shm_buffer)                                                            \
    X(wpe_loader_init)                                                                                       \
    X(wpe_unicode_to_key_code)                                                                               \
    X(wpe_view_backend_add_activity_state)                                                                   \
    X(wpe_view_backend_dispatch_keyboard_event)                                                              \
    X(wpe_view_backend_dispatch_pointer_event)                                                               \
    X(wpe_view_backend_dispatch_set_size)                                                                    \
    X(wpe_view_backend_exportable_fdo_create)                                                                \
    X(wpe_view_backend_exportable_fdo_destroy)                                                               \
    X(wpe_view_backend_exportable_fdo_dispatch_frame_complete)                                               \
    X(wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer)                                  \
    X(wpe_view_backend_exportable_fdo_get_view_backend)                                                      \
    X(wpe_view_backend_remove_activity_state)

namespace engine::experimental::ui {

// The one instance handed out is a static inside webEngineFunctions(), and callers get it as a
// pointer to const, so they share it and can't change an entry. Take the table from that function
// rather than declaring another, because only the static one is tied to the symbols that load()
// looks up. Test the pointer before using any member: success is all or nothing, so a single name
// that can't be found costs the whole table, even where the caller needs only the others. A call
// to one of these functions by its plain name, bypassing the table, would make the program need
// the library at link time, which the table exists to avoid.
struct WebEngineFunctions {
    // Each X entry yields its member here, in list order; for example, X(wpe_loader_init) goes
    // through ENGINE_LAZY_POINTER once in this struct and through ENGINE_LAZY_SYMBOL once in the
    // symbol array. There is no semicolon after the list because the macro supplies what ends each
    // member. Don't add a member by hand beside the expansion: it would have no entry in the
    // symbol array, so load() could succeed while that member was never looked up.
    ENGINE_WEB_ENGINE_FUNCTIONS(ENGINE_LAZY_POINTER)
};

// The table, the libraries opened by the first call (from the main thread, where every web view
// lives); null when one cannot be opened or lacks a function, webEngineFailure() then naming it.
const WebEngineFunctions* webEngineFunctions();
// Reads the failure kept by the same LazyLibrary object that webEngineFunctions() loads through, a
// static created by whichever of the two is called first. This call opens nothing itself, so the
// order matters: call webEngineFunctions(), and ask here only once it has returned null. Asked
// before that, the text says nothing about whether the libraries can be opened. The result is a
// reference, not a string of the caller's own, so copy it if it has to be kept or changed.
const std::string& webEngineFailure();

} // namespace engine::experimental::ui
