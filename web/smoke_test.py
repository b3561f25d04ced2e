#!/usr/bin/env python3
"""The browser smoke test: python3 web/smoke_test.py PAGE_DIR [--out DIR] [--no-play].

Serves PAGE_DIR on 127.0.0.1 (a free port), opens it in headless Chromium drawing WebGL 2 on SwiftShader
(driven through its DevTools pipe, web/cdp.py), and
1. as a player opens it: checks that the game reached its menu (the page's console line "sightline: scene
   MenuScene"), that the screenshot is a real picture (a PNG of the window's size with many colours, not
   one flat fill) and that the preferences survive a reload;
2. on a fresh browser storage, opened as index.html?test (the test holds the game's clock: the same taps
   give the same game), plays through the page's touches from the splash to a won level 0, with the kill
   camera's bullet time, then visits the store and sets the sound volume, reloads, and checks that the
   win, the coins and the volume are what the game reads back (web/level_zero_play.py); the menu, scoped,
   kill camera, win and store screenshots must be real pictures too, the menu's Play button green.
Prints what it measured: the first frame's real time from opening the page (its console line) and the
download (what the server sends for the page, gzip as served). Exit 0 when every check passes.
"""
import argparse
import base64
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import level_zero_play  # noqa: E402
import serve  # noqa: E402
from page_player import PagePlayer, PageProblem  # noqa: E402

WIDTH, HEIGHT = 1280, 720


def read_png(path):
    """(width, height, rows of RGB(A) bytes) for an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"unexpected PNG format (depth {depth}, colour {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def pixel(path, x, y):
    """The (r, g, b) at (x, y) of a PNG."""
    _, _, channels, rows = read_png(path)
    row = rows[int(y)]
    return tuple(row[int(x) * channels:int(x) * channels + 3])


def picture_problems(path):
    """What makes the screenshot not a real picture of the game (empty: it is one)."""
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return [f"no screenshot was written ({path})"]
    width, height, channels, rows = read_png(path)
    name = os.path.basename(path)
    problems = []
    if (width, height) != (WIDTH, HEIGHT):
        problems.append(f"{name} is {width}x{height}, not {WIDTH}x{HEIGHT}")
    colours, lit, samples = set(), 0, 0
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            r, g, b = row[x * channels:x * channels + 3]
            colours.add((r >> 3, g >> 3, b >> 3))
            lit += (r + g + b) > 60
            samples += 1
    if len(colours) < 64:
        problems.append(f"{name} has only {len(colours)} colours: a flat or empty frame")
    if lit < samples // 10:
        problems.append(f"only {100 * lit // samples}% of {name} is lit: a black page")
    return problems


def chromium_command(profile):
    command = ["chromium"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to run its sandbox as root
    command += ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", f"--user-data-dir={profile}",
                f"--window-size={WIDTH},{HEIGHT}", "--hide-scrollbars", "about:blank"]
    return command


def tap(browser, session, x, y):
    """One finger down and up at (x, y), CSS pixels from the top left."""
    point = [{"x": x, "y": y, "id": 1}]
    browser.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point}, session=session)
    time.sleep(0.1)
    browser.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, session=session)


def served_size(page, name):
    gz = os.path.join(page, name + ".gz")
    return os.path.getsize(gz if os.path.isfile(gz) else os.path.join(page, name))


menu_button = None  # the menu's Play button as the test page reported it


def play_level_zero(browser, session, origin, args):
    """Part 2: the scripted play on a fresh storage; its failures, and its screenshots by name."""
    global menu_button
    # A fresh storage: the first part's visit has left its preferences there.
    browser.send("Page.navigate", {"url": "about:blank"}, session=session)
    time.sleep(0.5)
    browser.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"}, session=session)
    started = time.monotonic()
    player = PagePlayer(browser, session, log=lambda line: print("  " + line, flush=True),
                        deadline=started + args.play_seconds)
    print("playing level 0 through the page's touches", flush=True)
    try:
        facts, shots = level_zero_play.play(player, origin + "/index.html?test", os.path.abspath(args.out),
                                            player.log)
    except (PageProblem, TimeoutError, RuntimeError) as e:
        return [f"the play of level 0 stopped: {e}"], {}
    shot = facts["shot"]
    print(f"  played in {time.monotonic() - started:.0f} s of real time; the shot at {shot['time']:.2f} s of "
          f"game time met {shot['lastHit']}; after the reload the game read LevelsUnlocked "
          f"{facts['reloaded']['prefs'].get('LevelsUnlocked')}, Coins {facts['reloaded']['prefs'].get('Coins')}, "
          f"Sound {facts['reloaded']['prefs'].get('Sound', 0):.3f}", flush=True)
    menu_button = PagePlayer.button(facts["menu"], "TAG_BTN_MMPLAY")
    failures = level_zero_play.problems(facts)
    if not menu_button:
        failures.append("the menu of the test page shows no Play button")
    return failures, shots


def play_button_problems(path, button):
    """The menu's Play button is green where it has no text: its left end."""
    r, g, b = pixel(path, button["x"] - button["w"] * 0.4, button["y"])
    if not (g > r + 40 and g > b + 20):
        return [f"the menu's Play button is not green in {os.path.basename(path)} (rgb {r}, {g}, {b})"]
    return []


def scope_problems(path):
    """Through the scope the screen is a lit circle in black: its middle lit, beside it black."""
    centre = sum(pixel(path, WIDTH / 2 - 60, HEIGHT / 2 + 60))
    outside = sum(pixel(path, 150, HEIGHT / 2))
    if centre < 120 or outside > 30:
        return [f"scoped.png does not look through a scope (the middle {centre}, beside the circle {outside})"]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--out", default="build/web/smoke")
    parser.add_argument("--timeout", type=float, default=90, help="seconds to wait for the menu")
    parser.add_argument("--no-play", action="store_true", help="only the menu and the reload, not level 0")
    parser.add_argument("--play-seconds", type=float, default=420,
                        help="real seconds the play of level 0 may take in all")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    os.makedirs(args.out, exist_ok=True)
    screenshot = os.path.abspath(os.path.join(args.out, "menu.png"))
    if os.path.exists(screenshot):
        os.remove(screenshot)

    times = {}

    def on_request(path, method):
        now = time.monotonic()
        if path in ("/", "/index.html") and "page" not in times:
            times["page"] = now
        if path.startswith("/first-frame") and "first" not in times:
            times["first"] = now

    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    sock.close()
    server = serve.http.server.ThreadingHTTPServer(("127.0.0.1", port), serve.handler_for(page, on_request))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{port}/index.html"

    profile = tempfile.mkdtemp(prefix="sightline-chromium-")
    browser = cdp.Browser(chromium_command(profile))
    failures, console, shots = [], [], {}
    try:
        targets = browser.send("Target.getTargets")["targetInfos"]
        page_target = next(t["targetId"] for t in targets if t["type"] == "page")
        session = browser.send("Target.attachToTarget", {"targetId": page_target, "flatten": True})["sessionId"]
        browser.send("Runtime.enable", session=session)
        browser.send("Page.enable", session=session)
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False}, session=session)
        opened = time.monotonic()
        browser.send("Page.navigate", {"url": url}, session=session)

        def console_has(prefix):
            return lambda m: (cdp.console_text(m) or "").startswith(prefix)

        first = browser.wait_for(console_has("sightline: first frame"), args.timeout)
        menu = browser.wait_for(console_has("sightline: scene MenuScene"), args.timeout)
        if first:
            times["first_real"] = first[0] - opened
        if not menu:
            failures.append("the menu never appeared (no 'sightline: scene MenuScene' on the page's console)")
        else:
            # The launch's app-open test ad covers the menu: its close button (top right) is tapped away
            # through the page's touch input, as a player would.
            time.sleep(1.5)
            tap(browser, session, WIDTH - 70, 70)
            time.sleep(1.5)
        shot = browser.send("Page.captureScreenshot", {"format": "png"}, session=session)
        with open(screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        # Saves: the data folder written on the first visit is in the browser's storage on the next.
        time.sleep(1.0)
        seen = len(browser.events)
        browser.send("Page.reload", session=session)
        stored = browser.wait_for(console_has("sightline: the browser storage holds"), args.timeout, after=seen)
        kept = (cdp.console_text(stored[1]) if stored else "").split(": ", 2)[-1].split()
        if "prefs.json" not in kept:
            failures.append("the preferences did not survive a reload (the storage held: " + " ".join(kept) + ")")
        if not args.no_play:
            played, shots = play_level_zero(browser, session, f"http://127.0.0.1:{port}", args)
            failures += played
        console = [cdp.console_text(m) for _, m in browser.events if cdp.console_text(m) is not None]
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
        server.shutdown()
    with open(os.path.join(args.out, "chromium.log"), "w") as f:
        f.write("".join(browser.log))
    with open(os.path.join(args.out, "console.log"), "w") as f:
        f.write("\n".join(console) + "\n")
    failures += picture_problems(screenshot)
    if not any(line.startswith("audio: device attached") for line in console):
        failures.append("the game's sound never reached the browser (no 'audio: device attached' line)")
    for path in shots.values():
        failures += picture_problems(path)
    if "menu" in shots and menu_button:
        failures += play_button_problems(shots["menu"], menu_button)
    if "scoped" in shots:
        failures += scope_problems(shots["scoped"])

    sizes = {name: served_size(page, name) for name in ("sightline.wasm", "sightline.data", "sightline.js",
                                                          "index.html")}
    total = sum(sizes.values())
    print("download as served (gzip): " + ", ".join(f"{n} {s / 1e6:.2f} MB" for n, s in sizes.items()) +
          f"; total {total / 1e6:.2f} MB")
    if "first_real" in times:
        print(f"first frame: {1000 * times['first_real']:.0f} ms of real time after the page was opened")
        if "page" in times and "first" in times:
            # The same from the server's side: from the page's request to the page's first-frame report.
            print(f"  (the server: {1000 * (times['first'] - times['page']):.0f} ms from the page's request to "
                  f"its first-frame report)")
    else:
        print("first frame: not reported by the page")
    print(f"screenshots: {screenshot}" + "".join(f", {p}" for p in shots.values()))
    if failures:
        for failure in failures:
            print("FAIL: " + failure)
        print(f"(Chromium's log: {os.path.join(args.out, 'chromium.log')})")
        return 1
    print("browser smoke test passed: the menu is on screen" +
          ("" if args.no_play else "; level 0 won through the page's touches, and the progress kept"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
