"""Where the web frame's time goes, in each browser engine: the game's page played as scripts/bench
plays it, in any of these ways, beside the bare page as it is and with gl.finish():
- as it is: the interval between drawn frames, and the page's own animation-frame callbacks
  (the game's turn, and the GL emulation handing its work to WebGL) on the main thread;
- with gl.finish() after each callback: how long the engine then takes to carry out that WebGL
  work, the fill among it, where finish waits for it;
- with WebGL's draw calls dropped, and gl.finish() after each callback: the WebGL work less the
  drawing itself (the fill, and the vertex work), which is then the difference;
- with the depth test left off, and gl.finish(): what depth testing adds to the fill;
- with every WebGL call counted, by name, per frame.
- with no sound: the main thread's mixing left out (silent);
- with one draw of each frame left out (dropN, N counted from 0), and gl.finish(): that draw's
  share of the work.
The composite is what the interval holds beyond the callbacks and the drawing.
    web_profile.py [--modes=plain,finish,nodraw,nodepth,counts,silent,drop0,...] ZIP BARE_FOLDER [ENGINE...]
WebKit and Firefox draw in the X server of $DISPLAY. scripts/bench builds what it needs:
    scripts/web --with-bench --host-build build/bench
    xvfb-run -a -s "-screen 0 1920x1080x24" python3 bench/web_profile.py \\
        dist/emberdash-*-web.zip build/web/game/bench"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_bench  # noqa: E402
from web_bench import webgame  # noqa: E402
from webgame import Game, pixel_x, pixel_y  # noqa: E402

# Put first in every page: the way of this load comes in its address's query.
PROBE = """
(function () {
  const mode = new URLSearchParams(location.search).get("profile") || "plain";
  const profile = window.__profile = {cost: [], finish: [], calls: {}, drawsThisFrame: 0,
                                      audio: []};
  // The sound is mixed on the main thread, in the script processor's callbacks: each is timed,
  // and in the silent way none is installed. The page's watch of the sound, put in before this,
  // holds the callback on the node itself.
  const Context = window.AudioContext || window.webkitAudioContext;
  const create = Context.prototype.createScriptProcessor;
  Context.prototype.createScriptProcessor = function () {
    const node = create.apply(this, arguments);
    const slot = Object.getOwnPropertyDescriptor(node, "onaudioprocess") ||
                 Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
    Object.defineProperty(node, "onaudioprocess", {
      configurable: true,
      get() { return slot.get.call(node); },
      set(handler) {
        slot.set.call(node, mode === "silent" || !handler ? null : function (event) {
          const start = performance.now();
          try {
            return handler.call(this, event);
          } finally {
            profile.audio.push([start, performance.now() - start]);
          }
        });
      },
    });
    return node;
  };
  let gl = null;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const context = getContext.call(this, type, attributes);
    // The page asks a canvas of its own whether WebGL works before the game takes its
    // context: every context is followed, and the latest is the one finished.
    if (context && /webgl/.test(type) && !context.__followed) {
      context.__followed = true;
      gl = context;
      if (mode === "nodepth") {
        const enable = context.enable;
        context.enable = function (capability) {
          if (capability !== context.DEPTH_TEST) enable.call(context, capability);
        };
      }
      if (mode === "nodraw") {
        context.drawArrays = function () {};
        context.drawElements = function () {};
      } else if (/^drop\d+$/.test(mode)) {
        // One draw of each frame, the one at this place in its order, is left out.
        const dropped = Number(mode.slice(4));
        for (const name of ["drawArrays", "drawElements"]) {
          const draw = context[name];
          context[name] = function () {
            if (profile.drawsThisFrame++ !== dropped) draw.apply(context, arguments);
          };
        }
      } else if (mode === "counts") {
        // Each draw is noted too, with the texture and the capabilities it is drawn with.
        const textures = new Map();
        let texture = 0;
        const enabled = new Set();
        profile.draws = [];
        for (const name of Object.getOwnPropertyNames(WebGLRenderingContext.prototype)) {
          const call = context[name];
          if (typeof call !== "function") continue;
          context[name] = function () {
            profile.calls[name] = (profile.calls[name] || 0) + 1;
            if (name === "bindTexture") {
              const object = arguments[1];
              if (object && !textures.has(object)) textures.set(object, textures.size + 1);
              texture = object ? textures.get(object) : 0;
            } else if (name === "enable") {
              enabled.add(arguments[0]);
            } else if (name === "disable") {
              enabled.delete(arguments[0]);
            } else if (name === "drawArrays" || name === "drawElements") {
              profile.draws.push("t" + texture + (enabled.has(context.BLEND) ? "b" : "") +
                                 (enabled.has(context.SCISSOR_TEST) ? "s" : "") + ":" +
                                 arguments[name === "drawArrays" ? 2 : 1]);
              if (profile.draws.length > 400) profile.draws.splice(0, 200);
            }
            return call.apply(context, arguments);
          };
        }
      }
    }
    return context;
  };
  const request = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return request.call(window, function (time) {
      const start = performance.now();
      profile.drawsThisFrame = 0;
      const result = callback(time);
      const end = performance.now();
      profile.cost.push([time, end - start]);
      if (mode !== "plain" && mode !== "counts" && gl) {
        gl.finish();
        profile.finish.push([time, performance.now() - end]);
      }
      return result;
    });
  };
})();
"""


def per_display(pairs):
    """Times summed over each display's callbacks: a page may run several in one."""
    by_time = {}
    for time_, length in pairs:
        by_time[time_] = by_time.get(time_, 0.0) + length
    return sorted(by_time.values())


def median(values):
    return statistics.median(values) if values else 0.0


def play(game):
    """Five seconds of play, the fire led round a circle as scripts/bench leads it. Returns the
    drawn frames' median interval, the callbacks' and finish's medians per display, and WebGL's
    calls per display, by name."""
    web_bench.start_play(game)
    time.sleep(1)
    before = game.js("const p = window.__profile; return [p.cost.length, p.finish.length,"
                     " Object.assign({}, p.calls), window.__drawnFrames.length, p.audio.length,"
                     " performance.now()];")
    web_bench.lead_round_a_circle(game)
    after = game.js("const p = window.__profile; return [p.cost.slice(arguments[0]),"
                    " p.finish.slice(arguments[1]), p.calls, window.__drawnFrames.slice(),"
                    " p.audio.slice(arguments[2]), performance.now()];",
                    before[0], before[1], before[4])
    game.mouse("up", pixel_x(0), pixel_y(35))
    costs = per_display(after[0])
    displays = max(1, len(costs))
    calls = {name: (count - before[2].get(name, 0)) / displays
             for name, count in after[2].items() if count > before[2].get(name, 0)}
    # A page that draws nothing has no drawn frames: its interval is its callbacks'.
    frames = after[3][before[3]:] or [[time_, 0] for time_ in sorted({t for t, _ in after[0]})]
    interval = web_bench.median_interval(frames)
    audio = (sum(length for _, length in after[4]) / ((after[5] - before[5]) / 1000.0),
             max([length for _, length in after[4]] or [0.0]), len(after[4]))
    return interval, median(costs), median(per_display(after[1])), calls, audio


def bare(browser, site, mode):
    game = Game(browser, site.origin + "bare/bare.html?profile=" + mode)
    webgame.eventually(lambda: len(web_bench.drawn_frames(game)) > 0)
    time.sleep(1)
    start = game.js("return [window.__profile.cost.length, window.__drawnFrames.length];")
    time.sleep(5)
    costs, finish = game.js("const p = window.__profile;"
                            " return [p.cost.slice(arguments[0]), p.finish];", start[0])
    return (web_bench.median_interval(web_bench.drawn_frames(game)[start[1]:]),
            median(per_display(costs)), median(per_display(finish)))


def profile(engine, site, modes):
    browser = webgame.browser(engine=engine)
    try:
        web_bench.first_frames(browser, site.origin + "bare/bare.html", loads=1)
        for mode in ("plain", "finish"):
            interval, cost, finish = bare(browser, site, mode)
            line = "%s, the bare page %s: interval %.1f ms, callbacks %.2f ms" % (
                engine, mode, interval, cost)
            if mode != "plain":
                line += ", finish %.2f ms" % finish
            print(line)
        for mode in modes:
            game = Game(browser, site.url + "?profile=" + mode)
            web_bench.start_at_once(game)
            webgame.eventually(lambda: len(web_bench.drawn_frames(game)) > 0)
            time.sleep(1)
            interval, cost, finish, calls, audio = play(game)
            line = "%s, the game %s: interval %.1f ms, callbacks %.2f ms" % (
                engine, mode, interval, cost)
            line += ", sound %.1f ms a second in %d callbacks (longest %.1f ms)" % (
                audio[0], audio[2], audio[1])
            if mode not in ("plain", "counts"):
                line += ", finish %.2f ms" % finish
            print(line)
            if mode == "counts":
                total = sum(calls.values())
                top = sorted(calls.items(), key=lambda item: -item[1])[:12]
                print("  WebGL calls per frame: %.0f; %s" % (
                    total, ", ".join("%s %.1f" % item for item in top)))
                draws = game.js("return window.__profile.draws.slice(-%d);" % round(
                    calls.get("drawArrays", 0) + calls.get("drawElements", 0)))
                print("  the draws of the last frame (texture, b blended, s scissored:"
                      " vertices): " + " ".join(draws))
            sys.stdout.flush()
    finally:
        browser.close()


def main():
    arguments = sys.argv[1:]
    modes = ["plain", "finish", "nodraw", "nodepth", "counts"]
    if arguments and arguments[0].startswith("--modes="):
        modes = arguments.pop(0)[len("--modes="):].split(",")
    zip_path, bare_folder = arguments[0], arguments[1]
    engines = arguments[2:] or webgame.engines.ENGINES
    site = webgame.Site(zip_path, others=[("bare", bare_folder)],
                        early_scripts=[webgame.NO_SERVICE_WORKERS, PROBE], caching=False)
    try:
        for engine in engines:
            profile(engine, site, modes)
    finally:
        site.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
