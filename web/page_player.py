"""Plays the page opened as index.html?test through Chromium's DevTools protocol (web/cdp.py) as a person
would, with touches dispatched on the page, and only as fast as the game's clock allows: the page runs the
frames asked for (1/60 s of virtual time each) and otherwise stands still, so every touch lands before a
known frame and the same taps give the same game. Between frames the player reads the page's state
(Module.sightlineTest.state(): the scene, where each button and slider is, the drag onto a target, how the
level ended), as a player's eyes would, to know where to touch next.
"""
import json
import time


class PageProblem(Exception):
    """The page did not do what the player waited for; the message says what and where it was."""


class PagePlayer:
    # Finger ids by purpose, so a held look drag and a fire tap never share one.
    TAP, LOOK, SLIDER, FIRE = 1, 2, 3, 4

    def __init__(self, browser, session, log=None, deadline=None):
        self.browser = browser
        self.session = session
        self.deadline = deadline  # time.monotonic() past which the play is given up
        self.fingers = {}  # id -> (x, y) of the fingers that are down
        self.frames = 0
        self.started = time.monotonic()
        self._log = log or (lambda text: None)
        self.last = None

    def log(self, text):
        self._log(f"[{time.monotonic() - self.started:5.1f} s] {text}")

    # ---- the page ----

    def evaluate(self, expression, timeout=120):
        if self.deadline and time.monotonic() > self.deadline:
            raise PageProblem("out of real time (" + self.describe() + ")")
        reply = self.browser.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                       "returnByValue": True}, session=self.session,
                                  timeout=timeout)
        if "exceptionDetails" in reply:
            raise PageProblem("the page's script failed: " +
                              reply["exceptionDetails"].get("exception", {}).get("description", str(reply)))
        return reply.get("result", {}).get("value")

    def wait_for_game(self, timeout):
        """Until a newly opened page's game is running and waits for its first frame (a page that has run
        frames is the one before a reload)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready = self.evaluate("!!(window.Module && Module.sightlineTest && Module.calledRun && "
                                  "Module.sightlineTest.frames === 0)")
            if ready:
                return
            time.sleep(0.2)
        raise PageProblem(f"the game did not start within {timeout:.0f} s")

    def run(self, frames):
        """Lets the game run `frames` frames and returns the state after them."""
        self.frames = self.evaluate(f"Module.sightlineTest.run({int(frames)})")
        return self.state()

    def state(self, aim=None, part="Body"):
        args = json.dumps(aim or "") + ", " + json.dumps(part)
        self.last = self.evaluate(f"JSON.stringify(Module.sightlineTest.state({args}))")
        self.last = json.loads(self.last)
        return self.last

    # ---- fingers (CSS pixels from the top left; the page's canvas fills it at a device scale of 1) ----

    def _touch(self, kind):
        points = [{"x": x, "y": y, "id": f, "radiusX": 4, "radiusY": 4, "force": 1}
                  for f, (x, y) in sorted(self.fingers.items())]
        self.browser.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points}, session=self.session)

    def down(self, finger, x, y):
        self.fingers[finger] = (x, y)
        self._touch("touchStart")

    def move(self, finger, x, y):
        self.fingers[finger] = (x, y)
        self._touch("touchMove")

    def up(self, finger):
        self.fingers.pop(finger, None)
        self._touch("touchEnd")

    def tap(self, x, y, finger=TAP):
        self.down(finger, x, y)
        self.run(1)
        self.up(finger)
        self.run(1)

    def drag(self, finger, start, end, steps=10):
        self.down(finger, *start)
        self.run(1)
        for i in range(1, steps + 1):
            t = i / steps
            self.move(finger, start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
            self.run(1)
        self.up(finger)
        self.run(1)

    # ---- what is on the screen ----

    @staticmethod
    def button(state, name):
        """The button with this name or tag a tap would press now (None when there is none)."""
        for b in state["buttons"]:
            if name in (b["name"], b["tag"]):
                return b
        return None

    @staticmethod
    def slider(state, name):
        for s in state["sliders"]:
            if s["name"] == name:
                return s
        return None

    def describe(self, state=None):
        state = state or self.last or {}
        names = " ".join(b["name"] for b in state.get("buttons", []))
        return f"scene {state.get('scene')} at {state.get('time', 0):.1f} s, buttons: {names}"

    def until(self, what, predicate, seconds, step=6):
        """Runs frames until predicate(state) holds; the state. PageProblem after `seconds` of game time."""
        state = self.state()
        for _ in range(int(seconds * 60 / step) + 1):
            if predicate(state):
                return state
            state = self.run(step)
        raise PageProblem(f"{what} did not happen within {seconds:.0f} s of game time ({self.describe(state)})")

    def press(self, name, seconds=20, dismiss=()):
        """Waits for the button, then taps it. Buttons in `dismiss` (an ad's close, a prompt's "not now")
        are tapped away first whenever they show: what they cover may still be found, but not pressed."""
        def shown(state):
            return self.button(state, name) or any(self.button(state, d) for d in dismiss)
        for _ in range(10):
            state = self.until(f"the button \"{name}\"", shown, seconds)
            covering = next((self.button(state, d) for d in dismiss if self.button(state, d)), None)
            if covering:
                self.log(f"tap {covering['name']} ({covering['path']}) away in {state['scene']}")
                self.tap(covering["x"], covering["y"])
                self.run(6)
                continue
            target = self.button(state, name)
            self.log(f"tap {name} at ({target['x']:.0f}, {target['y']:.0f}) in {state['scene']}")
            self.tap(target["x"], target["y"])
            return state
        raise PageProblem(f"\"{name}\" stayed covered ({self.describe(state)})")

    def clear(self, dismiss, seconds=20):
        """Taps away whatever of `dismiss` shows until none has for half a second; the state."""
        quiet = 0
        for _ in range(int(seconds * 10)):
            state = self.run(6)
            covering = next((self.button(state, d) for d in dismiss if self.button(state, d)), None)
            if not covering:
                quiet += 1
                if quiet >= 5:
                    return state
                continue
            quiet = 0
            self.log(f"tap {covering['name']} ({covering['path']}) away in {state['scene']}")
            self.tap(covering["x"], covering["y"])
        raise PageProblem(f"{' or '.join(dismiss)} kept coming back ({self.describe()})")

    # ---- in a level ----

    def zoom_full(self):
        """Drags the zoom slider's handle from the bottom of its strip past its top end."""
        state = self.until("the zoom slider", lambda s: s["zoom"], 10)
        zoom = state["zoom"]
        bottom = zoom["y"] + zoom["h"] / 2 - 10
        self.log(f"drag the zoom slider up from ({zoom['x']:.0f}, {bottom:.0f})")
        self.drag(self.SLIDER, (zoom["x"], bottom), (zoom["x"], bottom - zoom["h"] - 40), steps=12)
        state = self.run(10)
        if state["zoom"]["value"] < 0.95:
            raise PageProblem(f"the zoom slider stands at {state['zoom']['value']:.2f} after the drag")
        return state

    def aim_and_fire(self, target, part="Body", seconds=20, look_from=(420, 330), before_fire=None):
        """Drags the look area, a frame at a time, by what the view still lacks to have `target` under the
        crosshair; once it has stayed there three frames, taps fire with a second finger while the look
        finger holds. Waits first for the fire button to be usable (the first level's tutorial holds it
        until it has shown the zoom and the aim). `before_fire()` is called with the target in the sights.
        The state after the shot."""
        state = self.until("a usable fire button", lambda s: s["fire"] and s["fire"]["usable"], 15)
        fire = state["fire"]
        shots = state["shots"]
        x, y = look_from
        self.down(self.LOOK, x, y)
        on = 0
        for _ in range(int(seconds * 60)):
            state = self.state(target, part)
            aim = state["aim"]
            if not aim:
                raise PageProblem(f"{target} is not to be seen ({self.describe(state)})")
            if not aim["inLimits"]:
                raise PageProblem(f"{target} is outside the view limits")
            on = on + 1 if aim["offBy"] < aim["tolerance"] else 0
            if on >= 3:
                break
            dx = max(-80.0, min(80.0, aim["dx"]))
            dy = max(-80.0, min(80.0, aim["dy"]))
            if abs(dx) + abs(dy) > 0.01:
                nx, ny = x + dx, y + dy
                if not (40 <= nx <= 900 and 120 <= ny <= 680):  # out of room: lift, and again from the middle
                    self.up(self.LOOK)
                    self.run(1)
                    nx, ny = look_from
                    self.down(self.LOOK, nx, ny)
                else:
                    self.move(self.LOOK, nx, ny)
                x, y = nx, ny
            self.run(1)
        else:
            raise PageProblem(f"the crosshair never settled on {target} in {seconds:.0f} s")
        self.log(f"{target}'s {part} under the crosshair at {state['time']:.2f} s: fire")
        if before_fire:
            before_fire()
        self.down(self.FIRE, fire["x"], fire["y"])
        self.run(2)
        self.up(self.FIRE)
        self.up(self.LOOK)
        state = self.run(1)
        if state["shots"] != shots + 1:
            raise PageProblem(f"the fire tap made {state['shots'] - shots} shots, not one")
        return state
