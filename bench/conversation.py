#!/usr/bin/python3
"""Ask's conversation figures, in the automation build of the program under
WebKitWebDriver, inside the bench's private desktop session:

- from the first streamed byte of a provider's answer leaving a loopback
  stand-in of the user's own AI server to the first word painted (the page's
  wall clock against the stand-in's, on the same machine);
- a conversation of 200 turns opening from the history, to painted, and
  the window's memory with it open over an empty Ask;
- a history search over 10,000 kept turns, from the key press (an input
  event on the search field) to its results painted.

usage: conversation.py AUTOMATION_PROGRAM
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from processes import alone_mib, stop

TOP = Path(__file__).resolve().parent.parent
automation_program = sys.argv[1]
FIRST_WORD = "Alpha"
STREAMS = int(os.environ.get("BENCH_STREAMS", "15"))

# ---- a server of the user's own that streams its answers ----------------------

first_bytes = []  # wall-clock ms at which each stream's first word left


class StreamingModel(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        self.rfile.read(int(self.headers.get("content-length", "0")))
        self.send_response(200)
        self.send_header("content-type", "text/event-stream")
        self.send_header("transfer-encoding", "chunked")
        self.end_headers()
        self.wfile.flush()

        def piece(data):
            body = f"data: {data}\n\n".encode()
            self.wfile.write(b"%x\r\n%s\r\n" % (len(body), body))
            self.wfile.flush()

        def delta(text):
            return json.dumps({"choices": [{"index": 0, "delta": {"content": text}, "finish_reason": None}]})

        time.sleep(0.3)  # the page waits, idle, as for a model thinking
        first_bytes.append(time.time() * 1000)
        piece(delta(f"{FIRST_WORD} "))
        time.sleep(0.3)
        for word in "is the first word of a short streamed answer.".split():
            piece(delta(word + " "))
        piece(json.dumps({"choices": [{"index": 0, "delta": {}, "finish_reason": "stop"}]}))
        piece("[DONE]")
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()

    def log_message(self, *args):
        pass


def start_model():
    server = ThreadingHTTPServer(("127.0.0.1", 0), StreamingModel)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/v1"


def start_fresh_service():
    # Fresh data: the memory has no answer, so every question goes to the model.
    cli = TOP / "tests/fixtures/fake-memory-service/cli.mjs"
    child = subprocess.Popen(["node", str(cli), "--port", "0", "--data", "fresh"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return child, child.stdout.readline().strip()


# ---- page scripts ---------------------------------------------------------------------

# `painted(check)`: resolves with the wall-clock time (ms) of the frame after
# `check()` first holds (the DOM changed, then one frame drawn).
PAGE_HELPERS = """
  const wallNow = () => performance.timeOrigin + performance.now();
  const painted = (check) => new Promise((resolve) => {
    const settle = () => requestAnimationFrame(() => setTimeout(() => resolve(wallNow()), 0));
    if (check()) return settle();
    const watch = new MutationObserver(() => { if (check()) { watch.disconnect(); settle(); } });
    watch.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  const ipc = window.__QUORIX_IPC__;
  const button = (label) => [...document.querySelectorAll('section[aria-label=Ask] button')].find((b) => b.textContent.trim() === label);
  const askInput = () => document.querySelector('[aria-label="Ask Quorix"]');
  const typeInto = (field, value) => {
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(field, value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const until = async (check, ms = 20000) => {
    const end = performance.now() + ms;
    while (!check()) {
      if (performance.now() > end) throw new Error('timed out: ' + check + ' on ' + document.querySelector('main')?.innerText.slice(0, 600));
      await new Promise((r) => setTimeout(r, 20));
    }
  };
  // "New conversation" is offered once the thread holds a turn.
  const newConversation = async () => {
    if (button('New conversation')) {
      await until(() => !button('New conversation').disabled);
      button('New conversation').click();
    }
    await until(() => document.querySelectorAll('[data-thread] [data-turn-key]').length === 0 && askInput() && !askInput().disabled);
  };
"""

# One streamed answer: a fresh conversation, then the page watches for the
# first word while the bench types the question as a user would.
WATCH_JS = PAGE_HELPERS + """
  const [firstWord, done] = arguments;
  (async () => {
    await newConversation();
    window.__firstWord = painted(() => (document.querySelector('[data-streaming-answer] [data-answer-text]')?.textContent ?? '').includes(firstWord));
    done({});
  })().catch((e) => done({ error: String(e) }));
"""

SEEN_JS = PAGE_HELPERS + """
  const [done] = arguments;
  (async () => {
    const late = new Promise((_, fail) => setTimeout(() => fail(new Error('no first word: ' + document.querySelector('main')?.innerText.slice(0, 400))), 20000));
    const seen = await Promise.race([window.__firstWord, late]);
    await until(() => !document.querySelector('[data-streaming-answer]') && !askInput().disabled);
    done({ seen });
  })().catch((e) => done({ error: String(e) }));
"""

# A kept memory answer as the view keeps it: Markdown, sources, meters.
SEED_JS = PAGE_HELPERS + """
  const [conversations, turnsEach, words, done] = arguments;
  (async () => {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    const some = (n) => Array.from({ length: n }, () => words[Math.floor(random() * words.length)]).join(' ');
    const ids = [];
    for (let c = 0; c < conversations; c++) {
      let id = null;
      const keeps = [];
      for (let t = 0; t < turnsEach; t++) {
        const answer = `**${some(3)}.** ${some(40)}.\\n\\n- ${some(12)}\\n- ${some(12)}\\n\\n${some(30)}.`;
        const record = {
          origin: 'memory', answer, confidence: 0.87, freshness: 0.95, access_level: 'Manager',
          sources: [0, 1, 2].map((s) => ({ title: `${some(4)} ${s}.docx`, type: 'doc', date: '2d ago' })),
          related: [some(8)], followups: [some(6) + '?'],
        };
        const turn = { question: some(8) + '?', answer, origin: 'memory', ending: 'complete', record, asked_at: Date.now() - (conversations - c) * 60000 + t };
        if (id === null) {
          id = (await ipc.invoke('history_keep_turn', { conversation_id: null, turn })).conversation_id;
        } else {
          keeps.push(ipc.invoke('history_keep_turn', { conversation_id: id, turn }));
        }
      }
      await Promise.all(keeps);
      ids.push(id);
    }
    done({ ids });
  })().catch((e) => done({ error: String(e) }));
"""

OPEN_JS = PAGE_HELPERS + """
  const [id, turns, done] = arguments;
  (async () => {
    await until(() => document.querySelector(`[data-history-row="${id}"] [data-history-open]`));
    const row = document.querySelector(`[data-history-row="${id}"] [data-history-open]`);
    const start = wallNow();
    // Open: every turn on screen, or the latest with the offer of the earlier ones.
    const shown = painted(() => {
      const count = document.querySelectorAll('[data-thread] [data-turn-key]').length;
      return count === turns || (count > 0 && document.querySelector('[data-thread] [data-earlier-turns]') !== null);
    });
    row.click();
    done({ ms: (await shown) - start });
  })().catch((e) => done({ error: String(e) }));
"""

NEW_JS = PAGE_HELPERS + """
  const [done] = arguments;
  (async () => {
    await newConversation();
    done({});
  })().catch((e) => done({ error: String(e) }));
"""

SEARCH_JS = PAGE_HELPERS + """
  const [queries, done] = arguments;
  (async () => {
    const field = document.querySelector('[aria-label="Search history"]');
    const times = [];
    for (const words of queries) {
      typeInto(field, '');
      await until(() => !document.querySelector('[data-history-hit]'));
      await new Promise((r) => setTimeout(r, 50));
      const start = wallNow();
      const shown = painted(() => {
        const hits = [...document.querySelectorAll('[data-history-hit]')];
        return hits.length > 0 && hits.every((hit) => hit.textContent.toLowerCase().includes(words.split(' ')[0].toLowerCase()));
      });
      typeInto(field, words);
      times.push((await shown) - start);
    }
    typeInto(field, '');
    done({ times });
  })().catch((e) => done({ error: String(e) }));
"""

VOCABULARY = ("steel invoice programme site meeting recovery weekend overtime supplier delivery clinic contract "
              "payment retention variation drawing approval concrete scaffold crane permit inspection snagging "
              "handover budget forecast margin tender estimate subcontractor foreman schedule delay claim "
              "warranty defect roofing glazing cladding drainage foundation survey planning heritage").split()


class Driver:
    """One WebDriver session of the automation build on a fresh profile."""

    def __init__(self, profile, env):
        port = 5444 + os.getpid() % 1000
        self.child = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
        self.base = f"http://127.0.0.1:{port}"
        for _ in range(100):
            try:
                self.call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": automation_program, "args": []}}}})["sessionId"]
        # Seeding thousands of turns takes longer than WebDriver's 30 s for a script.
        self.call("POST", f"/session/{self.session}/timeouts", {"script": 600_000})

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method, headers={"content-type": "application/json"})
        with urllib.request.urlopen(request, timeout=600) as reply:
            return json.loads(reply.read())["value"]

    def run(self, script, *args):
        answer = self.call("POST", f"/session/{self.session}/execute/async", {"script": script, "args": list(args)})
        if isinstance(answer, dict) and "error" in answer:
            raise RuntimeError(answer["error"])
        return answer

    def sync(self, script, *args):
        return self.call("POST", f"/session/{self.session}/execute/sync", {"script": script, "args": list(args)})

    def type(self, css, text):
        element = self.call("POST", f"/session/{self.session}/element", {"using": "css selector", "value": css})
        self.call("POST", f"/session/{self.session}/element/{list(element.values())[0]}/value", {"text": text})

    def open_ask(self):
        self.sync("[...document.querySelectorAll('nav[aria-label=Views] button')].find((b) => b.title.startsWith('Ask')).click()")
        time.sleep(1.5)

    def close(self):
        try:
            self.call("DELETE", f"/session/{self.session}")
        finally:
            stop(self.child)


def judged(figure, limit, unit):
    return f"{figure:.1f} {unit} ({'met' if figure <= limit else 'NOT met'}; target ≤ {limit:g} {unit})"


def main():
    service, api_url = start_fresh_service()
    model, model_url = start_model()
    profile = tempfile.mkdtemp(prefix="bench-conversation-")
    config = Path(profile) / "config/com.quorixos.desktop/config.json"
    config.parent.mkdir(parents=True)
    config.write_text(json.dumps({
        "quorix_config": {"api_url": api_url, "auth_token": None, "connected_sources": [], "deployment_mode": "hybrid",
                          "first_launch": False, "onboarding_done": True, "workspace_id": None, "workspace_name": "Acme Corp"},
        "quorix_ai_provider": {"provider": "local", "address": model_url, "model": "bench-model"},
    }))
    env = dict(os.environ, XDG_CONFIG_HOME=f"{profile}/config", XDG_DATA_HOME=f"{profile}/data", XDG_CACHE_HOME=f"{profile}/cache")
    driver = Driver(profile, env)
    try:
        time.sleep(2)
        driver.open_ask()
        seen = []
        for attempt in range(STREAMS):
            driver.run(WATCH_JS, FIRST_WORD)
            driver.type('[aria-label="Ask Quorix"]', f"What should we plan for next quarter, try {attempt}?\uE007")
            seen.append(driver.run(SEEN_JS)["seen"])
        latencies = [painted - sent for painted, sent in zip(seen, first_bytes)]
        print("Ask's conversation (automation build, WebKitWebDriver)")
        print(f"  first streamed word, from the model's first byte to painted ({STREAMS} answers): "
              f"median {judged(statistics.median(latencies), 50, 'ms')}, max {max(latencies):.1f} ms")

        [long_id] = driver.run(SEED_JS, 1, 200, VOCABULARY)["ids"]
        # Both memory figures after the same reload, so only the thread differs.
        driver.sync("location.reload()")
        time.sleep(3)
        driver.open_ask()
        driver.run(NEW_JS)
        time.sleep(3)
        empty = alone_mib(driver.child.pid)
        opened = driver.run(OPEN_JS, long_id, 200)["ms"]
        time.sleep(3)
        grown = alone_mib(driver.child.pid)
        print(f"  a conversation of 200 turns, from a press on its history row to painted: {judged(opened, 300, 'ms')}")
        if empty is not None and grown is not None:
            print(f"  the window's memory with it open over an empty Ask: {judged(grown - empty, 30, 'MiB')} "
                  f"({empty:.0f} → {grown:.0f} MiB, alone)")

        started = time.monotonic()
        driver.run(SEED_JS, 490, 20, VOCABULARY)
        seeded = time.monotonic() - started
        driver.sync("location.reload()")
        time.sleep(3)
        driver.open_ask()
        queries = random.Random(3).sample(VOCABULARY, 20)
        times = driver.run(SEARCH_JS, queries)["times"]
        print(f"  history search over 10,000 kept turns ({len(queries)} searches; the turns kept in {seeded:.0f} s), "
              f"from the key press to its results painted: median {judged(statistics.median(times), 30, 'ms')}, "
              f"max {max(times):.1f} ms")
    finally:
        driver.close()
        model.shutdown()
        service.terminate()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
