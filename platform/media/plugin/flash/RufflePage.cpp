/*
 * Builds the HTML page in which Ruffle's web build plays one Flash movie, together with the JSON
 * settings its bridge script starts from. MoviePage puts the page colour, the two scripts of this
 * file, the end command and Ruffle's loader into the head, and the body calls marivel.start with
 * MovieConfig's object. The first script sends same-site fetches through XMLHttpRequest. The
 * second replaces Function, requestAnimationFrame and the canvas transform reset before Ruffle
 * loads, and it returns the marivel object that the program drives afterwards (begin, leave,
 * release, play, pause, rewind, call and the veil).
 */
#include "platform/media/plugin/flash/RufflePage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "platform/media/SwfStopAtEnd.h"

namespace platform::ruffle {
namespace {

// Ruffle's web build fetches its WebAssembly core and the movie with the Fetch API, which Qt
// WebEngine 6.4 does not offer for a scheme of the program's own: requests to the page's own
// site go through XMLHttpRequest instead.
constexpr char kFetchForOwnScheme[] = R"JS(
// Ruffle passes its WebAssembly core through a counter of its own, for the load bar of its
// splash screen (never shown here), wherever the page has ReadableStreamDefaultController: its
// 14 MB then go through script first, and the core began compiling 0.3-0.5 s later on two busy
// cores. Without it the core compiles from the response as it comes.
delete window.ReadableStreamDefaultController;
(() => {
  const fetchElsewhere = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
    if (url.origin !== location.origin) return fetchElsewhere(input, init);
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url.href);
      xhr.responseType = "arraybuffer";
      xhr.onload = () => resolve(new Response(xhr.response, {
        status: xhr.status || 200,
        headers: {"Content-Type": xhr.getResponseHeader("Content-Type") || "application/octet-stream"}}));
      xhr.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
      xhr.send();
    });
  };
})();
)JS";

// Reports, the ExternalInterface XML both ways, and the movie's calls into the page. Ruffle
// makes a movie's ExternalInterface.call(name, ...) into `new Function("return (name)(...arguments);")`:
// that one form becomes a report of the call to the program, and the name is never run as script.
constexpr char kBridge[] = R"JS(
"use strict";
const marivel = (() => {
  const queue = [];
  let sending = false;
  function send() {
    if (sending || queue.length === 0) return;
    sending = true;
    const xhr = new XMLHttpRequest();
    xhr.open("GET", "report?" + queue.shift());
    xhr.onloadend = () => { sending = false; send(); };
    xhr.send();
  }
  let session = 0;
  function report(kind, text) {
    queue.push("kind=" + kind + "&session=" + session + "&text=" + encodeURIComponent(text));
    send();
  }
  function escape(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;").replace(/'/g, "&apos;");
  }
  function encode(value) {
    if (value === undefined) return "<undefined/>";
    if (value === null) return "<null/>";
    if (value === true) return "<true/>";
    if (value === false) return "<false/>";
    if (typeof value === "number") return "<number>" + value + "</number>";
    if (typeof value === "string") return "<string>" + escape(value) + "</string>";
    const tag = Array.isArray(value) ? "array" : "object";
    if (typeof value === "object") {
      return "<" + tag + ">" + Object.keys(value).map(key =>
          "<property id=\"" + escape(key) + "\">" + encode(value[key]) + "</property>").join("") + "</" + tag + ">";
    }
    return "<null/>";
  }
  function invoke(name, values) {
    return "<invoke name=\"" + escape(name) + "\" returntype=\"xml\"><arguments>" +
        values.map(encode).join("") + "</arguments></invoke>";
  }
  function decode(node) {
    if (!node) return null;
    switch (node.nodeName) {
      case "string": return node.textContent;
      case "number": return Number(node.textContent);
      case "true": return true;
      case "false": return false;
      case "undefined": return undefined;
      case "array":
      case "object": {
        const result = node.nodeName === "array" ? [] : {};
        for (const property of node.children) {
          if (property.nodeName === "property") result[property.getAttribute("id")] = decode(property.firstElementChild);
        }
        return result;
      }
    }
    return null;
  }

  const RealFunction = Function;
  const externalCall = /^return \(([\s\S]*)\)\(\.\.\.arguments\);$/;
  window.Function = new Proxy(RealFunction, {
    construct(target, args, newTarget) {
      const match = args.length === 1 ? externalCall.exec(String(args[0])) : null;
      if (match) {
        const name = match[1];
        return function (...values) { report("call", invoke(name, values)); return undefined; };
      }
      return Reflect.construct(target, args, newTarget);
    },
  });

  let player = null;
  let config = null;
  let movie = null;  // the movie's bytes (a promise), fetched once for all its loads
  let playing = true;
  let loads = 0;
  let shownLoad = 0;  // the load whose player shows
  let held = null;  // goes on from the first frame shown, once the program lets it
  let ruffleStarted = false;  // Ruffle's core has been loaded and compiled in this page
  let leaving = false;  // the movie goes once Ruffle has started (leave)
  // A kept page shown for the next movie: its view still holds the picture it showed last (of
  // the movie before) until the page draws anew, and the program keeps it out of sight until
  // then. Meanwhile the page shows the veil's colour alone, over the movie starting beneath it,
  // until the program has seen the veil in the view and the movie's first frame is drawn (or
  // until told, unveil): the program then knows a picture of the view without the veil, after
  // one with it, for a new one, that holds the movie's first frame.
  let veil = null;
  let veilSeen = false, firstFrameDrawn = false;
  function liftVeil() {
    if (!veil || !veilSeen || !firstFrameDrawn) return;
    veil.remove();
    veil = null;
  }

  // Ruffle plays, at each animation frame of the page, the time since its last one, and after a
  // stall (a large movie holding the page, a busy machine) runs the frames it missed at once: a
  // player would start at a later frame than the first, or rest past it. So the page gives
  // Ruffle its animation frames with a time of its own: the page's time, except while a player
  // starts, when each animation frame is one frame of the movie, and the player is looked at
  // right after each of Ruffle's ticks, before another frame can run. While the page is hidden
  // (its window minimised, its view hidden), Ruffle ticks its players itself with the page's
  // time (performance.now()), which runs ahead of the page's own by about as long as the page
  // took to start its first player: the first animation frame once shown again came that much
  // before Ruffle's last tick, and Ruffle held the movie still until that time had passed. So
  // after the page was hidden, its own time goes on from the page's time.
  const nextFrame = window.requestAnimationFrame.bind(window);
  const clock = {real: 0, movie: 0, step: 0, hidden: false};
  let afterTick = null;
  document.addEventListener("visibilitychange", () => { if (document.hidden) clock.hidden = true; });
  function movieTime(real) {
    if (real > clock.real) {
      clock.movie += clock.step > 0 ? clock.step : (clock.real ? real - clock.real : 0);
      clock.real = real;
    }
    if (clock.hidden) {
      clock.hidden = false;
      clock.movie = Math.max(clock.movie, performance.now());
    }
    return clock.movie;
  }
  window.requestAnimationFrame = callback => nextFrame(time => {
    callback(movieTime(time));
    if (afterTick) afterTick(time);
  });

  // Ruffle's canvas renderer begins each picture it draws by resetting the transform: the count
  // of those tells that a frame was drawn, also one that looks as the canvas did before.
  const resetTransform = CanvasRenderingContext2D.prototype.resetTransform;
  CanvasRenderingContext2D.prototype.resetTransform = function () {
    this.canvas.marivelPictures = (this.canvas.marivelPictures || 0) + 1;
    return resetTransform.call(this);
  };
  // What a player's canvas shows: how many pictures it was given, and a coarse grid of the last.
  function picture(element) {
    const canvas = element.shadowRoot && element.shadowRoot.querySelector("canvas");
    const context = canvas && canvas.width > 0 && canvas.height > 0 && canvas.getContext("2d");
    if (!context) return null;
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const step = 4 * Math.max(1, Math.floor(canvas.width * canvas.height / 1024));
    const samples = [];
    for (let i = 0; i < data.length; i += step) samples.push(data[i], data[i + 1], data[i + 2], data[i + 3]);
    return (canvas.marivelPictures || 0) + ":" + samples.join();
  }
  // Whether a player's canvas is all white (the program then knows its view is not blank).
  function allWhite(element) {
    const canvas = element.shadowRoot && element.shadowRoot.querySelector("canvas");
    const context = canvas && canvas.width > 0 && canvas.height > 0 && canvas.getContext("2d");
    if (!context) return false;
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) return false;
    }
    return true;
  }
  // The last frame of a movie made to stop there (the control's Loop off) sends kEndCommand
  // (given beside this script): the page reports the end once the view shows that frame.
  const kViewLagFrames = 2;
  function afterFrames(count, then) {
    if (count <= 0) return then();
    nextFrame(() => afterFrames(count - 1, then));
  }
  // A new player for the movie, beneath the one shown so far, which stays until the new one has
  // drawn the movie's first frame. That frame stays until the view shows it and the program,
  // told "loaded", has shown the view (release); then the movie goes on from there (unless
  // paused). Ruffle's play button (shown while a player is paused) never shows.
  function makePlayer() {
    const load = ++loads;
    if (!movie) return;
    movie.then(data => { if (load === loads) makePlayerOf(load, data); },
               error => { if (load === loads && !player) report("failed", String(error)); });
  }
  // Ruffle keeps every player it made, listening to the document for ever, with the movie's bytes
  // it was given: each player gets a copy of its own, which goes with the player, or a page
  // visited again and again would keep one movie's worth for each visit. Bytes are let go by
  // handing them over to a copy that nothing holds (which empties them at once); that copy, and
  // the request that fetched the movie, are collected at the next turn, where the program lets
  // the page ask for it (RuffleRuntime.cpp): left to itself, the collector frees memory outside
  // its own heap when it sees fit, seconds or visits later. A small movie's bytes are left to it:
  // a collection takes a moment, as a movie starts.
  const kCollectedBytes = 1 << 20;
  let collecting = false;
  function collectSoon(bytes) {
    if (collecting || typeof gc !== "function" || bytes < kCollectedBytes) return;
    collecting = true;
    setTimeout(() => { collecting = false; gc(); }, 0);
  }
  function letGo(bytes) {
    if (!bytes || bytes.byteLength === 0) return;
    const size = bytes.byteLength;
    structuredClone(bytes, {transfer: [bytes]});
    collectSoon(size);
  }
  function discard(element) {
    element.remove();
    letGo(element.marivelBytes);
    element.marivelBytes = null;
  }
  function makePlayerOf(load, data) {
    const next = window.RufflePlayer.newest().createPlayer();
    next.marivelBytes = data.slice(0);
    if (next.shadowRoot) {
      const style = document.createElement("style");
      style.textContent = "#play-button{display:none!important}";
      next.shadowRoot.appendChild(style);
    }
    // Beneath the players there: the picture shown so far stays on top until this one is ready.
    document.body.insertBefore(next, document.body.firstChild);
    let ended = false;
    next.onFSCommand = (command, args) => {
      if (command !== kEndCommand) {
        report("call", invoke(command, [args]));
      } else if (player === next) {
        afterFrames(kViewLagFrames, () => { if (player === next) report("ended", ""); });
      } else {
        ended = true;  // reported once the player shows
      }
      return true;
    };
    const ruffle = next.ruffle();
    const loadedState = 2;
    const kMostSteps = 30;
    const options = Object.assign({}, config, {data: next.marivelBytes, swfFileName: config.url, autoplay: "off"});
    delete options.url;
    ruffle.load(options).then(() => {
      ruffleStarted = true;
      if (leaving) return stop();
      const settle = () => {
        if (load !== loads) return discard(next);
        if (ruffle.readyState !== loadedState) return setTimeout(settle, 20);
        // The player has ticked once, paused, when an animation frame has passed: the time
        // before it (since the page began, for its first tick) is not played.
        nextFrame(start);
      };
      const start = () => {
        if (load !== loads) return discard(next);
        // A player still starting for a load since replaced goes now.
        if (afterTick) afterTick(0);
        const frameRate = ruffle.metadata && ruffle.metadata.frameRate > 0 ? ruffle.metadata.frameRate : 24;
        const before = picture(next);
        let steps = 0, lastStep = 0;
        clock.step = 1000 / frameRate;
        afterTick = time => {
          if (time !== lastStep) {
            lastStep = time;
            ++steps;
          }
          // Ruffle hides a new player for a moment while the sound cannot start.
          const container = next.shadowRoot && next.shadowRoot.querySelector("#container");
          const hidden = container && container.style.visibility === "hidden";
          if ((hidden || picture(next) === before) && steps < kMostSteps && load === loads) return;
          afterTick = null;
          clock.step = 0;
          ruffle.suspend();
          shown();
        };
        ruffle.resume();
      };
      const shown = () => {
        // Of overlapping loads, the latest wins.
        if (load !== loads) return discard(next);
        const previous = player;
        player = next;
        shownLoad = load;
        if (previous) discard(previous);
        firstFrameDrawn = true;
        liftVeil();
        afterFrames(kViewLagFrames, () => {
          if (player !== next) return;
          held = () => {
            if (player !== next) return;
            if (playing) ruffle.resume();
            if (ended) report("ended", "");
          };
          report("loaded", allWhite(next) ? "white" : "");
        });
      };
      settle();
    }, error => {
      if (leaving) return stop();
      if (load === loads && !player) report("failed", String(error));
      discard(next);
    });
  }
  function fetchMovie(url) {
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url);
      xhr.responseType = "arraybuffer";
      // The program's own scheme answers with no status.
      xhr.onload = () => (xhr.status || 200) === 200 ? resolve(xhr.response) : reject(new Error("status " + xhr.status));
      xhr.onerror = () => reject(new TypeError("Failed to fetch " + url));
      // The request holds a copy of the movie until it is collected.
      xhr.onloadend = () => collectSoon(xhr.response ? xhr.response.byteLength : 0);
      xhr.send();
    });
  }
  // The movie ends; its loads under way are dropped.
  function stop() {
    ++loads;
    held = null;
    afterTick = null;
    clock.step = 0;
    playing = false;
    leaving = false;
    for (const element of document.querySelectorAll("ruffle-player")) discard(element);
    player = null;
    if (movie) movie.then(letGo, () => {});
    movie = null;
  }
  return {
    report, invoke, stop,
    veil(colour) {
      if (!veil) {
        veil = document.createElement("div");
        veil.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;z-index:2147483647";
      }
      veil.style.background = colour;
      document.body.appendChild(veil);
      veilSeen = firstFrameDrawn = false;
    },
    // The program has seen the veil in the view.
    seen() {
      veilSeen = true;
      liftVeil();
    },
    unveil() {
      veilSeen = firstFrameDrawn = true;
      liftVeil();
    },
    start(settings, background) {
      leaving = false;
      config = settings;
      session = config.session;
      delete config.session;
      playing = true;
      if (background) document.documentElement.style.background = document.body.style.background = background;
      config.url = new URL(config.url, location.href).href;
      config.base = new URL(config.base, location.href).href;
      movie = fetchMovie(config.url);
      makePlayer();
    },
    // A kept page's next movie in place of what it played or was starting, unless the page was
    // made for this one (and started it itself).
    begin(settings, background) {
      if (settings.session === session) return;
      this.stop();
      this.start(settings, background);
    },
    // The program left the movie before it showed, keeping this page for the next one: Ruffle
    // goes on starting (its core fetched and compiled, which is what the next movie would wait
    // for), but the movie goes as soon as Ruffle has it, or at once where Ruffle had started.
    leave() {
      if (ruffleStarted || !movie) return stop();
      leaving = true;
    },
    release() {
      const go = held;
      held = null;
      if (go) go();
    },
    // A player that a new one is to replace stays where it is.
    play() {
      playing = true;
      if (player && shownLoad === loads) player.ruffle().resume();
    },
    pause() {
      playing = false;
      if (player) player.ruffle().suspend();
    },
    // Back to the first frame: the movie loaded anew, stopped there unless it plays.
    rewind() { makePlayer(); },
    call(request) {
      const root = new DOMParser().parseFromString(request, "text/xml").documentElement;
      if (!player || !root || root.nodeName !== "invoke") return null;
      const name = root.getAttribute("name");
      if (!Object.prototype.hasOwnProperty.call(player, name) || typeof player[name] !== "function") return null;
      const values = [];
      const list = root.getElementsByTagName("arguments")[0];
      if (list) for (const node of list.children) values.push(decode(node));
      try {
        return encode(player[name](...values));
      } catch (error) {
        return null;
      }
    },
  };
})();
)JS";

// Trims and lower-cases the text, so an entry such as " ShowAll " reaches Ruffle as "showall".
// Text that is empty or only spaces comes back empty, and MovieConfig then leaves that key out.
QString Lower(const std::u16string& text) { return QString::fromStdU16String(text).trimmed().toLower(); }

// A local folder is served under the page's "files/"; an http(s) address stays as it is.
QString Base(const std::string& base) {
  // An empty base, or one not starting with '/' (a relative or web address), is passed through
  // unchanged. In the page, start resolves config.base against the page's address, so an empty
  // base becomes the page's own location.
  if (base.empty() || base.front() != '/') return QString::fromStdString(base);
  // Percent-encodes the path with '/' kept and non-ASCII characters encoded byte by byte as UTF-8.
  // Because the path begins with '/', the "files" prefix gives a relative address: "/home/m y"
  // becomes "files/home/m%20y", which start then resolves to a place on the page's own site.
  return QStringLiteral("files") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(base), "/"));
}

}  // namespace

// The session number travels in the settings, and start takes it out again. The page stamps it on
// every report, which goes to the program as a GET of report?kind=...&session=...&text=..., one
// request at a time and in order. begin compares it to tell a movie the page already started from
// a new one. The url is always "movie.swf" under the page: start fetches it once, and each player
// gets its own slice of those bytes. The autoplay "on" here is overridden in makePlayerOf, which
// passes the bytes as data with autoplay off and no url, so the bridge decides when the movie
// runs.
QString MovieConfig(const FlashMovieSettings& settings, int session) {
  // Ruffle's splash screen, preloader, unmute overlay, download offer and unsupported-content
  // warning are all turned off, links are denied and fullscreen is refused. settings.menu sets
  // both contextMenu and menu, and a transparent movie gets wmode "transparent". The canvas
  // renderer is asked for because the bridge counts resetTransform calls on a 2D context and
  // samples its pixels with getImageData. That is how it tells when a player has drawn its first
  // frame and whether that frame is all white.
  QJsonObject config{
      {"session", session},
      {"url", "movie.swf"},
      {"base", Base(settings.base)},
      {"parameters", QString::fromStdU16String(settings.flash_vars)},
      {"allowScriptAccess", settings.script_access},
      {"autoplay", "on"},
      {"unmuteOverlay", "hidden"},
      {"splashScreen", false},
      {"preloader", false},
      {"letterbox", "off"},
      {"contextMenu", settings.menu ? "on" : "off"},
      {"menu", settings.menu},
      {"showSwfDownload", false},
      {"warnOnUnsupportedContent", false},
      {"upgradeToHttps", false},
      {"openUrlMode", "deny"},
      {"allowFullscreen", false},
      {"polyfills", false},
      {"logLevel", "error"},
      {"wmode", settings.transparent ? "transparent" : "window"},
      {"preferredRenderer", "canvas"},
  };
  // backgroundColor is set only when the movie names one, with the text as given rather than
  // lower-cased like the options below; an empty value leaves the key out.
  if (!settings.background.empty()) config["backgroundColor"] = QString::fromStdU16String(settings.background);
  // Each of these three options is sent only when something is left after trimming. A blank entry
  // leaves the key out of the object rather than sending an empty string.
  if (const QString scale = Lower(settings.scale); !scale.isEmpty()) config["scale"] = scale;
  // salign goes in lower case, so "TL" is sent as "tl".
  if (const QString salign = Lower(settings.salign); !salign.isEmpty()) config["salign"] = salign;
  // quality follows the same rule, so " HIGH" reaches Ruffle as "high".
  if (const QString quality = Lower(settings.quality); !quality.isEmpty()) config["quality"] = quality;
  // The settings reach the page as a JSON object inside its script, where no "<" may open a tag.
  return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)).replace('<', "\\u003c");
}

// The page's own background behind the players. It is "transparent" for a transparent movie even
// when a stage colour is set, and also when no stage colour is given; otherwise it is the stage
// colour text unchanged. MoviePage escapes it for HTML before putting it into the style rule.
QString PageColour(const FlashMovieSettings& settings) {
  return settings.transparent || settings.stage.empty() ? QStringLiteral("transparent")
                                                        : QString::fromStdU16String(settings.stage);
}

// The multi-argument QString::arg fills %1 to %5 in a single pass, so percent signs inside the
// scripts or the JSON are never read as further placeholders. The head scripts run in order: the
// fetch replacement, the kEndCommand constant that the bridge's FSCommand handler compares
// against, the bridge itself, and then ruffle.js without async, so window.RufflePlayer exists
// before the body calls start. That call passes no background, so on this page the head's style
// alone colours html and body.
QString MoviePage(const FlashMovieSettings& settings, int session) {
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
             "html,body{margin:0;padding:0;overflow:hidden;width:100%;height:100%;background:%1}"
             "ruffle-player{display:block;position:absolute;left:0;top:0;width:100%;height:100%}</style>"
             "<script>%2</script><script>const kEndCommand = \"%3\";</script><script>%4</script>"
             "<script src=\"ruffle/ruffle.js\"></script></head>"
             "<body><script>marivel.start(%5);</script></body></html>")
      .arg(PageColour(settings).toHtmlEscaped(), QString::fromUtf8(kFetchForOwnScheme),
           QString::fromLatin1(kMovieEndCommand), QString::fromUtf8(kBridge), MovieConfig(settings, session));
}

}  // namespace platform::ruffle
