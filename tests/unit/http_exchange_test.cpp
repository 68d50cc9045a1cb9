/*
 * Drives `http_exchange` and `saved_service_address` through a command registry with a real HTTP
 * client, against loopback servers that run on their own threads. The fixture takes the place of
 * the program's threads: event-loop tasks and configuration tasks land in two queues that the test
 * thread empties, so a test decides when each side moves on. `call()` leaves the reply in
 * `result_`, and `answer()` runs event-loop tasks until that reply is there. One mutex guards the
 * event-loop queue and the reply; the configuration queue has no lock. A test that calls more than
 * once has to reset `result_` in between.
 */
#include "commands/http_exchange.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "config/stored_config.h"
#include "fake_files.h"

namespace quorix {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// A memory service on a free loopback port that sends no CORS headers and
// refuses OPTIONS, as an ordinary HTTP service does.
class PlainService {
 public:
  PlainService() {
    server_.Get("/ingest/status", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"knowledge_base":{"total_documents":431}})", "application/json");
    });
    // A client that sent a preflight would get 405 here, so a 200 from the GET means the request
    // went out directly.
    server_.Options(".*", [](const httplib::Request&, httplib::Response& response) { response.status = 405; });
    // The client keeps its connection for the next request; the server would wait it out on stop.
    server_.set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so `port_` is set and `address()` is usable as
    // soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PlainService() {
    // `stop()` makes `listen_after_bind()` return; without it the join would wait on a server that
    // is still listening.
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A memory service at /memory whose every answer is a redirect to where the
// test says, but for the one same-origin /health it may send the request on
// to; and a port that only counts what reaches it.
class RedirectingService {
 public:
  RedirectingService() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      // The double slash sets the one answering path apart from `/memory/health`, which is
      // redirected like the rest. The loop case depends on that difference.
      if (request.path == "/memory//health") {
        response.set_content(R"({"version":"reached"})", "application/json");
        return;
      }
      // The handler runs on a server thread while the test thread changes `location_` between
      // cases.
      std::lock_guard lock(mutex_);
      response.set_redirect(location_);
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    elsewhere_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      ++reached_elsewhere_;
      response.set_content(R"({"rebooted":true})", "application/json");
    });
    elsewhere_port_ = elsewhere_.bind_to_any_port("127.0.0.1");
    elsewhere_thread_ = std::thread([this] { elsewhere_.listen_after_bind(); });
  }
  ~RedirectingService() {
    server_.stop();
    elsewhere_.stop();
    thread_.join();
    elsewhere_thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string address() const { return origin() + "/memory"; }
  std::string elsewhere() const { return "http://127.0.0.1:" + std::to_string(elsewhere_port_); }
  int port() const { return port_; }
  int reached_elsewhere() const { return reached_elsewhere_; }
  void redirect_to(std::string location) {
    std::lock_guard lock(mutex_);
    location_ = std::move(location);
  }

 private:
  httplib::Server server_;
  httplib::Server elsewhere_;
  std::mutex mutex_;
  std::string location_;
  // Atomic because the second server's threads raise it while the test thread reads it.
  std::atomic<int> reached_elsewhere_{0};
  int port_ = 0;
  int elsewhere_port_ = 0;
  std::thread thread_;
  std::thread elsewhere_thread_;
};

// The command on a real client, with the event loop and the configuration
// thread as queues the test runs.
class HttpExchangeCommand : public testing::Test {
 protected:
  HttpExchangeCommand() : folder_(make_folder()), store_(folder_ / "config.json", files_) {
    // The event-loop queue is filled through `post()`, which locks and wakes `answer()`, so tasks
    // may come from the client's thread. Configuration tasks are pushed with no lock and no
    // wake-up. The other two runners fail the test if the command uses them.
    add_http_exchange(
        registry_, client_, store_,
        {.event_loop = [this](std::function<void()> task) { post(events_, std::move(task)); },
         .config_thread = [this](std::function<void()> task) { config_.push_back(std::move(task)); },
         .network_thread = [](std::function<void()>) { FAIL() << "nothing runs on the network pool"; },
         .history_thread = [](std::function<void()>) { FAIL() << "nothing runs on the history thread"; }});
  }
  ~HttpExchangeCommand() override { std::filesystem::remove_all(folder_); }

  static std::filesystem::path make_folder() {
    // The process id and the test name keep test processes running side by side apart: process
    // 4242 running `RefusesWhatTheSaveDidNotAdmit` gets
    // `http-exchange-4242-RefusesWhatTheSaveDidNotAdmit`.
    auto folder =
        std::filesystem::temp_directory_path() / ("http-exchange-" + std::to_string(::getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
  }

  void save_service_address(const std::string& address) { store_.set(kConfigKey, {{"api_url", address}}); }

  // Calls the command; the reply is kept for answer().
  void call(json args) {
    // The callback takes `mutex_` itself and may run before `run()` returns, so `call()` must not
    // be entered with the mutex held.
    registry_.find("http_exchange")->run(args, [this](CommandResult result) {
      std::lock_guard lock(mutex_);
      result_.emplace(std::move(result));
      ready_.notify_all();
    });
  }

  // Runs tasks in the order they were queued. Each is taken off the queue before it runs, so a
  // task may queue another, which then runs in the same call.
  void run_configuration_work() {
    while (!config_.empty()) {
      auto task = std::move(config_.front());
      config_.pop_front();
      task();
    }
  }

  // Runs the event loop's tasks until the reply has come.
  CommandResult answer() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::unique_lock lock(mutex_);
    while (!result_ && std::chrono::steady_clock::now() < deadline) {
      std::deque<std::function<void()>> tasks;
      // The batch is swapped out under the lock and run without it, because a task may call
      // `post()` or deliver the reply, and both lock `mutex_`.
      tasks.swap(events_);
      lock.unlock();
      for (auto& task : tasks) task();
      lock.lock();
      // The wait is short because a task posted while the batch ran has already sent its
      // notification; at worst it is picked up 20 ms later.
      if (!result_) ready_.wait_for(lock, 20ms);
    }
    // Running out of time becomes an error of its own, so a test fails with "no reply" rather than
    // hanging.
    if (!result_) return Error{"no reply"};
    // The move leaves `result_` engaged with a moved-from value. A second `answer()` without a
    // reset would return that at once.
    return std::move(*result_);
  }

  // A complete, valid set of arguments that tests alter one key at a time. Its 5,000 ms time-out
  // is below the 10 s of `answer()`, so a client time-out is reported before the fixture gives up.
  static json get(const std::string& url) {
    return {{"url", url},      {"method", "GET"},    {"headers", json::array()},
            {"body", nullptr}, {"timeout_ms", 5000}, {"read", "on-success"}};
  }

  void post(std::deque<std::function<void()>>& queue, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    queue.push_back(std::move(task));
    ready_.notify_all();
  }

  // Members are built in this order, and `store_` is constructed from `files_` and `folder_`, so
  // those two must stay ahead of it.
  FakeFiles files_;
  std::filesystem::path folder_;
  ConfigStore store_;
  HttpClient client_;
  CommandRegistry registry_;
  std::deque<std::function<void()>> config_;

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> events_;
  std::optional<CommandResult> result_;
};

TEST_F(HttpExchangeCommand, ReachesAServiceThatKnowsNothingOfCors) {
  PlainService service;
  save_service_address(service.address());
  // The configuration queue is not run in this test, so a request to an address already saved must
  // be answered without it.
  call(get(service.address() + "/ingest/status"));
  auto result = answer();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["kind"], "reply");
  EXPECT_EQ(result.value()["status"], 200);
  EXPECT_GE(result.value()["head_ms"].get<double>(), 0.0);
  EXPECT_EQ(result.value()["body"]["knowledge_base"]["total_documents"], 431);
}

TEST_F(HttpExchangeCommand, ANetworkOutcomeIsAnAnswerNotAnError) {
  save_service_address("http://127.0.0.1:9");  // discard: nothing listens
  call(get("http://127.0.0.1:9/health"));
  auto result = answer();
  // The result holds a value even though the connection was refused: network failures come back as
  // `kind` "failure", while an error result is left for bad arguments and refused addresses.
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["kind"], "failure");
  EXPECT_EQ(result.value()["reason"], "refused");
  EXPECT_FALSE(result.value()["message"].get<std::string>().empty());
}

TEST_F(HttpExchangeCommand, ARequestToAnAddressBeingSavedWaitsForTheSave) {
  PlainService service;
  save_service_address("http://127.0.0.1:9");
  // The page saved the new address just before it asked: the save is still
  // queued on the configuration thread when the request arrives.
  config_.push_back([&] { save_service_address(service.address()); });
  // The saved address is still port 9 here, so the request does not match it. Emptying the queue
  // runs the save first and then whatever the call added behind it.
  call(get(service.address() + "/ingest/status"));
  run_configuration_work();
  auto result = answer();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["status"], 200);
}

TEST_F(HttpExchangeCommand, RefusesWhatTheSaveDidNotAdmit) {
  save_service_address("http://127.0.0.1:9");
  call(get("http://127.0.0.1:10/health"));
  run_configuration_work();
  auto result = answer();
  ASSERT_FALSE(result);
  // Only the port differs from the saved address, 10 against 9, and that is enough to refuse. The
  // message names the origin without the path.
  EXPECT_EQ(result.error(), "refused: http://127.0.0.1:10 is neither the saved memory service nor the AI provider");
}

// Each redirect target is a new request under the reach rule, asked before
// it is sent: anything else ends the request, and nothing is reached there.
TEST_F(HttpExchangeCommand, FollowsARedirectOnlyWhereTheRuleAdmitsARequest) {
  RedirectingService service;
  save_service_address(service.address());
  const std::string port = std::to_string(service.port());
  // A `location` without a scheme is resolved against the service's origin, so "/health" lands
  // beside `/memory`, not under it. In the loop case `/memory/health` redirects to itself until
  // the limit of 10 is passed.
  const struct {
    const char* name;
    std::string location;
    bool typed_address;
    const char* reason;  // the failure's reason, or nullptr for the reply
    const char* message;
  } cases[] = {
      {"another port", service.elsewhere() + "/admin/reboot?confirm=yes", false, "redirected",
       "redirected outside the memory service"},
      {"another host", "http://127.0.0.2:" + port + "/memory/health", false, "redirected",
       "redirected outside the memory service"},
      {"a name for the same host", "http://localhost:" + port + "/memory/health", false, "redirected",
       "redirected outside the memory service"},
      {"another scheme", "https://127.0.0.1:" + port + "/memory/health", false, "redirected",
       "redirected outside the memory service"},
      {"another path", "/memory/admin/reboot", false, "redirected", "redirected outside the memory service"},
      {"outside the service's path", "/health", false, "redirected", "redirected outside the memory service"},
      {"a query the route has not", "/memory//health?confirm=yes", false, "redirected",
       "redirected outside the memory service"},
      {"a file", "file:///etc/passwd", false, "redirected", "redirected outside the memory service"},
      {"a loop", "/memory/health", false, "unreachable", "redirected more than 10 times"},
      {"a typed address's /health elsewhere", "/memory/ingest/health", true, "redirected",
       "redirected outside the memory service"},
      {"the service's own /health", "/memory//health", false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.redirect_to(c.location);
    json args = get(service.address() + "/health");
    if (c.typed_address) {
      // With port 9 saved, the service's address is no longer the saved one, so the first request
      // can be admitted only through `typed_address`.
      save_service_address("http://127.0.0.1:9");
      args["typed_address"] = true;
    }
    // Drops the previous case's reply; otherwise `answer()` would return before this request had
    // finished.
    result_.reset();
    call(args);
    run_configuration_work();
    auto result = answer();
    // Restored before the assertions, so the next case starts from the service's own address
    // again.
    save_service_address(service.address());
    ASSERT_TRUE(result) << result.error();
    if (c.reason == nullptr) {
      EXPECT_EQ(result.value()["kind"], "reply");
      EXPECT_EQ(result.value()["body"]["version"], "reached");
      continue;
    }
    EXPECT_EQ(result.value()["kind"], "failure") << result.value().dump();
    EXPECT_EQ(result.value()["reason"], c.reason);
    EXPECT_EQ(result.value()["message"], c.message);
  }
  // The failure reason alone would not show whether the redirected request had been sent before it
  // was reported; the count of the second server does.
  EXPECT_EQ(service.reached_elsewhere(), 0);
}

// What a page that could not load the record sends to: the rule's own reading.
TEST_F(HttpExchangeCommand, TellsTheSavedServiceAddressAsTheRuleReadsIt) {
  // In the first pair the scheme and host are lowercased and the trailing slash is dropped, while
  // the port and the path `/memory` stay.
  for (const auto& [saved, told] : {std::pair{"HTTP://LocalHost:8000/memory/", "http://localhost:8000/memory"},
                                    std::pair{"", "http://localhost:8000"}}) {
    save_service_address(saved);
    std::optional<CommandResult> answer;
    // No queue is run before the check, so this command has to reply before `run()` returns.
    registry_.find("saved_service_address")->run(json::object(), [&](CommandResult result) { answer = result; });
    ASSERT_TRUE(answer && *answer) << saved;
    EXPECT_EQ(answer->value()["address"], told);
  }
}

TEST_F(HttpExchangeCommand, ArgumentErrorsNameTheArgument) {
  struct Case {
    const char* key;
    json value;
    const char* argument;
  };
  // Each case spoils one key of a valid request. The two `headers` cases are a plain string where
  // a name and value pair belongs, and a pair whose value is a number.
  const Case cases[] = {
      {"url", nullptr, "url"},
      {"headers", json::array({"Content-Type: application/json"}), "headers"},
      {"headers", json::array({json::array({"Content-Type", 1})}), "headers"},
      {"timeout_ms", -1, "timeout_ms"},
      {"timeout_ms", "5s", "timeout_ms"},
      {"read", "sometimes", "read"},
      {"body", json::object(), "body"},
      {"typed_address", "yes", "typed_address"},
  };
  for (const auto& c : cases) {
    result_.reset();
    auto args = get("http://localhost:8000/health");
    args[c.key] = c.value;
    // Nothing is saved and the configuration queue is not run, so argument errors must come ahead
    // of any wait for a save.
    call(args);
    auto result = answer();
    ASSERT_FALSE(result) << c.key;
    EXPECT_TRUE(
        result.error().starts_with(std::string("invalid args `") + c.argument + "` for command `http_exchange`"))
        << result.error();
  }
}

}  // namespace
}  // namespace quorix
