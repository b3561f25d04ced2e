"""The browser smoke test's play: on a fresh browser storage, the page opened as index.html?test is played
through its touches from the splash to a won level 0 and back to the menu, with a visit to the store and a
change of the sound volume in the settings; then the page is reloaded and what the game reads from the
browser's storage must be what the play left. Screenshots of the menu, the scoped level, the kill camera,
the win screen and the store go to the output folder.
"""
import base64
import os
import time

from page_player import PagePlayer, PageProblem

# Tapped away whenever they cover what the play waits for: a test ad's close button, the rate-us prompt.
DISMISS = ("Close", "NotNow")
# Where the sound volume is set: a quarter of its track from the left.
SOUND_VOLUME = 0.25


def screenshot(player, path):
    shot = player.browser.send("Page.captureScreenshot", {"format": "png"}, session=player.session)
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    return path


def open_test_page(player, url, seconds):
    player.browser.send("Page.navigate", {"url": url}, session=player.session)
    player.wait_for_game(seconds)


def play(player, url, out, log):
    """Plays it all; returns (facts, screenshots by name). PageProblem when a step does not happen."""
    facts, shots = {}, {}
    open_test_page(player, url, 90)
    # The launch: splash, the loading scene (its app-open test ad tapped away), the menu.
    player.until("the menu", lambda s: s["scene"] == "MenuScene", 60, step=12)
    state = player.clear(DISMISS)
    facts["menu"] = state
    shots["menu"] = screenshot(player, os.path.join(out, "menu_test.png"))

    # Play -> level selection -> level 0's card -> its play button -> the objective screen.
    player.press("TAG_BTN_MMPLAY", dismiss=DISMISS)
    player.press("LevelCard0", dismiss=DISMISS)
    player.press("TAG_BTN_LSPlAY", dismiss=DISMISS)
    player.until("the level", lambda s: s["scene"] == "GamePlayScene", 60, step=12)
    player.press("TAG_BTN_OBJECTIVE_START", seconds=30)
    player.run(20)
    player.zoom_full()
    before = time.monotonic()
    scoped = os.path.join(out, "scoped.png")
    state = player.aim_and_fire("Target", "Body", before_fire=lambda: shots.update(scoped=screenshot(player, scoped)))
    log(f"aimed and fired in {time.monotonic() - before:.1f} s of real time; the shot met {state['lastHit']}")
    facts["shot"] = state
    # The kill camera follows the bullet in slow motion.
    state = player.until("the kill camera's bullet time", lambda s: s["bulletTimes"] > 0, 5, step=2)
    player.run(30)
    shots["killcam"] = screenshot(player, os.path.join(out, "killcam.png"))
    state = player.until("the level's end screen", lambda s: s["outcome"] != "none", 40, step=12)
    state = player.run(60)
    facts["end"] = state
    shots["win"] = screenshot(player, os.path.join(out, "win.png"))

    # Home through the end screen, then the store from level selection, then the settings.
    player.press("TAG_BTN_LVLEND_HOME", dismiss=DISMISS)
    player.until("the menu", lambda s: s["scene"] == "MenuScene", 60, step=12)
    player.press("TAG_BTN_MMPLAY", dismiss=DISMISS)
    player.press("LevelStore", dismiss=DISMISS)
    player.press("TAG_BTN_STORE_NEXT_WEPN", dismiss=DISMISS)
    state = player.until("the second weapon's offer", lambda s: player.button(s, "Buy"), 5)
    facts["store"] = state
    shots["store"] = screenshot(player, os.path.join(out, "store.png"))
    player.press("TAG_BTN_STBACK", dismiss=DISMISS)
    player.press("SettingsButton", dismiss=DISMISS)
    state = player.until("the settings' sound slider", lambda s: player.slider(s, "SoundSlider"), 5)
    sound = player.slider(state, "SoundSlider")
    left = sound["x"] - sound["w"] / 2
    player.tap(left + sound["w"] * SOUND_VOLUME, sound["y"])
    state = player.run(10)
    facts["volume"] = player.slider(state, "SoundSlider")["value"]
    player.press("Close")
    # The copy into the browser's storage runs after the frame that changed a file and ends on its own
    # time: a few frames, then a moment of real time, before the reload.
    player.run(30)
    time.sleep(1.5)
    facts["stored"] = player.state()["prefs"]

    player.browser.send("Page.reload", session=player.session)
    player.wait_for_game(90)
    state = player.run(2)
    facts["reloaded"] = state
    return facts, shots


def problems(facts):
    """What the facts of a play show to be wrong (empty: nothing)."""
    found = []
    shot, end = facts.get("shot", {}), facts.get("end", {})
    if not shot.get("lastHit", "").startswith("Levels/Level00/Target"):
        found.append(f"the shot met {shot.get('lastHit') or 'nothing'}, not level 0's target")
    if end.get("outcome") != "complete":
        found.append(f"level 0 ended '{end.get('outcome')}', not complete")
    if end.get("bulletTimes", 0) < 1:
        found.append("the kill camera's bullet time never ran")
    if end and not PagePlayer.button(end, "TAG_BTN_LVLEND_HOME"):
        found.append("the win screen has no home button")
    store = facts.get("store")
    if store and not PagePlayer.button(store, "TAG_BTN_STBACK"):
        found.append("the store shows no way back")
    volume = facts.get("volume")
    if volume is not None and abs(volume - SOUND_VOLUME) > 0.08:
        found.append(f"the sound slider shows {volume:.2f} after a tap at {SOUND_VOLUME}")
    kept = facts.get("reloaded", {}).get("prefs", {})
    if "reloaded" in facts:
        if kept.get("LevelsUnlocked", 0) < 1:
            found.append(f"level 0's win did not survive the reload (LevelsUnlocked {kept.get('LevelsUnlocked')})")
        if kept.get("Coins", 0) != end.get("prefs", {}).get("Coins", -1):
            found.append(f"the coins did not survive the reload ({kept.get('Coins')}, "
                         f"{end.get('prefs', {}).get('Coins')} won)")
        if volume is not None and abs(kept.get("Sound", -1) - volume) > 1e-4:
            found.append(f"the sound volume did not survive the reload ({kept.get('Sound')}, {volume:.3f} set)")
        if kept.get("onetimegameplaytutorial") != 1:
            found.append("the tutorial's seen-flag did not survive the reload")
    return found
