#include "commands/http_exchange.h"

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
    server_.Options(".*", [](const httplib::Request&, httplib::Response& response) { response.status = 405; });
    // The client keeps its connection for the next request; the server would wait it out on stop.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PlainService() {
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// The command on a real client, with the event loop and the configuration
// thread as queues the test runs.
class HttpExchangeCommand : public testing::Test {
 protected:
  HttpExchangeCommand() : folder_(make_folder()), store_(folder_ / "config.json", files_) {
    add_http_exchange(registry_, client_, store_,
                      {.event_loop = [this](std::function<void()> task) { post(events_, std::move(task)); },
                       .config_thread = [this](std::function<void()> task) { config_.push_back(std::move(task)); },
                       .network_thread = [](std::function<void()>) { FAIL() << "nothing runs on the network pool"; }});
  }
  ~HttpExchangeCommand() override { std::filesystem::remove_all(folder_); }

  static std::filesystem::path make_folder() {
    auto folder =
        std::filesystem::temp_directory_path() / ("http-exchange-" + std::to_string(::getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
  }

  void save_service_address(const std::string& address) { store_.set(kConfigKey, {{"api_url", address}}); }

  // Calls the command; the reply is kept for answer().
  void call(json args) {
    registry_.find("http_exchange")->run(args, [this](CommandResult result) {
      std::lock_guard lock(mutex_);
      result_.emplace(std::move(result));
      ready_.notify_all();
    });
  }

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
      tasks.swap(events_);
      lock.unlock();
      for (auto& task : tasks) task();
      lock.lock();
      if (!result_) ready_.wait_for(lock, 20ms);
    }
    if (!result_) return Error{"no reply"};
    return std::move(*result_);
  }

  static json get(const std::string& url) {
    return {{"url", url},      {"method", "GET"},    {"headers", json::array()},
            {"body", nullptr}, {"timeout_ms", 5000}, {"read", "on-success"}};
  }

  void post(std::deque<std::function<void()>>& queue, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    queue.push_back(std::move(task));
    ready_.notify_all();
  }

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
  EXPECT_EQ(result.error(), "refused: http://127.0.0.1:10 is neither the saved memory service nor the AI provider");
}

TEST_F(HttpExchangeCommand, ArgumentErrorsNameTheArgument) {
  struct Case {
    const char* key;
    json value;
    const char* argument;
  };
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
