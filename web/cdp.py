"""A small client for Chromium's DevTools protocol over --remote-debugging-pipe (the standard library
only): commands go out on the browser's fd 3, replies and events come back on its fd 4, each a JSON text
ended by a NUL byte."""
import json
import os
import subprocess
import threading
import time


class Browser:
    def __init__(self, command):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        self.process = subprocess.Popen(
            command + ["--remote-debugging-pipe"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, close_fds=False,
            preexec_fn=lambda: self._pipes_to_3_and_4(to_browser_r, from_browser_w))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._replies = {}
        self.events = []
        self._lock = threading.Condition()
        self.log = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_log, daemon=True).start()

    @staticmethod
    def _pipes_to_3_and_4(read_end, write_end):
        # Through fresh numbers first, so neither end is overwritten by the other's move.
        r, w = os.dup(read_end), os.dup(write_end)
        os.dup2(r, 3)
        os.dup2(w, 4)
        os.set_inheritable(3, True)
        os.set_inheritable(4, True)

    def _read_log(self):
        for line in self.process.stdout:
            self.log.append(line.decode(errors="replace"))

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                text, buffer = buffer.split(b"\0", 1)
                message = json.loads(text)
                with self._lock:
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self.events.append((time.monotonic(), message))
                    self._lock.notify_all()

    def send(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"no answer to {method}")
                self._lock.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def wait_for(self, predicate, timeout, after=0):
        """The first event (time, message) from the `after`-th on that `predicate` accepts, or None at the
        timeout."""
        deadline = time.monotonic() + timeout
        seen = after
        with self._lock:
            while True:
                for event in self.events[seen:]:
                    if predicate(event[1]):
                        return event
                seen = len(self.events)
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    return None
                self._lock.wait(min(left, 0.5))

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def console_text(message):
    """The text of a console call event or an uncaught exception, or None."""
    if message.get("method") == "Runtime.exceptionThrown":
        details = message["params"]["exceptionDetails"]
        return "uncaught: " + details.get("exception", {}).get("description", details.get("text", ""))
    if message.get("method") != "Runtime.consoleAPICalled":
        return None
    return " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"].get("args", []))
