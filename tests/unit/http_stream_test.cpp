/*
 * Runs `http_stream` and `http_stream_stop` on a real client against a loopback server that holds
 * back the second half of its body. A stream reports in two ways: pieces of text pass through the
 * event hub and are kept in `delivered_`, and one final result goes to the callback given by
 * `call()`. `run_until()` runs the posted event-loop tasks on the test thread until a condition on
 * either of them holds. `delivered_` is filled without a lock, which relies on the pieces being
 * emitted from those tasks.
 */
#include "commands/http_stream.h"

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
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "config/stored_config.h"
#include "fake_files.h"

namespace quorix {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// A memory service whose /ingest/status streams its body in two chunks: the
// second only once `release` is set (or the service stops).
class TwoPieceService {
 public:
  TwoPieceService(std::string first, std::string second) : first_(std::move(first)), second_(std::move(second)) {
    server_.Get("/ingest/status", [this](const httplib::Request&, httplib::Response& response) {
      // A single call of the provider sends the whole body: it writes the first piece, waits
      // inside the handler, then writes the second. The client therefore has a half-finished reply
      // for as long as the test wants.
      response.set_chunked_content_provider("text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
        sink.write(first_.data(), first_.size());
        while (!release_ && !stopping_) std::this_thread::sleep_for(5ms);
        // Returning false breaks the response off, so the second piece is not sent when the
        // service is shutting down.
        if (stopping_) return false;
        sink.write(second_.data(), second_.size());
        sink.done();
        return true;
      });
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TwoPieceService() {
    // Set before `stop()`: a handler still waiting for `release_` would otherwise keep looping,
    // and the join would not return.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void release() { release_ = true; }

 private:
  std::string first_;
  std::string second_;
  // Both flags are set by the test thread and polled by the handler on a server thread, hence
  // atomic.
  std::atomic<bool> release_{false};
  std::atomic<bool> stopping_{false};
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// The commands on a real client, with the event loop as a queue the test
// runs and the page's events kept as they were delivered.
class HttpStreamCommand : public testing::Test {
 protected:
  HttpStreamCommand() : folder_(make_folder()), store_(folder_ / "config.json", files_) {
    // The hub hands over each message as JSON text; parsing it here lets tests look at `event` and
    // `payload` directly.
    events_.set_delivery([this](const std::string& message) { delivered_.push_back(json::parse(message)); });
    // The listener has to be registered before a stream starts, as the hub sends events on to a
    // page that listens for them.
    events_.listen(std::string(kHttpStreamEvent), 1);
    add_http_stream(registry_, client_, store_,
                    {.event_loop = [this](std::function<void()> task) { post(std::move(task)); },
                     .config_thread = [this](std::function<void()> task) { config_.push_back(std::move(task)); },
                     .network_thread = [](std::function<void()>) { FAIL() << "nothing runs on the network pool"; }},
                    events_);
  }
  ~HttpStreamCommand() override { std::filesystem::remove_all(folder_); }

  static std::filesystem::path make_folder() {
    auto folder =
        std::filesystem::temp_directory_path() / ("http-stream-" + std::to_string(::getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
  }

  static json request(const std::string& url, const std::string& id) {
    return {{"url", url},      {"method", "GET"},    {"headers", json::array()},
            {"body", nullptr}, {"timeout_ms", 5000}, {"stream_id", id}};
  }

  // `into` is captured by reference, so the caller's optional must outlive the stream's reply.
  // Giving each call its own optional lets several calls be open at once.
  void call(const char* name, const json& args, std::optional<CommandResult>& into) {
    registry_.find(name)->run(args, [this, &into](CommandResult result) {
      std::lock_guard lock(mutex_);
      into.emplace(std::move(result));
      ready_.notify_all();
    });
  }

  // Runs the event loop's tasks until `done` holds (or 10 s pass).
  bool run_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::unique_lock lock(mutex_);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::deque<std::function<void()>> tasks;
      tasks.swap(tasks_);
      // Tasks run unlocked because they may post further tasks or deliver a reply.
      lock.unlock();
      for (auto& task : tasks) task();
      lock.lock();
      if (!done()) ready_.wait_for(lock, 10ms);
    }
    // Evaluated once more, so a condition met by the last batch counts even if the deadline has
    // passed.
    return done();
  }

  // Also checks the event name and the stream id of each message, so it suits only tests whose
  // stream is called "s1".
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const auto& message : delivered_) {
      EXPECT_EQ(message["event"], kHttpStreamEvent);
      EXPECT_EQ(message["payload"]["stream_id"], "s1");
      texts.push_back(message["payload"]["text"]);
    }
    return texts;
  }

  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_all();
  }

  FakeFiles files_;
  std::filesystem::path folder_;
  ConfigStore store_;
  HttpClient client_;
  EventHub events_;
  CommandRegistry registry_;
  std::deque<std::function<void()>> config_;
  std::vector<json> delivered_;  // the event loop's

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// "é" is split between the chunks: the first event holds only what is whole.
TEST_F(HttpStreamCommand, SendsTheBodyAsItArrivesInWholeCharactersThenAnswersWithTheCount) {
  // "é" is the two bytes C3 A9. The first chunk ends in C3, which is held back, so the first event
  // is "data: caf"; once A9 arrives, the second event opens with the complete character.
  TwoPieceService service("data: caf\xC3", "\xA9 ouvert\n\n");
  store_.set(kConfigKey, {{"api_url", service.address()}});
  std::optional<CommandResult> answer;
  call("http_stream", request(service.address() + "/ingest/status", "s1"), answer);
  // Also ends on a reply, so a request that fails early is noticed at once instead of after 10 s.
  ASSERT_TRUE(run_until([&] { return !delivered_.empty() || answer; }));
  ASSERT_FALSE(answer) << "the reply cannot end before the rest is sent";
  service.release();
  ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
  ASSERT_TRUE(*answer) << answer->error();
  EXPECT_EQ(answer->value()["kind"], "reply");
  EXPECT_EQ(answer->value()["status"], 200);
  EXPECT_TRUE(answer->value()["head_ms"].is_number());
  EXPECT_FALSE(answer->value().contains("body"));
  // No tasks are run after the reply came, so the counts agree only if each piece was delivered by
  // then; here both are 2.
  EXPECT_EQ(answer->value()["events"], delivered_.size());
  EXPECT_EQ(texts(), (std::vector<std::string>{"data: caf", "\xC3\xA9 ouvert\n\n"}));
}

TEST_F(HttpStreamCommand, StopEndsTheStreamAfterWhatCameAndFreesItsId) {
  TwoPieceService service("data: partial", "never sent");
  store_.set(kConfigKey, {{"api_url", service.address()}});
  std::optional<CommandResult> answer;
  call("http_stream", request(service.address() + "/ingest/status", "s1"), answer);
  // Waits for the first piece, so that the stop meets a stream in the middle of its body.
  ASSERT_TRUE(run_until([&] { return !delivered_.empty(); }));

  std::optional<CommandResult> again;
  call("http_stream", request(service.address() + "/ingest/status", "s1"), again);
  // No tasks are run between the call and this check, so the refusal of a duplicate id must come
  // before `call()` returns.
  ASSERT_TRUE(again && !*again);
  EXPECT_EQ(again->error(), "invalid args `stream_id` for command `http_stream`: a stream of that id is in flight");

  std::optional<CommandResult> stopped;
  call("http_stream_stop", {{"stream_id", "s1"}}, stopped);
  ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
  ASSERT_TRUE(stopped && *stopped && stopped->value().is_null());
  ASSERT_TRUE(*answer) << answer->error();
  // A stop ends the stream with a value, not an error, and still tells how many events went out:
  // 1, for "data: partial". Comparing as `ordered_json` also pins the order of the keys.
  EXPECT_EQ(answer->value(),
            nlohmann::ordered_json(
                {{"kind", "failure"}, {"reason", "stopped"}, {"message", "stopped by the user"}, {"events", 1}}));
  EXPECT_EQ(texts(), std::vector<std::string>{"data: partial"});

  // Once ended, its id is free, and a stop of it does nothing.
  std::optional<CommandResult> late_stop;
  call("http_stream_stop", {{"stream_id", "s1"}}, late_stop);
  ASSERT_TRUE(late_stop && *late_stop);
  // Released beforehand, so the next stream gets both pieces without waiting.
  service.release();
  std::optional<CommandResult> next;
  // Reuses "s1": had the stopped stream kept its id, this would come back as the in-flight error
  // seen above.
  call("http_stream", request(service.address() + "/ingest/status", "s1"), next);
  ASSERT_TRUE(run_until([&] { return next.has_value(); }));
  EXPECT_TRUE(*next && next->value()["kind"] == "reply") << (*next ? next->value().dump() : next->error());
}

TEST_F(HttpStreamCommand, HoldsToTheReachRuleAndNamesBadArguments) {
  store_.set(kConfigKey, {{"api_url", "http://127.0.0.1:9"}});
  // `error` is compared as a prefix, so the text after the argument's name may vary. The "no id"
  // case also lacks headers, body and time-out, yet must be reported for `stream_id`.
  const struct {
    const char* name;
    json args;
    const char* error;
  } cases[] = {
      {"another address", request("http://127.0.0.1:10/ingest/status", "s1"),
       "refused: http://127.0.0.1:10 is neither the saved memory service nor the AI provider"},
      {"no id", json{{"url", "http://127.0.0.1:9/ingest/status"}, {"method", "GET"}},
       "invalid args `stream_id` for command `http_stream`"},
      {"an empty id", request("http://127.0.0.1:9/ingest/status", ""),
       "invalid args `stream_id` for command `http_stream`"},
      {"a bad time-out",
       [] {
         json args = request("http://127.0.0.1:9/ingest/status", "s1");
         args["timeout_ms"] = "5s";
         return args;
       }(),
       "invalid args `timeout_ms` for command `http_stream`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CommandResult> answer;
    call("http_stream", c.args, answer);
    // An address that is not the saved one may be waiting for a save, so the queue is emptied
    // before a refusal is expected.
    while (!config_.empty()) {
      auto task = std::move(config_.front());
      config_.pop_front();
      task();
    }
    ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
    ASSERT_FALSE(*answer);
    EXPECT_TRUE(answer->error().starts_with(c.error)) << answer->error();
  }
  // Holds across all the cases: a refused call must not emit a stream event.
  EXPECT_TRUE(delivered_.empty());
}

}  // namespace
}  // namespace quorix
