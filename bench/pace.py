#!/usr/bin/env python3
"""bench/pace.py [TURNS]: the game's pace in the real window.

Plays the game in its real window on a virtual X display (Xvfb), as a player does with the
mouse through xdotool: turns 1 to TURNS (default 9) at the fast speed, then in a second game the
same at the slow speed (SPEED clicked after the first turn's lights). It reads the lights off
the game's timing log (LIGHTRECALL_TIMING_LOG: one line per palette write), repeats each turn's
sequence by clicking the lights, and measures every playback step: the time from one light
coming on to the next within a turn, in ticks of the BIOS counter (65,536 / 1,193,182 s).

A step lasts 11 ticks at the fast speed and 29 at the slow; prints the median, least and most
of each against that goal (within 1 %). Run bench/pace.sh, which installs what it needs, builds
first and starts the X server, or this script with DISPLAY naming an X server and BUILD a build
folder.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

TICK_MS = 65536 / 1193182 * 1000
LIGHTS = range(220, 224)
# The four lights' centres on the game picture, and the buttons clicked, in picture pixels.
LIGHT_AT = [(84, 36), (176, 36), (84, 119), (176, 119)]
MENU_NEW_GAME = (159, 84)
BOARD_FOUR = (159, 57)
PANEL_SPEED = (289, 21)


# The window the game opens: 960 x 720, three window pixels a picture column, 3.6 a row.
def window_point(px, py):
    return px * 3 + 1, int(py * 3.6) + 1


class Log:
    """The game's timing log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.lines = []

    def read(self):
        with open(self.path) as f:
            f.seek(self.offset)
            text = f.read()
        end = text.rfind("\n") + 1  # whole lines only
        self.offset += len(text[:end].encode())
        for line in text[:end].splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[1] == "palette":
                self.lines.append((int(parts[0]), int(parts[2])))
        return self.lines

    def light_writes_since(self, us):
        """(time, register) of the light registers' writes after us, leaving out the bursts
        in which a picture's whole palette is loaded."""
        writes = [w for w in self.read() if w[0] > us]
        out = []
        for n, (t, reg) in enumerate(writes):
            if reg not in LIGHTS:
                continue
            near = [w for w in writes[max(0, n - 8):n + 8] if abs(w[0] - t) < 2000]
            if len(near) > 4:
                continue  # part of a whole palette
            out.append((t, reg))
        return out


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(window, px, py):
    wx, wy = window_point(px, py)
    xdo("mousemove", "--window", window, str(wx), str(wy))
    xdo("mousedown", "1", "sleep", "0.1", "mouseup", "1")
    xdo("mousemove", "--window", window, "31", "217")


def now_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000


def wait_for(what, test, timeout_s=30):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        result = test()
        if result:
            return result
        time.sleep(0.02)
    raise SystemExit(f"pace: timed out waiting for {what}")


def play(build, display, turns, slow):
    """One game up to turn `turns`; the playback steps' lengths in ticks."""
    tmp = tempfile.mkdtemp()
    log_path = os.path.join(tmp, "timing.log")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               LIGHTRECALL_TIMING_LOG=log_path)
    game = subprocess.Popen([os.path.abspath(os.path.join(build, "lightrecall"))],
                            cwd=os.path.join(build, "data"), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for("the window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Light Recall$"],
            capture_output=True, text=True, env=env).stdout.split()[:1])[0]
        os.environ["DISPLAY"] = display
        xdo("windowfocus", "--sync", window)
        log = Log(log_path)
        wait_for("the timing log", lambda: os.path.exists(log_path))
        # The intro's two pages, then the main menu (its slide-in and half-second wait).
        time.sleep(1.5)
        xdo("key", "space")
        time.sleep(2)
        xdo("key", "space")
        time.sleep(2)
        click(window, *MENU_NEW_GAME)
        time.sleep(1)
        click(window, *BOARD_FOUR)
        mark = now_us() + 600_000  # the game picture and its palette are loaded by then
        steps = []
        for turn in range(1, turns + 1):
            # The turn's lights: one write lights each, the next puts it out.
            def played():
                writes = log.light_writes_since(mark)
                return writes if len(writes) >= 2 * turn else None
            writes = wait_for(f"turn {turn}'s lights", played)[:2 * turn]
            lit = writes[0::2]
            steps += [(b[0] - a[0]) / 1000 / TICK_MS for a, b in zip(lit, lit[1:])]
            # The last light's dark time runs out (5 or 14 ticks) before the answers are taken.
            time.sleep(1.0 if slow and turn > 1 else 0.5)
            if slow and turn == 1:
                click(window, *PANEL_SPEED)
                time.sleep(0.3)
            for _, reg in lit:
                pressed = now_us()
                click(window, *LIGHT_AT[reg - 220])
                # Its flash: on, then off again.
                wait_for("a flash", lambda: [w[1] for w in log.light_writes_since(pressed)]
                         .count(reg) >= 2)
            mark = now_us()
        return steps
    finally:
        game.kill()
        game.wait()


def report(name, steps, goal):
    median = statistics.median(steps)
    verdict = "met" if abs(median - goal) <= goal * 0.01 else "NOT met"
    print(f"  {name:<26} median {median:6.2f}  least {min(steps):6.2f}  most {max(steps):6.2f}"
          f" ticks   goal {goal} within 1 %: {verdict}   ({len(steps)} steps)")
    return verdict == "met"


def main():
    turns = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    build = os.environ.get("BUILD", "build")
    display = os.environ.get("DISPLAY")
    if not display:
        raise SystemExit("pace: no X server in DISPLAY (bench/pace.sh starts one)")
    fast = play(build, display, turns, slow=False)
    slow = play(build, display, turns, slow=True)
    print(f"The game's pace in the real window (turns 1 to {turns}; 1 tick = {TICK_MS:.3f} ms)")
    ok = report("playback step, fast", fast, 11)
    ok = report("playback step, slow", slow, 29) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
