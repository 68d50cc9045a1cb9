#include "app/application.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/appearance_keeper.h"
#include "app/command_line.h"
#include "app/kept_placement.h"
#include "app/login_start.h"
#include "app/setup_hook.h"
#include "assets/asset_service.h"
#include "bridge/bridge.h"
#include "bridge/event_hub.h"
#include "bridge/page_channel.h"
#include "commands/config_commands.h"
#include "commands/connection_check.h"
#include "commands/facility_commands.h"
#include "commands/history_commands.h"
#include "commands/http_exchange.h"
#include "commands/http_stream.h"
#include "commands/language_commands.h"
#include "commands/login_item_commands.h"
#include "commands/notification_commands.h"
#include "commands/preference_commands.h"
#include "commands/service_commands.h"
#include "commands/window_commands.h"
#include "common/host_language.h"
#include "common/translation.h"
#include "common/worker_pool.h"
#include "config/config_paths.h"
#include "config/kept_appearance.h"
#include "config/preferences.h"
#include "config/stored_config.h"
#include "manifest/document_policy.h"
#include "manifest/manifest.h"
#include "outside/environment_proxy.h"
#include "quickask/quick_ask.h"
#include "quickask/quick_ask_commands.h"
#include "tray/briefing_attention.h"
#include "tray/tray_menu.h"

namespace quorix {
namespace {

// How long the program waits at its end for work already running.
constexpr std::chrono::seconds kExitGrace{2};

int fail_to_start(const std::string& description) {
  std::cerr << fill_in(translated("error while running {product}: {description}"),
                       {{"product", std::string(manifest::kProductName)}, {"description", description}})
            << std::endl;
  return 1;
}

// What the page's view is drawn from, for the start picture: the kept
// files, the language the desktop asks for and the document itself (its
// scripts' hashes change with every build of the page).
std::string kept_state_of_view(std::string stored, const AssetTable& document) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    stored.append("\n").append(value ? value : "");
  }
  for (const std::string_view hash : document.script_hashes) stored.append("\n").append(hash);
  return stored;
}

}  // namespace

int run_application(int argc, char** argv, Platform platform, const EmbeddedContent& embedded) {
  if (auto reply = command_line_reply(std::vector<std::string>(argv, argv + argc))) {
    std::cout << *reply;
    return 0;
  }
  // The facilities, in the order they initialise: the opener and the folder
  // picker serve the document; the configuration store needs its file's
  // place; the login item (platform.autostart) is the page's to switch;
  // the shell gives single instance.
  auto settings_folder = platform.files->settings_folder();
  if (!settings_folder) return fail_to_start(settings_folder.error());
  ConfigStore store(config_file_in(settings_folder.value()), *platform.files);
  // Where the window was left belongs to the device, not the workspace.
  KeptPlacement kept_placement(*platform.files);
  const auto kept = kept_placement.read();

  // Configuration work has a thread of its own, so it runs in the order it
  // was asked for and never waits behind a slow network.
  std::atomic<bool> closing = false;  // outlives the threads that read it
  WorkerPool config_thread(1);
  WorkerPool network_threads(4);
  // The kept conversations have a thread of their own too: a search or a
  // clear never waits behind the configuration, nor it behind them.
  WorkerPool history_thread(1);
  auto data_folder = platform.files->data_folder();
  HistoryStore history(
      data_folder ? Result<std::filesystem::path>(history_file_in(data_folder.value()))
                  : Result<std::filesystem::path>(Error{data_folder.error()}),
      [&files = *platform.files](const std::filesystem::path& file) { return files.keep_aside(file); });
  // The page's requests to the memory service and the AI provider.
  HttpClient http_client(platform.proxy_resolver.get());
  // The connection check names the proxy it goes through: the desktop's,
  // else (a platform with no resolver) the environment's.
  EnvironmentProxyResolver environment_proxies;
  ProxyResolver& proxies = platform.proxy_resolver ? *platform.proxy_resolver : environment_proxies;
  EventHub events;
  MainLoop& main_loop = *platform.main_loop;
  const TaskRunners runners{
      .event_loop = [&main_loop](std::function<void()> task) { main_loop.post(std::move(task)); },
      .config_thread = [&config_thread](std::function<void()> task) { config_thread.run(std::move(task)); },
      .network_thread = [&network_threads](std::function<void()> task) { network_threads.run(std::move(task)); },
      .history_thread = [&history_thread](std::function<void()> task) { history_thread.run(std::move(task)); },
  };
  CommandRegistry registry;
  const ConfigReadAhead read_config_ahead =
      add_config_commands(registry, store, *platform.credentials,
                          [&history, &runners] { return clear_history_and_wait(history, runners.history_thread); });
  add_history_commands(registry, {.history = history,
                                  .save_dialog = *platform.save_dialog,
                                  .files = *platform.files,
                                  .event_loop = runners.event_loop,
                                  .history_thread = runners.history_thread});
  // The colour form is the device's too, and the first frame needs it, so it
  // is read before the store loads; a choice the page saves shows at once.
  std::optional<AppearanceKeeper> appearance;
  if (platform.appearance) appearance.emplace(*platform.appearance, kept_appearance(*platform.files, store.file()));
  add_login_item_commands(registry, *platform.autostart);
  add_service_commands(registry, *platform.opener, http_client, runners.event_loop);
  add_http_exchange(registry, http_client, store, runners);
  add_http_stream(registry, http_client, store, runners, events);
  add_connection_check(registry, {.proxies = proxies, .client = http_client, .store = store, .closing = closing});
  add_facility_commands(registry, events, *platform.folder_picker, *platform.opener);
  Shell& shell = *platform.shell;
  LoginStart login_start([&shell] { shell.show_main_window(/*restore=*/true); });
  // Every way back to the window the program itself takes.
  auto show_window = [&shell, &login_start](bool restore) {
    login_start.on_window_shown();
    shell.show_main_window(restore);
  };
  QuickAsk quick_ask(events, *platform.shortcut, [&show_window] { show_window(/*restore=*/true); });
  // The window comes forward first (restored, from hidden or minimised), so
  // the view the event opens is seen.
  auto open_briefing = [&show_window, &events] {
    show_window(/*restore=*/true);
    events.emit("notification://briefing", nullptr);
  };
  std::unique_ptr<TrayIcon> tray;
  BriefingAttention briefing_attention([&tray](bool waiting) {
    if (tray) {
      tray->set_attention(waiting ? std::optional<std::string>(translated(kBriefingWaitingReason)) : std::nullopt);
    }
  });
  // The preference `language` applies to the host's texts at once: the tray
  // is written again; a notice or a dialog to come takes it when it is made.
  auto use_language = [&tray, &briefing_attention, &embedded](const std::string& preference) {
    if (!use_host_language(preference) || !tray) return;
    tray->relabel(quorix_tray_spec(embedded.icon_pngs));
    if (briefing_attention.waiting()) tray->set_attention(translated(kBriefingWaitingReason));
  };
  // A choice the page saves shows at once: the colour form, and the
  // language of the host's own texts.
  add_preference_commands(registry, store, [&runners, &appearance, use_language](const Preferences& kept) {
    const auto choice = appearance_choice_named(kept.appearance).value_or(kDefaultAppearance);
    runners.event_loop([&appearance, choice, use_language, language = kept.language] {
      if (appearance) appearance->choose(choice);
      use_language(language);
    });
  });
  add_language_commands(registry);
  add_notification_commands(registry, {.shell = shell,
                                       .attention = briefing_attention,
                                       .icon_pngs = embedded.icon_pngs,
                                       .open_briefing = open_briefing});
  add_quick_ask_commands(registry, quick_ask, store);
  // The caption buttons the page draws follow the window, whoever changed it.
  add_window_commands(registry, shell);
  shell.watch_window_frame([&events](const WindowFrameState& frame) {
    events.emit(std::string(kWindowFrameEvent), window_frame_record(frame));
  });
  Bridge bridge(registry, runners);
  AssetService assets(embedded.document, configured_document_policy());

  SetupContext setup{
      .tray_host = *platform.tray,
      .tray_icon_pngs = embedded.icon_pngs,
      .tray_target = {
          .show_main_window = show_window,
          .emit_event_with_null_payload = [&events](const std::string& event) { events.emit(event, nullptr); },
          .quit = [&shell] { shell.quit(0); },
          .shown_by_host = [&login_start](bool shown) { login_start.on_tray_shown(shown); },
          .briefing_waiting = [&briefing_attention] { return briefing_attention.waiting(); },
          .open_briefing = open_briefing,
          .use_activation_token = [&shell](const std::string& token) { shell.use_activation_token(token); },
      },
      .store = store,
      .tray = tray,
  };
  ShellContent content{
      .document_file = [&assets](std::string_view path) -> Result<DocumentFile> {
        auto served = assets.serve(path);
        if (!served) return Error{served.error()};
        auto& file = served.value();
        return DocumentFile{std::move(file.bytes), std::move(file.content_type),
                            std::move(file.content_security_policy)};
      },
      .open_page_link = [&bridge, &events](const std::string& label, PageView view) -> std::unique_ptr<PageLink> {
        return std::make_unique<PageChannel>(label, bridge, events, std::move(view));
      },
      .window_icon = embedded.icon_pngs,
      .command_line = [&quick_ask](const std::vector<std::string>& arguments) { quick_ask.on_command_line(arguments); },
      .start_hidden =
          [&login_start](const std::vector<std::string>& arguments) { return login_start.starts_hidden(arguments); },
      .kept_placement = kept,
      .kept_state =
          [&store, &embedded, &appearance] {
            const auto form = appearance ? appearance->shown() : std::nullopt;
            return kept_state_of_view(store.text(), embedded.document) + (form == ColourForm::light  ? "\nlight"
                                                                          : form == ColourForm::dark ? "\ndark"
                                                                                                     : "\n");
          },
  };
  ShellRun run = shell.run(argc, argv, content, [&] {
    auto ready = run_setup_hook(setup);
    // While the page is still starting.
    if (ready) runners.config_thread(read_config_ahead);
    // The keys need the loaded store; they are registered once the window is up.
    if (ready) quick_ask.use_keys(saved_workspace(store).quick_ask_keys);
    if (ready) use_language(load_preferences(store).language);
    // Before any history command the page can send, which queue behind it.
    if (ready) {
      runners.history_thread(
          [&history, &store, &runners] { move_recent_questions_once(history, store, runners.config_thread); });
    }
    return ready;
  });
  platform.shortcut->unbind();
  // The window is gone: end quickly and write nothing more. Probes and the
  // page's requests in flight stop within about a second, queued work is
  // dropped, and the store refuses saves, so a late save never lands after a
  // new start has begun.
  closing = true;
  http_client.close();
  network_threads.drop_queued();
  config_thread.drop_queued();
  history_thread.drop_queued();
  store.close();
  tray.reset();
  // Written once, at the end, however the program ends (the window closed,
  // the tray's Quit): not on every move.
  if (run.placement && run.placement != kept) {
    if (auto kept_now = kept_placement.keep(*run.placement); !kept_now) {
      std::cerr << fill_in(translated("{product}: where the window was could not be kept: {reason}"),
                           {{"product", std::string(manifest::kProductName)}, {"reason", kept_now.error()}})
                << std::endl;
    }
  }
  int status = run.exit_status;
  if (run.build_error) status = fail_to_start(*run.build_error);
  if (run.setup_error) {
    std::cerr << fill_in(translated("Failed to setup app: error encountered during setup hook: {reason}"),
                         {{"reason", *run.setup_error}})
              << std::endl;
    status = 1;
  }
  // A call stuck in a stalled keyring (or a proxy lookup in a PAC file) may
  // take many seconds to give up, and may not be waited for: everything is on disk (the store refuses saves),
  // so the process ends now rather than linger after its window.
  const auto deadline = std::chrono::steady_clock::now() + kExitGrace;
  if (!config_thread.wait_idle_until(deadline) || !history_thread.wait_idle_until(deadline) ||
      !network_threads.wait_idle_until(deadline) || !http_client.wait_idle_until(deadline)) {
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
  }
  return status;
}

}  // namespace quorix
