/*
 * Runs the one-window GTK host. run_window_app builds an App, registers the command services with
 * its Dispatcher and sets up the app and media URI schemes, then runs a GtkApplication whose
 * activate handler creates the window and its WebKit view. Page scripts reach the host through a
 * script message handler in an isolated world, and every message must carry the random bridge
 * token. The main frame is kept on the app's origin twice: by compiled content rules loaded before
 * the entry page, and by the policy and load-changed handlers. Closing asks the page, unloads it
 * to about:blank, then destroys the window.
 */
#include "platform.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "bridge_message.h"
#include "credentials.h"
#include "dispatcher.h"
#include "fatal.h"
#include "gtk/bridge_script.h"
#include "gtk/downloads.h"
#include "gtk/glib_main_thread.h"
#include "gtk/gtk_scheduler.h"
#include "gtk/media_scheme.h"
#include "gtk/scheme_response.h"
#include "gtk/secret_store.h"
#include "host_commands.h"
#include "navigation_policy.h"
#include "paths.h"
#include "process_service.h"
#include "store_service.h"
#include "updater_service.h"
#include "utf8.h"

namespace veltrane::gtk {
namespace {

using platform::LaunchOptions;

// Name of the script message handler; it must match the detail of the
// "script-message-with-reply-received::veltrane" signal connected in create_web_view, and the
// relay script is built with it.
constexpr const char* kHandlerName = "veltrane";
constexpr const char* kBridgeWorld = "veltrane-bridge";  // the isolated world of the bridge's relay

// Lets unique_ptr hold strings that GLib allocates, such as g_uuid_string_random's, and release
// them with g_free.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

// Gives commands the window's label and its GtkWindow; the handle is null until on_activate sets
// it and again after the window's destroy signal, and native_handle then returns an error message
// instead.
class GtkNativeWindow final : public NativeWindow {
 public:
  GtkNativeWindow(std::string label, GtkWindow* window) : label_(std::move(label)), window_(window) {}
  std::string label() const override { return label_; }
  std::variant<NativeHandle, std::string> native_handle() const override {
    if (window_ == nullptr) return std::string("the window has no native handle");
    return NativeHandle{NativeHandle::Kind::GtkWindow, window_};
  }
  void reset(GtkWindow* window) { window_ = window; }

 private:
  std::string label_;
  GtkWindow* window_;
};

// Everything the running application owns; lives for the whole main loop.
struct App {
  // References: the caller's config and resources must outlive run_window_app, which keeps App on
  // its stack for the whole main loop.
  const AppConfig& config;
  const ResourceTable& resources;
  LaunchOptions options;
  // Given to StoreService; its destructor removes any timeouts still pending when App goes.
  GtkScheduler scheduler;
  Dispatcher dispatcher;
  std::unique_ptr<StoreService> stores;
  std::unique_ptr<ProcessService> process;
  SecretServiceStore credentials;
  GlibMainThread main_thread;
  std::unique_ptr<media_proxy::Proxy> media;
  std::unique_ptr<MediaListener> media_listener;
  std::unique_ptr<UpdaterService> updates;
  GtkApplication* gtk_app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // Starts with a null handle, which on_activate fills in and the window's destroy signal clears.
  GtkNativeWindow native_window;
  // Secret that every bridge message must carry; random_token fills it, and development builds may
  // replace it from VELTRANE_BRIDGE_TOKEN.
  std::string bridge_token;
  // Set by ProcessService's exit callback and returned by run_window_app once the main loop ends.
  int exit_code = 0;
  // Makes the load report print for the first finished load only.
  bool reported_load = false;
  // Only times within the last minute are kept, so the size is the count of recent crashes.
  std::vector<gint64> crashes;  // monotonic times of the web process's recent crashes
  std::string page_script;      // development builds: a test's script for each app page
  bool closing = false;         // the page agreed to close and is being unloaded

  // The dispatcher is bound to the window's label and the app's origin; services and GTK objects
  // are filled in later by run_window_app and on_activate.
  App(const AppConfig& c, const ResourceTable& r, LaunchOptions o)
      : config(c),
        resources(r),
        options(o),
        dispatcher(c.window.label, c.app_origin()),
        native_window(c.window.label, nullptr) {}
};

// Joins two random UUID strings of 36 characters each, giving a 72-character token of hex digits
// and hyphens, the same characters allowed for VELTRANE_BRIDGE_TOKEN.
std::string random_token() {
  GCharPtr uuid(g_uuid_string_random());
  GCharPtr uuid2(g_uuid_string_random());
  return std::string(uuid.get()) + std::string(uuid2.get());
}

// --- the app's own scheme: the built-in UI -------------------------------------------

void serve_app_resource(WebKitURISchemeRequest* request, gpointer user_data) {
  // Handler of the app's own URI scheme; user_data is the App registered in run_window_app.
  auto* app = static_cast<App*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<ServedResource> served;
  try {
    // A request without a path is served as "/"; a lookup that throws fails the request with
    // G_IO_ERROR_FAILED and its message instead of letting the exception reach WebKit.
    served = app->resources.serve(path != nullptr ? path : "/");
  } catch (const std::exception& e) {
    fail_scheme_request(request, G_IO_ERROR_FAILED, e.what());
    return;
  }
  // A missing resource fails the request with G_IO_ERROR_NOT_FOUND rather than answering with an
  // HTTP 404.
  if (!served) return fail_scheme_request(request, G_IO_ERROR_NOT_FOUND, "no such resource");
  // The length is read before the body is moved into the response.
  const std::string length = std::to_string(served->body.size());
  finish_scheme_request(request, 200, {{"Content-Type", served->content_type}, {"Content-Length", length}},
                        std::move(served->body));
}

// --- the command bridge --------------------------------------------------------------

void reply_with(WebKitScriptMessageReply* reply, JSCContext* context, const CommandOutcome& outcome) {
  // A failed outcome goes back to the page as a JavaScript error carrying its message, made valid
  // UTF-8 first.
  if (!outcome.ok) {
    webkit_script_message_reply_return_error_message(reply, valid_utf8(outcome.error).c_str());
    return;
  }
  // reply_json yields the JSON text at index 0 or a refusal message at index 1; a refusal is also
  // returned as an error.
  auto json = reply_json(outcome);
  if (auto* refusal = std::get_if<1>(&json)) {
    webkit_script_message_reply_return_error_message(reply, refusal->c_str());
    return;
  }
  // The JSON is parsed into a value in the calling page's JS context; our reference is released
  // once the reply has been given it.
  JSCValue* value = jsc_value_new_from_json(context, std::get<0>(json).c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// Handles each message that the relay posts from the isolated world. Every path returns TRUE,
// which tells WebKit that this handler owns the reply; it is answered at once with an error or
// later by the dispatcher.
gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  JSCContext* context = jsc_value_get_context(message);
  // Only a string is accepted; read_bridge_message checks its text against the token and the app's
  // origin.
  if (!jsc_value_is_string(message)) {
    webkit_script_message_reply_return_error_message(reply, "malformed command message");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(message));
  auto read = read_bridge_message(text.get(), app->bridge_token, app->config.app_origin());
  if (auto* refusal = std::get_if<std::string>(&read)) {
    webkit_script_message_reply_return_error_message(reply, valid_utf8(*refusal).c_str());
    return TRUE;
  }
  auto& call = std::get<BridgeCall>(read);
  // The caller is described by the window label, the view's current URL (empty when there is none)
  // and the native window.
  CallContext caller;
  caller.window_label = app->config.window.label;
  const char* uri = app->view != nullptr ? webkit_web_view_get_uri(app->view) : nullptr;
  caller.page_url = uri != nullptr ? uri : "";
  caller.window = &app->native_window;

  // The reply and the JS context are kept alive across the asynchronous dispatch; only the
  // completion lambda answers and releases both references.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  app->dispatcher.dispatch(caller, call.command, call.args, [reply, context](CommandOutcome outcome) {
    reply_with(reply, context, outcome);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  return TRUE;
}

// --- navigation ----------------------------------------------------------------------

void open_externally(const char* uri) {
  // Hands the URI to the desktop's default handler; a failure is only logged, because the
  // navigation is ignored either way.
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    std::fprintf(stderr, "veltrane: cannot open %s in the browser: %s\n", uri, error->message);
    g_error_free(error);
  }
}

// Any new-window request is NewWindow whatever started it; link clicks and form submissions
// (including resubmissions) keep their kind, and reloads, back/forward and the rest become Other.
NavigationKind kind_of(WebKitNavigationAction* action, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return NavigationKind::NewWindow;
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationKind::LinkClick;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationKind::FormSubmit;
    default:
      return NavigationKind::Other;
  }
}

// An answer marked as an attachment is saved as a download instead of being shown.
gboolean decide_response(WebKitResponsePolicyDecision* decision) {
  // Only a Content-Disposition that begins with "attachment", compared case-insensitively over its
  // first ten characters (so "Attachment; filename=a.pdf" matches), becomes a download; FALSE
  // leaves every other response to WebKit's default handling.
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (disposition == nullptr || g_ascii_strncasecmp(disposition, "attachment", 10) != 0) return FALSE;
  webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

// Responses go to decide_response, navigation and new-window actions are judged by
// decide_navigation on the request URI, and every other decision type gets WebKit's default.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request without a URI is judged as the empty string.
  switch (decide_navigation(app->config, uri != nullptr ? uri : "", kind_of(action, type))) {
    case NavigationDecision::Allow:
      // An allowed popup is dropped rather than loaded anywhere; an ordinary allowed navigation
      // goes ahead in the view.
      if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);  // one window only
        return TRUE;
      }
      webkit_policy_decision_use(decision);
      return TRUE;
    case NavigationDecision::AllowInFrame:
      // Frames may show foreign content (an embedded player); the main frame is held on the
      // app's origin by on_load_changed.
      if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) break;
      webkit_policy_decision_use(decision);
      return TRUE;
    case NavigationDecision::Download:
      // WebKit fetches the target as a download of the view's network session instead of showing
      // it.
      webkit_policy_decision_download(decision);
      return TRUE;
    case NavigationDecision::OpenExternally:
      // The view stays where it was while the URI opens outside the app.
      open_externally(uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case NavigationDecision::Block:
      // Blocked targets, and AllowInFrame for a new window, fall through to be ignored.
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The main frame never loads a foreign document: the content rules refuse it before any request
// is sent. Should one still begin, it is stopped, and one that shows is replaced by the app.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer user_data) {
  // Runs for every load event; the checks use the view's current URI, and an empty URI or
  // about:blank never counts as foreign.
  auto* app = static_cast<App*>(user_data);
  const char* uri = webkit_web_view_get_uri(view);
  std::string current = uri != nullptr ? uri : "";
  const bool foreign = !current.empty() && current != "about:blank" && !is_app_page(app->config, current);
  // A foreign load that has only started is stopped before anything shows.
  if (foreign && event == WEBKIT_LOAD_STARTED) {
    webkit_web_view_stop_loading(view);
    return;
  }
  // One that has already committed is replaced: if the view reports an outside https URL on
  // commit, entry_url is loaded over it.
  if (foreign && event == WEBKIT_LOAD_COMMITTED) {
    webkit_web_view_load_uri(view, app->config.entry_url().c_str());
    return;
  }
  // While closing, a finished load is the about:blank that unloaded the page, so its unload
  // handlers have run and the window can go.
  if (event == WEBKIT_LOAD_FINISHED && app->closing) {
    if (app->window != nullptr) gtk_window_destroy(app->window);
    return;
  }
  if (event == WEBKIT_LOAD_FINISHED && !app->page_script.empty() && is_app_page(app->config, current)) {
    // Development builds only: a test's script, run in each app page that loads (WebDriver
    // refuses downloads and loses a page whose web process crashed).
    webkit_web_view_evaluate_javascript(view, app->page_script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  }
  // Flushed at once, so a process reading stdout sees the line without waiting for exit.
  if (event == WEBKIT_LOAD_FINISHED && app->options.report_load && !app->reported_load) {
    app->reported_load = true;
    std::printf("veltrane: entry page loaded\n");
    std::fflush(stdout);
  }
}

// Raises `event` with `detail` on the app page's window (in the page's own script world).
void tell_page(App& app, const char* event, const Json& detail) {
  // Nothing is sent unless the view shows an app page, so a foreign or blank document never gets
  // host events.
  const char* uri = app.view != nullptr ? webkit_web_view_get_uri(app.view) : nullptr;
  if (uri == nullptr || !is_app_page(app.config, uri)) return;
  // The detail is dumped compactly, with invalid UTF-8 replaced instead of throwing; the event
  // name also goes through Json, so it arrives as a quoted and escaped JavaScript string.
  const std::string text = detail.dump(-1, ' ', false, Json::error_handler_t::replace);
  const std::string script =
      "window.dispatchEvent(new CustomEvent(" + Json(event).dump() + ", { detail: " + text + " }));";
  // No callback is given, so neither the script's result nor any error comes back.
  webkit_web_view_evaluate_javascript(app.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The page shown after the web process has crashed three times within a minute.
std::string crash_page(const std::string& retry_url) {
  // The retry link points at retry_url, the route that was showing, so following it loads that
  // route again.
  return R"(<!doctype html><html lang="vi"><meta charset="utf-8"><title>desktop</title>
<body style="font-family: Inter, sans-serif; display: grid; place-items: center; height: 100vh; margin: 0">
<main style="text-align: center; max-width: 32rem">
<h1 style="font-size: 1.25rem">Ứng dụng gặp lỗi và đã dừng nhiều lần.</h1>
<p><a id="retry" href=")" +
         retry_url + R"(" style="display: inline-block; padding: .5rem 1rem; border-radius: .5rem;
background: #1d4ed8; color: white; text-decoration: none">Thử lại</a></p></main></body></html>)";
}

// A crashed web process takes the page with it: show the route again, unless it keeps crashing.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  // A termination requested through the API is deliberate and is not counted as a crash.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const gint64 now = g_get_monotonic_time();
  // Crashes more than 60 seconds old are dropped before this one is counted. With crashes at 0 s
  // and 30 s, a third at 50 s brings up the crash page; a third at 70 s finds only the 30 s one
  // left and just reloads.
  std::erase_if(app->crashes, [now](gint64 at) { return now - at > 60 * G_USEC_PER_SEC; });
  app->crashes.push_back(now);
  const char* uri = webkit_web_view_get_uri(view);
  // The crashed page is shown again only if it was an app page; otherwise the entry URL is used.
  const std::string route = uri != nullptr && is_app_page(app->config, uri) ? uri : app->config.entry_url();
  std::fprintf(stderr, "veltrane: the web process stopped (%s); showing %s again\n",
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crash", route.c_str());
  // On the third crash the history is cleared, so counting starts afresh after a retry; the retry
  // page is loaded as alternate HTML under the entry URL.
  if (app->crashes.size() >= 3) {
    app->crashes.clear();
    const std::string page = crash_page(route);
    webkit_web_view_load_alternate_html(view, page.c_str(), app->config.entry_url().c_str(), nullptr);
    return;
  }
  webkit_web_view_load_uri(view, route.c_str());
}

// Closing the window asks the page first: its beforeunload handler may keep it open, and
// pagehide and unload run before it goes. A page that no longer answers is closed at once.
gboolean on_close_request(GtkWindow*, gpointer user_data) {
  // TRUE keeps the window open for now and FALSE lets GTK close it; with no view, or a web process
  // that does not respond, the window closes at once.
  auto* app = static_cast<App*>(user_data);
  if (app->view == nullptr || !webkit_web_view_get_is_web_process_responsive(app->view)) return FALSE;
  if (app->closing) return TRUE;  // already unloading the page
  // try_close runs the page's beforeunload; if the page agrees, the view's close signal connected
  // in on_activate starts the unload.
  webkit_web_view_try_close(app->view);
  return TRUE;
}

// A refused foreign load leaves the app's page as it was, without WebKit's error page.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* failing_uri, GError*, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  // While closing, a failed load also ends the close, so a failing unload cannot leave the window
  // open.
  if (app->closing && app->window != nullptr) {
    gtk_window_destroy(app->window);
    return TRUE;
  }
  // TRUE suppresses WebKit's error page, and only for foreign URIs; a failing app page still shows
  // its error.
  return failing_uri != nullptr && !is_app_page(app->config, failing_uri) ? TRUE : FALSE;
}

// Content rules of the web view: a document in the top frame comes from the app's own origin
// (or is blank); frames may still show foreign players.
std::string top_frame_rules(const AppConfig& config) {
  const std::string app = "^" + config.app_scheme + "://" + config.app_host + "/";
  return R"([{"trigger":{"url-filter":".*","resource-type":["document"],"load-context":["top-frame"]},)"
         R"("action":{"type":"block"}},)"
         R"({"trigger":{"url-filter":")" +
         app +
         R"(","resource-type":["document"],"load-context":["top-frame"]},)"
         R"("action":{"type":"ignore-previous-rules"}},)"
         R"({"trigger":{"url-filter":"^about:","resource-type":["document"],"load-context":["top-frame"]},)"
         R"("action":{"type":"ignore-previous-rules"}}])";
}

// Compiles the content rules, adds them to the view and only then loads the entry page.
void load_entry_behind_rules(App& app) {
  // The compiled rules are kept in a store under the app's data folder, saved with the identifier
  // "top-frame-origin".
  const auto folder = (app_data_dir(app.config.identity.bundle_id) / "content-rules").string();
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
  const std::string rules = top_frame_rules(app.config);
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  // Saving is asynchronous; the callback is given the App, which lives for the whole main loop and
  // so still exists when the callback runs.
  webkit_user_content_filter_store_save(
      store, "top-frame-origin", source, nullptr,
      +[](GObject* object, GAsyncResult* result, gpointer data) {
        auto* a = static_cast<App*>(data);
        GError* error = nullptr;
        WebKitUserContentFilter* filter =
            webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(object), result, &error);
        // The app stops if the rules cannot be compiled, rather than load the entry page without
        // them.
        if (filter == nullptr) {
          std::string message = error != nullptr ? error->message : "unknown error";
          if (error != nullptr) g_error_free(error);
          fatal("cannot compile the navigation rules: " + message);
        }
        // The filter is added before the load starts, so the very first navigation is already held
        // to the app's origin.
        webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(a->view), filter);
        webkit_user_content_filter_unref(filter);
        webkit_web_view_load_uri(a->view, a->config.entry_url().c_str());
      },
      &app);
  // Our references to the source bytes and the store are dropped once the save has been started.
  g_bytes_unref(source);
  g_object_unref(store);
}

// --- window --------------------------------------------------------------------------

WebKitWebView* create_web_view(App& app) {
  // The content manager is built first because the view takes it only when it is constructed.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string app_pages = app.config.app_origin() + "/*";
  // A null-terminated allow list: both scripts are injected only into app pages, and only in the
  // top frame.
  const char* const allow[] = {app_pages.c_str(), nullptr};
  // Needs the media listener's base URL, so the listener must exist before the view;
  // run_window_app creates it before the main loop starts.
  const std::string page_script = bridge_page_script("linux", app.media_listener->base());
  const std::string relay_script = bridge_relay_script(kHandlerName, app.bridge_token);
  WebKitUserScript* page = webkit_user_script_new(page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  // The relay holds the bridge token and runs in the isolated world, apart from the page's own
  // scripts; the handler below is registered for that world only.
  WebKitUserScript* relay =
      webkit_user_script_new_for_world(relay_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow, nullptr);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_content_manager_add_script(content, page);
  webkit_user_script_unref(relay);
  webkit_user_script_unref(page);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, kBridgeWorld);
  g_signal_connect(content, "script-message-with-reply-received::veltrane", G_CALLBACK(on_bridge_message), &app);

  const auto data_dir = app_data_dir(app.config.identity.bundle_id);
  const auto web_data = (data_dir / "webview").string();
  const auto web_cache = (data_dir / "webview-cache").string();
  // Web data and cache go to separate folders under the app's data directory.
  WebKitNetworkSession* session = webkit_network_session_new(web_data.c_str(), web_cache.c_str());
  // Cookies (the side navigation's state, say) outlive the process, like local storage.
  const auto cookie_file = (data_dir / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session), cookie_file.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // Download outcomes reach the page as the veltrane:download event; the lambda captures App by
  // reference, which stays valid for the main loop.
  save_downloads(session, [&app](const Json& outcome) { tell_page(app, "veltrane:download", outcome); });

  // is-controlled-by-automation is set only for WebDriver runs; on_automation_started hands this
  // view to the session.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_context_get_default(), "network-session", session,
      "user-content-manager", content, "is-controlled-by-automation", app.options.automation ? TRUE : FALSE, nullptr));
  // The view keeps the session and the content manager, so our references go now.
  g_object_unref(session);
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Developer tools follow the compile-time VELTRANE_DEVTOOLS switch.
  webkit_settings_set_enable_developer_extras(settings, VELTRANE_DEVTOOLS ? TRUE : FALSE);
  // Scripts cannot open windows on their own; any new-window request still goes through
  // on_decide_policy.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &app);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &app);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &app);
  return view;
}

void on_activate(GtkApplication* gtk_app, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  // A later activation, such as another start of the unique application, only brings the existing
  // window forward.
  if (app->window != nullptr) {
    gtk_window_present(app->window);
    return;
  }
  const auto& w = app->config.window;
  app->window = GTK_WINDOW(gtk_application_window_new(gtk_app));
  if (app->window == nullptr) fatal("cannot create the window " + w.label);
  gtk_window_set_title(app->window, w.title.c_str());
  gtk_window_set_icon_name(app->window, app->config.identity.bundle_id.c_str());  // the installed hicolor icon
  gtk_window_set_default_size(app->window, w.width, w.height);
  gtk_window_set_resizable(app->window, w.resizable);
  gtk_window_set_decorated(app->window, w.decorated);
  app->native_window.reset(app->window);
  // The native handle is cleared when the window is destroyed, so later commands get an error
  // rather than a freed pointer.
  g_signal_connect(
      app->window, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<App*>(data)->native_window.reset(nullptr); }), app);

  // The view must exist before its signals are connected and before load_entry_behind_rules, which
  // loads into app->view.
  app->view = create_web_view(*app);
  g_signal_connect(app->window, "close-request", G_CALLBACK(on_close_request), app);
  g_signal_connect(app->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), app);
  // The page agreed to close: unloading it runs its pagehide and unload handlers (an exam
  // sends its answers), then the window goes.
  g_signal_connect(app->view, "close", G_CALLBACK(+[](WebKitWebView* view, gpointer data) {
                     auto* a = static_cast<App*>(data);
                     // Repeated close signals are ignored once closing is set.
                     if (a->closing) return;
                     a->closing = true;
                     // The page's guards already asked: they are told not to ask again.
                     tell_page(*a, "veltrane:window-closing", Json::object());
                     // Loading about:blank unloads the page; on_load_changed or on_load_failed
                     // then destroys the window.
                     webkit_web_view_load_uri(view, "about:blank");
                   }),
                   app);
  gtk_window_set_child(app->window, GTK_WIDGET(app->view));
  // The entry page loads only in the save callback, after the content rules are in place.
  load_entry_behind_rules(*app);
  // A window that is not visible is still created and loaded, only not presented.
  if (w.visible) gtk_window_present(app->window);
}

// WebDriver: hands the driver the main view, which was made controllable by automation.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->config.identity.product_name.c_str());
  // The session is told the product name and semantic version of the configured identity.
  SemVer v = app->config.identity.semver;
  webkit_application_info_set_version(info, static_cast<guint64>(v.major), static_cast<guint64>(v.minor),
                                      static_cast<guint64>(v.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Every view the driver asks for is the one main view, so a session cannot open a second.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) { return static_cast<App*>(data)->view; }),
                   app);
}

}  // namespace
}  // namespace veltrane::gtk

namespace veltrane::platform {

using gtk::App;

// Builds everything before GTK starts, then runs the application until it quits; the rest of App
// is torn down when it leaves scope.
int run_window_app(const AppConfig& config, const ResourceTable& resources, const LaunchOptions& options,
                   const std::vector<std::string>& args) {
  // After a restart the old process may still be writing its files and holds the
  // single-instance name: both are free once it has ended.
  wait_for_restarting_process();
  App app(config, resources, options);
  // A fresh token each run; development builds may override it below.
  app.bridge_token = gtk::random_token();
  if (config.development) {
    // The file is read whole as bytes; an unreadable file leaves page_script empty, which turns
    // the per-page script off.
    if (const char* file = std::getenv("VELTRANE_PAGE_SCRIPT"); file != nullptr && *file != '\0') {
      std::ifstream in(file, std::ios::binary);
      app.page_script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Lets the window tests play a frame that somehow learnt the token.
    const char* fixed = std::getenv("VELTRANE_BRIDGE_TOKEN");
    if (fixed != nullptr && *fixed != '\0') {
      const std::string token = fixed;
      // A fixed token may use only the characters random_token produces: hex digits and hyphens.
      if (token.find_first_not_of("0123456789abcdefABCDEF-") != std::string::npos) {
        fatal("VELTRANE_BRIDGE_TOKEN may hold only hexadecimal digits and '-'");
      }
      app.bridge_token = token;
    }
  }

  app.stores = std::make_unique<StoreService>(app_data_dir(config.identity.bundle_id), app.scheduler);
  app.stores->register_commands(app.dispatcher);
  // The first callback records the exit code and quits the GTK application if it is running; the
  // second flushes every store.
  app.process = std::make_unique<ProcessService>(
      current_executable(), args,
      [&app](int code) {
        app.exit_code = code;
        if (app.gtk_app != nullptr) g_application_quit(G_APPLICATION(app.gtk_app));
      },
      [&app] { app.stores->flush_all(); });
  app.process->register_commands(app.dispatcher);
  register_host_commands(app.dispatcher);
  register_credential_commands(app.dispatcher, app.credentials, config.identity.bundle_id);
  updater::UpdaterOptions update_options;
  update_options.install_target = current_executable();
  app.updates =
      std::make_unique<UpdaterService>(std::make_unique<updater::Updater>(config, update_options), app.main_thread);
  app.updates->register_commands(app.dispatcher);

  // GTK needs a display; without one the process stops here, before any web context is set up.
  if (!gtk_init_check()) fatal("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");

  WebKitWebContext* context = webkit_web_context_get_default();
  // The app's scheme is served from the resource table and marked secure and CORS-enabled.
  webkit_web_context_register_uri_scheme(context, config.app_scheme.c_str(), gtk::serve_app_resource, &app, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, config.app_scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config.app_scheme.c_str());
  app.media = std::make_unique<media_proxy::Proxy>(
      media_proxy::Settings{config.media.cdn_origin, config.media.cdn_referer, config.media.user_agent,
                            [](std::string_view warning) {
                              std::fprintf(stderr, "[WARN app_lib::media_proxy] %.*s\n",
                                           static_cast<int>(warning.size()), warning.data());
                            },
                            config.development},
      app.main_thread);
  // The media scheme and the loopback listener both serve through the same proxy.
  gtk::register_media_scheme(context, config.media_scheme, *app.media);
  app.media_listener = std::make_unique<gtk::MediaListener>(*app.media);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(gtk::on_automation_started), &app);
  }

  // One window per user: a second start brings the first one forward. WebDriver sessions of
  // development builds run beside it.
  const auto flags = options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  // Without automation the bundle id makes the application unique, which sends a second start to
  // on_activate in the first process.
  app.gtk_app = gtk_application_new(config.identity.bundle_id.c_str(), flags);
  g_signal_connect(app.gtk_app, "activate", G_CALLBACK(gtk::on_activate), &app);
  // Run with no command-line arguments, so GApplication sees none; args reach only ProcessService.
  const int status = g_application_run(G_APPLICATION(app.gtk_app), 0, nullptr);
  g_object_unref(app.gtk_app);
  app.gtk_app = nullptr;
  app.media_listener.reset();
  app.updates.reset();
  // A non-zero GApplication status is fatal; otherwise the code set by ProcessService is returned,
  // or 0 if none was set.
  if (status != 0) fatal("the application stopped with status " + std::to_string(status));
  return app.exit_code;
}

}  // namespace veltrane::platform
