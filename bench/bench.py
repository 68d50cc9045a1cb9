#!/usr/bin/python3
"""Measures the program against a minimal WebKitGTK page host and Chromium.

Runs inside a private desktop session (scripts/with-desktop-session), with the
fake memory service on loopback. All three show the same built document in
the same state: a returning user's Home with the service online. The program
reads its stored configuration through its real bridge; the two references
get a stand-in bridge script (the page tests' fake host) that answers the same
record.

usage: bench.py PROGRAM AUTOMATION_PROGRAM MINIMAL_HOST DOCUMENT_FOLDER
"""
import json
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from http.server import BaseHTTPRequestHandler, SimpleHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

import numpy as np
from Xlib import X, display

from processes import alone_mib, cpu_seconds, pss_mib, stop

HERE = Path(__file__).resolve().parent
TOP = HERE.parent
# A small window of another program that takes the keyboard focus while it is open.
OTHER_WINDOW = TOP / "tests" / "window" / "lib" / "other_window.py"
BG0 = (0x07, 0x09, 0x0F)
WIDTH, HEIGHT = 1100, 720
STARTS = int(os.environ.get("BENCH_STARTS", "7"))
SOAK_MINUTES = float(os.environ.get("BENCH_SOAK_MINUTES", "10"))
IDLE_SECONDS = 10
SETTLE_SECONDS = 8

program, automation_program, minimal_host, document_folder = sys.argv[1:5]


# ---- the fake memory service -------------------------------------------------

def start_fake_service():
    # --cors: the references' pages and the page-fetch figure reach it with
    # the page's own fetch; the program goes through its host, where CORS
    # plays no part.
    cli = TOP / "tests/fixtures/fake-memory-service/cli.mjs"
    child = subprocess.Popen(["node", str(cli), "--port", "0", "--cors"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return child, child.stdout.readline().strip()


def returning_user(api_url):
    return {
        "api_url": api_url, "auth_token": None, "connected_sources": ["gdrive", "gmail"],
        "deployment_mode": "hybrid", "first_launch": False, "onboarding_done": True,
        "workspace_id": None, "workspace_name": "Acme Corp",
    }


# ---- the three contestants ------------------------------------------------------

def fake_bridge_script(api_url, folder):
    """The page tests' fake host, answering a returning user's record. Its
    http_exchange goes out with the page's own fetch (these pages have no
    policy that stops it), so the fake service is started with --cors."""
    def plain(name):
        return (TOP / "ui/tests" / name).read_text().replace("export function ", "function ").replace(
            "export async function ", "async function ")
    record = dict(returning_user(api_url), anthropic_key=None, openai_key=None, tenant_id=None)
    options = {"answers": {"load_config": {"value": record}, "get_app_version": {"value": "bench"}}}
    path = Path(folder) / "bridge.js"
    # In a function of its own, so that none of its names reach the page's globals.
    path.write_text(f"(() => {{\n{plain('fakeHost.mjs')}\n{plain('forwardExchange.mjs')}\n"
                    f"window.__fakeHostForward = (args) => forwardExchange(args);\n"
                    f"installFakeHost({json.dumps(options)});\n}})();\n")
    return path


class DocumentHandler(SimpleHTTPRequestHandler):
    """Serves the built document, with the stand-in bridge loaded first."""
    bridge = b""

    def do_GET(self):
        if self.path == "/bridge.js":
            return self.reply(self.bridge, "text/javascript")
        if self.path in ("/", "/index.html"):
            page = (Path(document_folder) / "index.html").read_bytes()
            return self.reply(page.replace(b"<head>", b'<head><script src="/bridge.js"></script>', 1), "text/html")
        return super().do_GET()

    def reply(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def start_document_server(bridge_path):
    DocumentHandler.bridge = Path(bridge_path).read_bytes()
    handler = lambda *a, **k: DocumentHandler(*a, directory=document_folder, **k)  # noqa: E731
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def contestants(api_url, work):
    bridge = fake_bridge_script(api_url, work)
    server = start_document_server(bridge)
    page = f"http://127.0.0.1:{server.server_address[1]}/index.html"

    def the_program_first_time(profile):
        config = Path(profile) / "config/com.quorixos.desktop/config.json"
        config.parent.mkdir(parents=True)
        config.write_text(json.dumps({"quorix_config": returning_user(api_url)}, indent=2))
        # The desktop's own settings live in the same folder: the session's
        # (a dark desktop, as the others see it) go with the profile.
        desktop = Path(os.environ.get("XDG_CONFIG_HOME", Path.home() / ".config")) / "gtk-3.0"
        if desktop.is_dir():
            shutil.copytree(desktop, Path(profile) / "config/gtk-3.0")
        return [program], {"XDG_CONFIG_HOME": str(Path(profile) / "config")}

    # A returning user has run the program before: the last run left the
    # picture of its settled Home that the next start shows first.
    def the_program(profile):
        command, extra = the_program_first_time(profile)
        env = dict(os.environ, XDG_CACHE_HOME=f"{profile}/cache", XDG_DATA_HOME=f"{profile}/data", **extra)
        picture = Path(profile) / "cache/com.quorixos.desktop/start-picture"
        run = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
        deadline = time.monotonic() + 10
        while not picture.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.3)  # written by a thread of its own: let it land
        stop(run)
        if not picture.exists():
            raise RuntimeError("the program kept no start picture")
        return command, extra

    # Drawing directly on the CPU, as the program does on a machine without
    # a GPU render node (like this one); the composited default is kept as a
    # second reference.
    def the_minimal_host(profile):
        return [minimal_host, "--direct", document_folder, str(bridge)], {}

    def the_composited_minimal_host(profile):
        return [minimal_host, document_folder, str(bridge)], {}

    def chromium(profile):
        sandbox = ["--no-sandbox"] if os.getuid() == 0 else []  # Chromium refuses to run its sandbox as root
        return ["/usr/bin/chromium", *sandbox, f"--app={page}", f"--user-data-dir={profile}/chromium",
                f"--window-size={WIDTH},{HEIGHT}", "--window-position=0,0", "--no-first-run",
                "--no-default-browser-check", "--password-store=basic", "--disable-component-update"], {}

    return {"program": the_program, "program (no picture)": the_program_first_time, "minimal host": the_minimal_host,
            "minimal (comp.)": the_composited_minimal_host, "chromium": chromium}


# ---- watching the screen ----------------------------------------------------------

class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def main_window(self):
        """The largest mapped top-level window's rectangle, or None."""
        best = None
        for child in self.root.query_tree().children:
            try:
                attributes = child.get_attributes()
                geometry = child.get_geometry()
            except Exception:  # the window went away meanwhile
                continue
            if attributes.map_state != X.IsViewable or geometry.width < 800 or geometry.height < 500:
                continue
            if best is None or geometry.width * geometry.height > best[2] * best[3]:
                best = (geometry.x, geometry.y, geometry.width, geometry.height, child.id)
        return best

    def grab(self, rect):
        x, y, w, h = rect[:4]
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        pixels = np.frombuffer(image.data, dtype=np.uint8).reshape(h, w, 4)
        return pixels[:, :, 2::-1][::2, ::2].astype(np.int16)  # RGB, every other pixel


def is_bg0(frame):
    return np.all(np.abs(frame - np.array(BG0)) <= 2, axis=2)


def watch_start(screen, deadline):
    """Frames of the main window from its mapping until `deadline`: (time, frame)."""
    frames = []
    while time.monotonic() < deadline:
        window = screen.main_window()
        if window:
            try:
                frames.append((time.monotonic(), screen.grab(window)))
            except Exception:
                pass
        time.sleep(0.004)
    return frames


def ink_of(frame):
    """The view's ink: its text, icons and accents, bright on the page's dark
    surfaces (every surface colour has no channel above 0x44)."""
    return frame.max(axis=2) >= 0x58


def first_view(frames, spawned):
    """When the view's text is painted (nine tenths of the settled frame's
    ink pixels within a small tolerance of their settled colour), when its
    background is (half of what differs from bg0 once settled, which a plain
    dark fill of the surfaces already meets), and whether any earlier frame
    showed a colour that is neither bg0 nor part of that view (a flash)."""
    settled = frames[-1][1]
    content = ~is_bg0(settled)
    ink = ink_of(settled)
    needed_content = max(1, content.sum() // 2)
    needed_ink = max(1, int(ink.sum() * 0.9))
    background = flash = None
    for at, frame in frames:
        if frame.shape != settled.shape:
            continue
        near_final = np.all(np.abs(frame - settled) <= 24, axis=2)
        if background is None and (near_final & content).sum() >= needed_content:
            background = at - spawned
        if (near_final & ink).sum() >= needed_ink:
            return at - spawned, background if background is not None else at - spawned, flash
        stray = ~is_bg0(frame) & ~near_final
        if stray.mean() > 0.02 and flash is None:
            colour = np.median(frame[stray], axis=0).astype(int)
            flash = "#%02X%02X%02X over %d%%" % (*colour, round(100 * stray.mean()))
    return None, background, flash


# ---- processes ----------------------------------------------------------------------

def one_start(name, make_command, screen):
    """One cold start: a fresh profile, measured, then ended."""
    profile = tempfile.mkdtemp(prefix="bench-profile-")
    command, extra = make_command(profile)
    env = dict(os.environ, XDG_CACHE_HOME=f"{profile}/cache", XDG_DATA_HOME=f"{profile}/data", **extra)
    spawned = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        frames = watch_start(screen, spawned + SETTLE_SECONDS)
        shown, background, flash = first_view(frames, spawned) if frames else (None, None, "no window")
        if os.environ.get("BENCH_FRAMES"):  # the frames up to the first view, to look at
            for at, frame in frames:
                if shown is not None and at - spawned > shown + 0.05:
                    break
                ppm = Path(os.environ["BENCH_FRAMES"]) / f"{name.replace(' ', '-')}-{at - spawned:06.3f}.ppm"
                ppm.write_bytes(b"P6 %d %d 255\n" % (frame.shape[1], frame.shape[0]) + frame.astype(np.uint8).tobytes())
        window = screen.main_window()
        if os.environ.get("BENCH_SHOTS"):  # what each contestant settled on, to look at
            shot = Path(os.environ["BENCH_SHOTS"]) / f"{name.replace(' ', '-')}.png"
            subprocess.run(["import", "-window", "root", str(shot)], check=False)
        result = {"frames": len(frames), "first view": shown, "background": background, "flash": flash,
                  "pss": pss_mib(child.pid), "alone": alone_mib(child.pid)}
        if window:  # idle in front of the user: the window has the focus
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window[4])], check=False)
            time.sleep(1)
        before = cpu_seconds(child.pid)
        time.sleep(IDLE_SECONDS)
        result["idle cpu"] = cpu_seconds(child.pid) - before
        if window:  # visible, behind the window the user works in
            other = subprocess.Popen([sys.executable, str(OTHER_WINDOW)], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            if other.stdout.readline().strip() != b"focused":
                raise RuntimeError("the other window did not take the focus")
            time.sleep(1)
            before = cpu_seconds(child.pid)
            time.sleep(IDLE_SECONDS)
            result["unfocused cpu"] = cpu_seconds(child.pid) - before
            other.stdin.close()
            other.wait(5)
            subprocess.run(["xdotool", "windowunmap", str(window[4])], check=False)
            time.sleep(1)
            before = cpu_seconds(child.pid)
            time.sleep(IDLE_SECONDS)
            result["hidden cpu"] = cpu_seconds(child.pid) - before
        return result
    finally:
        stop(child)
        shutil.rmtree(profile, ignore_errors=True)


# ---- the program alone ------------------------------------------------------------------

# Page script: the page clock's resolution, and `timeRequests(send)`, which
# times 200 requests one after another (after 10 that open the connection)
# singly and in batches of 10: the page clock counts whole milliseconds, so a
# batch's mean is the finer figure per request.
REQUEST_TIMING_JS = """
  const clockResolution = () => {
    const tick = performance.now();
    let next;
    do { next = performance.now(); } while (next === tick);
    return next - tick;
  };
  const timeRequests = async (send) => {
    for (let i = 0; i < 10; i++) await send();
    const each = [], batches = [];
    const start = performance.now();
    for (let batch = 0; batch < 20; batch++) {
      const batchStart = performance.now();
      for (let i = 0; i < 10; i++) {
        const before = performance.now();
        await send();
        each.push(performance.now() - before);
      }
      batches.push((performance.now() - batchStart) / 10);
    }
    return { each, batches, mean: (performance.now() - start) / 200 };
  };
"""


def webdriver_figures(api_url):
    """The bridge's round trip and the asset service's time per request,
    measured inside the automation build's page."""
    profile = tempfile.mkdtemp(prefix="bench-profile-")
    config = Path(profile) / "config/com.quorixos.desktop/config.json"
    config.parent.mkdir(parents=True)
    config.write_text(json.dumps({"quorix_config": returning_user(api_url)}))
    env = dict(os.environ, XDG_CONFIG_HOME=f"{profile}/config", XDG_CACHE_HOME=f"{profile}/cache")
    port = 4444 + os.getpid() % 1000
    driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    base = f"http://127.0.0.1:{port}"

    def call(method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(base + path, data=data, method=method, headers={"content-type": "application/json"})
        with urllib.request.urlopen(request, timeout=120) as reply:
            return json.loads(reply.read())["value"]

    try:
        for _ in range(100):
            try:
                call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        session = call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": automation_program, "args": []}}}})["sessionId"]
        time.sleep(2)
        script = REQUEST_TIMING_JS + """
          const [health, done] = arguments;
          (async () => {
            const resolution = clockResolution();
            const ipc = window.__QUORIX_IPC__;
            const timed = async (count, work) => {
              const each = [];
              const start = performance.now();
              for (let i = 0; i < count; i++) {
                const before = performance.now();
                await work();
                each.push(performance.now() - before);
              }
              return { each, mean: (performance.now() - start) / count };
            };
            const bridge = await timed(1000, () => ipc.invoke('get_app_version', {}));
            const script = document.querySelector('script[type=module]').src;
            const assets = await timed(200, async () => (await fetch(script, { cache: 'no-store' })).arrayBuffer());
            // A memory-service request as the page makes it, status only.
            const exchange = await timeRequests(async () => {
              const answer = await ipc.invoke('http_exchange', { url: health, method: 'GET', headers: [], body: null, timeout_ms: 5000, read: 'never' });
              if (answer.kind !== 'reply' || answer.status !== 200) throw new Error(JSON.stringify(answer));
            }).catch((e) => ({ error: String(e) }));
            done({ resolution, bridge, assets, exchange });
          })().catch((e) => done({ error: String(e) }));
        """
        figures = call("POST", f"/session/{session}/execute/async", {"script": script, "args": [f"{api_url}/health"]})
        call("DELETE", f"/session/{session}")
        return figures
    finally:
        stop(driver)
        shutil.rmtree(profile, ignore_errors=True)


def page_fetch_figures(api_url, work):
    """The same memory-service requests through the page's own fetch, in the
    minimal host: the same WebKit as the program's, without its policy, so
    the page may reach the (permissive) fake itself. The page posts its
    figures back to a collector on loopback."""
    received = queue.Queue()

    class Collector(BaseHTTPRequestHandler):
        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            received.put(json.loads(body))

        def log_message(self, *args):
            pass

    collector = ThreadingHTTPServer(("127.0.0.1", 0), Collector)
    threading.Thread(target=collector.serve_forever, daemon=True).start()
    # Runs once the document has loaded and settled, as the program's does.
    measure = "{" + REQUEST_TIMING_JS + """
      window.addEventListener('load', () => setTimeout(async () => {
        const health = %s, collector = %s;
        const resolution = clockResolution();
        // Like read: 'never', the status only: fetch resolves at the head.
        const figures = await timeRequests(async () => {
          const reply = await fetch(health, { cache: 'no-store' });
          if (reply.status !== 200) throw new Error('status ' + reply.status);
        }).then((fetched) => ({ resolution, fetched }), (e) => ({ error: String(e) }));
        fetch(collector, { method: 'POST', body: JSON.stringify(figures) });
      }, 2000));
    }""" % (json.dumps(f"{api_url}/health"), json.dumps(f"http://127.0.0.1:{collector.server_address[1]}/figures"))
    script = Path(work) / "page-fetch.js"
    script.write_text(fake_bridge_script(api_url, work).read_text() + measure)
    child = subprocess.Popen([minimal_host, document_folder, str(script)], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        return received.get(timeout=120)
    except queue.Empty:
        return {"error": "the minimal host sent no figures"}
    finally:
        stop(child)
        collector.shutdown()


def soak(make_command, minutes):
    """The memory of the tree once the page has settled (a minute after the
    start: the web process still grows for a while after its first view) and
    after `minutes` more of polling; alone (see alone_mib) where it can be
    read, else PSS."""
    profile = tempfile.mkdtemp(prefix="bench-profile-")
    command, extra = make_command(profile)
    env = dict(os.environ, XDG_CACHE_HOME=f"{profile}/cache", XDG_DATA_HOME=f"{profile}/data", **extra)
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    measure = alone_mib if os.geteuid() == 0 else pss_mib
    try:
        time.sleep(60)
        first = measure(child.pid)
        time.sleep(minutes * 60)
        return first, measure(child.pid), "alone" if measure is alone_mib else "PSS"
    finally:
        stop(child)
        shutil.rmtree(profile, ignore_errors=True)


def brotli_size(path):
    return len(subprocess.run(["brotli", "-c", "-q", "11", str(path)], capture_output=True, check=True).stdout)


# ---- report ---------------------------------------------------------------------------------

def spread(values, unit, digits=2):
    values = [v for v in values if v is not None]
    if not values:
        return "—"
    return f"{min(values):.{digits}f} / {statistics.median(values):.{digits}f} / {max(values):.{digits}f} {unit}"


def median(results, name, key):
    values = [r[key] for r in results.get(name, []) if r.get(key) is not None]
    return statistics.median(values) if values else None


def ratio(a, b):
    return "—" if a is None or b in (None, 0) else f"{a / b:.2f}"


def targets(results):
    """Each target beside its figure, and whether it is met."""
    def judged(figure, limit, text):
        if figure is None:
            return f"{text}: —"
        # Judged as printed, to two places.
        return f"{text}: {figure:.2f} ({'met' if round(figure, 2) <= limit else 'NOT met'}; target ≤ {limit:g})"

    def of(name, key):
        return median(results, name, key)

    def over(key, reference, program="program"):
        a, b = of(program, key), of(reference, key)
        return None if a is None or not b else a / b

    # A light frame: a flash brighter than any surface of the dark page.
    flashes = sorted({r["flash"] for r in results.get("program", [])
                      if r.get("flash") and r["flash"].startswith("#") and max(bytes.fromhex(r["flash"][1:7])) >= 0x58})
    return [
        judged(over("first view", "minimal host"), 0.75, "first view with text ÷ minimal host (direct)"),
        judged(over("first view", "chromium"), 0.7, "first view with text ÷ Chromium"),
        # A first start on this device has no picture of an earlier one: the
        # page's own first view is all there is.
        judged(over("first view", "minimal host", "program (no picture)"), 0.75,
               "first start (no picture yet): first view with text ÷ minimal host (direct)"),
        judged(over("first view", "chromium", "program (no picture)"), 0.7,
               "first start (no picture yet): first view with text ÷ Chromium"),
        judged(of("program", "idle cpu"), 0.1, "idle CPU with the pulse, s per 10 s"),
        judged(over("idle cpu", "chromium"), 0.3, "idle CPU ÷ Chromium"),
        judged(over("alone", "chromium"), 0.55, "memory alone ÷ Chromium"),
        judged(of("program", "unfocused cpu"), 0.02, "unfocused CPU, s per 10 s (~0)"),
        judged(of("program", "hidden cpu"), 0.02, "hidden CPU, s per 10 s (~0)"),
        f"no light frame before the view: {'met' if not flashes else 'NOT met: ' + ', '.join(flashes)}",
    ]


def main():
    service, api_url = start_fake_service()
    work = tempfile.mkdtemp(prefix="bench-")
    try:
        screen = Screen()
        players = contestants(api_url, work)
        only = os.environ.get("BENCH_ONLY")
        players = {name: make for name, make in players.items() if not only or name == only}
        results = {name: [] for name in players}
        for round_number in range(STARTS):
            for name, make_command in players.items():  # interleaved cold starts
                results[name].append(one_start(name, make_command, screen))
                print(f"  start {round_number + 1}/{STARTS} {name}: {results[name][-1]}", file=sys.stderr, flush=True)

        print(f"\n{STARTS} cold starts each, interleaved; min / median / max\n")
        columns = [("first view (text)", "first view", "s", 2), ("background", "background", "s", 2),
                   ("memory alone", "alone", "MiB", 0), ("tree PSS", "pss", "MiB", 0),
                   ("idle CPU / 10 s", "idle cpu", "s", 2), ("unfocused / 10 s", "unfocused cpu", "s", 2),
                   ("hidden / 10 s", "hidden cpu", "s", 2)]
        print(f"{'':20}" + "".join(f"{title:>24}" for title, *_ in columns) + "  flash before the view")
        for name, runs in results.items():
            flashes = sorted({r['flash'] for r in runs if r['flash']})
            print(f"{name:20}" + "".join(f"{spread([r.get(key) for r in runs], unit, digits):>24}" for _, key, unit, digits in columns)
                  + f"  {', '.join(flashes) if flashes else 'none'}")

        figures = webdriver_figures(api_url)
        binary = Path(program)
        main_script = max(Path(document_folder, "assets").glob("index-*.js"), key=lambda p: p.stat().st_size)
        stripped = Path(work) / "stripped"
        subprocess.run(["strip", "-o", str(stripped), str(binary)], check=True)
        print("\nthe program alone")
        print(f"  size: {binary.stat().st_size / 1e6:.2f} MB as built, {stripped.stat().st_size / 1e6:.2f} MB stripped")
        print(f"  main script: {brotli_size(main_script) / 1000:.1f} KB Brotli ({main_script.name})")
        def timing(figure):
            each = sorted(figure["each"])
            return (f"mean {figure['mean']:.3f} ms; single calls median {statistics.median(each):.3f} ms, "
                    f"99th percentile {each[int(len(each) * 0.99)]:.3f} ms")
        if "bridge" in figures:
            print(f"  bridge round trip (1,000 calls): {timing(figures['bridge'])} (page clock resolution {figures['resolution']:.3f} ms)")
            print(f"  asset service (200 requests of the main script): {timing(figures['assets'])}")
        else:
            print(f"  bridge and asset figures: {figures}")
        fetched = page_fetch_figures(api_url, work)
        exchange = figures.get("exchange", figures)
        if "each" in exchange and "fetched" in fetched:
            added = statistics.median(exchange["batches"]) - statistics.median(fetched["fetched"]["batches"])
            print(f"  memory-service request through the host (200 GET /health, http_exchange): {timing(exchange)}")
            print(f"  the same through the page's own fetch (minimal host): {timing(fetched['fetched'])}")
            print(f"  added by the host per request: median {added:.2f} ms (medians of 20 batches of 10; target ≤ 2 ms)")
        else:
            print(f"  memory-service request figures: host {exchange}, page fetch {fetched}")
        if SOAK_MINUTES > 0:
            first, last, kind = soak(players["program"], SOAK_MINUTES)
            print(f"  memory ({kind}) from 1 min after the start over {SOAK_MINUTES:g} min of polling: "
                  f"{first:.0f} → {last:.0f} MiB ({last - first:+.0f} MiB; target ≤ +5 MiB)")

        print("\nratios of medians (program / reference)")
        for reference in ("minimal host", "minimal (comp.)", "chromium"):
            print(f"  against {reference:20} first view (text) {ratio(median(results, 'program', 'first view'), median(results, reference, 'first view'))}"
                  f"   background {ratio(median(results, 'program', 'background'), median(results, reference, 'background'))}"
                  f"   memory alone {ratio(median(results, 'program', 'alone'), median(results, reference, 'alone'))}"
                  f"   PSS {ratio(median(results, 'program', 'pss'), median(results, reference, 'pss'))}"
                  f"   idle CPU {ratio(median(results, 'program', 'idle cpu'), median(results, reference, 'idle cpu'))}")
        print("\ntargets (the program's medians)")
        for line in targets(results):
            print(f"  {line}")
    finally:
        service.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
