/*
 * Sends a page's request and passes the reply's text on as events while it arrives, then answers
 * with the outcome and the number of events. Pieces are queued in a Stream on the client's thread,
 * under its mutex, and taken out on the event loop, which alone touches the table of streams. A
 * stream enters the table before it is admitted, so it can be stopped while it waits, and leaves
 * it when it is refused, stopped before sending, or finished. Callbacks share ownership of the
 * stream and the context, so both last as long as a callback holds them.
 */
#include "commands/http_stream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>

#include "commands/outgoing_request.h"
#include "common/utf8_pieces.h"

namespace quorix {
namespace {

constexpr std::string_view kCommand = "http_stream";
constexpr std::string_view kStopCommand = "http_stream_stop";
constexpr std::size_t kMaxStreamIdLength = 128;

struct Stream {
  std::string id;
  // Stays 0 until send has handed the request to the client, so a stop that comes earlier has to
  // be remembered in stop_asked.
  std::uint64_t request = 0;  // the client's id once sent; the event loop's
  bool stop_asked = false;    // the event loop's

  // Filled on the client's thread, emptied on the event loop.
  std::mutex mutex;
  std::string arrived;     // under mutex
  // Set by the piece that posts a flush and cleared by the flush itself, so pieces arriving in
  // between need not post another.
  bool flush_due = false;  // under mutex: a flush is posted and has not run

  // The event loop's.
  Utf8Pieces text;
  long events = 0;
};

using Streams = std::map<std::string, std::shared_ptr<Stream>, std::less<>>;

Result<std::string> stream_id_argument(const nlohmann::json& args, std::string_view command) {
  auto id = text_argument(args, "stream_id", command);
  if (!id) return id;
  // Lengths 1 and 128 pass; 0 and 129 are refused. Both commands read their id here, so they
  // accept the same ids.
  if (id.value().empty() || id.value().size() > kMaxStreamIdLength) {
    return argument_error("stream_id", command, "expected text of 1 to 128 characters");
  }
  return id;
}

// On the event loop: what has arrived goes to the page as one event.
void emit_arrived(Stream& stream, EventHub& events, bool at_end) {
  std::string bytes;
  {
    // The bytes are taken and flush_due cleared under one lock: a piece that comes later sees
    // false and posts a new flush, so it cannot be left behind. The decoding and the event happen
    // after the lock is released, so the client's thread does not wait for them.
    const std::lock_guard lock(stream.mutex);
    bytes.swap(stream.arrived);
    stream.flush_due = false;
  }
  std::string text = stream.text.take(bytes);
  if (at_end) text += stream.text.finish();
  // Bytes that end inside a character may give no text yet. No event is sent then and the count
  // stays as it is, so it matches what the page has received.
  if (text.empty()) return;
  events.emit(std::string(kHttpStreamEvent), {{"stream_id", stream.id}, {"text", std::move(text)}});
  ++stream.events;
}

nlohmann::ordered_json answer_of(const HttpOutcome& outcome, long events) {
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  if (const auto* reply = std::get_if<HttpReply>(&outcome)) {
    answer["kind"] = "reply";
    answer["status"] = reply->status;
    answer["head_ms"] = reply->head_ms;
  } else {
    const auto& failure = std::get<HttpFailure>(outcome);
    answer["kind"] = "failure";
    answer["reason"] = failure.reason;
    answer["message"] = failure.message;
  }
  answer["events"] = events;
  return answer;
}

// The client and the hub are references and must outlive the callbacks that hold this context.
struct Context {
  HttpClient& client;
  EventHub& events;
  TaskRunner event_loop;
  Streams streams;  // the event loop's: those in flight, by the page's id
};

// On the event loop, once admitted.
void send(const std::shared_ptr<Context>& context, const std::shared_ptr<Stream>& stream, HttpRequest request,
          const Reply& reply) {
  // A stop may have come while the request waited for admission. Nothing was sent, so the count is
  // 0, and the id is freed before the answer so that the page can use it again.
  if (stream->stop_asked) {
    context->streams.erase(stream->id);
    return reply(answer_of(HttpFailure{failure_reason::stopped, "stopped by the user"}, 0));
  }
  // The client's thread only queues what came; one flush per turn of the
  // event loop takes all of it, so a reply in many small pieces does not
  // flood the bridge.
  request.on_body = [stream, context](std::string_view piece) {
    bool post = false;
    {
      const std::lock_guard lock(stream->mutex);
      stream->arrived.append(piece);
      // exchange returns the old value: if three pieces come before the flush runs, the first
      // finds false and posts, the other two find true and just append, and one event carries the
      // three.
      post = !std::exchange(stream->flush_due, true);
    }
    if (post) context->event_loop([stream, context] { emit_arrived(*stream, context->events, /*at_end=*/false); });
  };
  stream->request = context->client.send(std::move(request), [stream, context, reply](HttpOutcome outcome) {
    auto shared = std::make_shared<HttpOutcome>(std::move(outcome));
    context->event_loop([stream, context, reply, shared] {
      // The last flush must come before the answer is built: it sends what is still queued and
      // raises the count that the answer reports.
      emit_arrived(*stream, context->events, /*at_end=*/true);
      // Comparing the pointer as well as the id keeps this from removing an entry that belongs to
      // a different stream.
      if (auto found = context->streams.find(stream->id); found != context->streams.end() && found->second == stream) {
        context->streams.erase(found);
      }
      reply(answer_of(*shared, stream->events));
    });
  });
}

}  // namespace

void add_http_stream(CommandRegistry& registry, HttpClient& client, ConfigStore& store, const TaskRunners& runners,
                     EventHub& events) {
  auto context = std::make_shared<Context>(
      Context{.client = client, .events = events, .event_loop = runners.event_loop, .streams = {}});
  registry.add(
      std::string(kCommand),
      {RunsOn::event_loop, Access::every_window,
       [context, &store, runners](const nlohmann::json& args, const Reply& reply) {
         auto id = stream_id_argument(args, kCommand);
         if (!id) return reply(Error{id.error()});
         // The id is the key by which the page tells streams apart and stops them, so a second
         // stream under it is refused until the first has left the table.
         if (context->streams.contains(id.value())) {
           return reply(argument_error("stream_id", kCommand, "a stream of that id is in flight"));
         }
         auto outgoing = read_outgoing_request(args, kCommand, /*with_reading=*/false);
         if (!outgoing) return reply(Error{outgoing.error()});
         auto stream = std::make_shared<Stream>();
         stream->id = id.value();
         // This must come before admit_request, which may call either callback at once: send and
         // the refusal both expect the entry to be there to erase.
         context->streams.emplace(stream->id, stream);
         admit_request(
             std::move(outgoing.value()), store, runners,
             [context, stream, reply](HttpRequest request) { send(context, stream, std::move(request), reply); },
             [context, stream, reply](Error refusal) {
               context->streams.erase(stream->id);
               reply(std::move(refusal));
             });
       },
       nullptr});
  registry.add(std::string(kStopCommand), {RunsOn::event_loop, Access::every_window,
                                           [context](const nlohmann::json& args, const Reply& reply) {
                                             auto id = stream_id_argument(args, kStopCommand);
                                             if (!id) return reply(Error{id.error()});
                                             if (auto found = context->streams.find(id.value());
                                                 found != context->streams.end()) {
                                               // The flag ends a stream that is still waiting for
                                               // admission, the call to the client one that has
                                               // been sent. The entry stays in the table: the
                                               // stream's own call still has to be answered, and
                                               // its ending removes it.
                                               found->second->stop_asked = true;
                                               context->client.stop(found->second->request);
                                             }
                                             reply(nlohmann::ordered_json(nullptr));
                                           },
                                           nullptr});
}

}  // namespace quorix
