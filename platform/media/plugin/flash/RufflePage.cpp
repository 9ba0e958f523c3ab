#include "platform/media/plugin/flash/RufflePage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace platform::ruffle {
namespace {

// Ruffle's web build fetches its WebAssembly core and the movie with the Fetch API, which Qt
// WebEngine 6.4 does not offer for a scheme of the program's own: requests to the page's own
// site go through XMLHttpRequest instead.
constexpr char kFetchForOwnScheme[] = R"JS(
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
  // Whether a player's canvas holds the movie's picture: a pixel of a coarse grid neither
  // transparent nor the white that the canvas holds until the movie's first frame. (A movie all
  // white or all clear shows after a moment instead.)
  function drawn(element) {
    const canvas = element.shadowRoot && element.shadowRoot.querySelector("canvas");
    const context = canvas && canvas.width > 0 && canvas.height > 0 && canvas.getContext("2d");
    if (!context) return false;
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const step = 4 * Math.max(1, Math.floor(canvas.width * canvas.height / 1024));
    for (let i = 0; i < data.length; i += step) {
      const white = data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255;
      if (data[i + 3] !== 0 && !white) return true;
    }
    return false;
  }
  // A new player for the movie, beneath the one shown so far, which stays until the new one has
  // drawn the movie's first frame. That frame stays until the view shows it; then the movie goes
  // on from there (unless paused) and the program hears "loaded". Ruffle's play button (shown
  // while a player is paused) never shows.
  function makePlayer() {
    const load = ++loads;
    if (!movie) return;
    movie.then(data => { if (load === loads) makePlayerOf(load, data); },
               error => { if (load === loads && !player) report("failed", String(error)); });
  }
  function makePlayerOf(load, data) {
    const next = window.RufflePlayer.newest().createPlayer();
    if (next.shadowRoot) {
      const style = document.createElement("style");
      style.textContent = "#play-button{display:none!important}";
      next.shadowRoot.appendChild(style);
    }
    // Beneath the players there: the picture shown so far stays on top until this one is ready.
    document.body.insertBefore(next, document.body.firstChild);
    next.onFSCommand = (command, args) => { report("call", invoke(command, [args])); return true; };
    const ruffle = next.ruffle();
    const loadedState = 2;
    // Ruffle takes the time since its last tick as time played and runs the frames missed at
    // once, five at most: the movie, given whole, waits until a tick has passed after the load
    // (which holds the page for a while when large), and then plays from its first frame.
    const kCloseFramesMs = 50;
    const options = Object.assign({}, config, {data: data, swfFileName: config.url, autoplay: "off"});
    delete options.url;
    ruffle.load(options).then(() => {
      const settle = () => {
        if (load !== loads) return next.remove();
        if (ruffle.readyState !== loadedState) return setTimeout(settle, 20);
        let waits = 0;
        const shown = () => {
          // Ruffle hides a new player for a moment while the sound cannot start.
          const container = next.shadowRoot && next.shadowRoot.querySelector("#container");
          const hidden = container && container.style.visibility === "hidden";
          if ((hidden || !drawn(next)) && ++waits < 60) return requestAnimationFrame(shown);
          ruffle.suspend();
          // Of overlapping loads, the latest wins.
          if (load !== loads) return next.remove();
          const previous = player;
          player = next;
          if (previous) previous.remove();
          // The view shows the frame two frames later.
          requestAnimationFrame(() => requestAnimationFrame(() => {
            if (playing && player === next) ruffle.resume();
            report("loaded", "");
          }));
        };
        // A busy machine gives the page frames far apart at first, each of which Ruffle would
        // take as time played: the movie waits (a second at most) until two frames come close.
        let first = 0, last = 0;
        const start = time => {
          const close = last > 0 && time - last < kCloseFramesMs;
          if (!first) first = time;
          last = time;
          if (!close && time - first < 1000) return requestAnimationFrame(start);
          ruffle.resume();
          requestAnimationFrame(shown);
        };
        requestAnimationFrame(start);
      };
      settle();
    }, error => {
      if (load === loads && !player) report("failed", String(error));
      next.remove();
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
      xhr.send();
    });
  }
  return {
    report, invoke,
    start(settings, background) {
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
    // The movie ends; its loads under way are dropped.
    stop() {
      ++loads;
      playing = false;
      for (const element of document.querySelectorAll("ruffle-player")) element.remove();
      player = null;
      movie = null;
    },
    play() {
      playing = true;
      if (player) player.ruffle().resume();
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

QString Lower(const std::u16string& text) { return QString::fromStdU16String(text).trimmed().toLower(); }

// A local folder is served under the page's "files/"; an http(s) address stays as it is.
QString Base(const std::string& base) {
  if (base.empty() || base.front() != '/') return QString::fromStdString(base);
  return QStringLiteral("files") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(base), "/"));
}

}  // namespace

QString MovieConfig(const FlashMovieSettings& settings, int session) {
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
  if (!settings.background.empty()) config["backgroundColor"] = QString::fromStdU16String(settings.background);
  if (const QString scale = Lower(settings.scale); !scale.isEmpty()) config["scale"] = scale;
  if (const QString salign = Lower(settings.salign); !salign.isEmpty()) config["salign"] = salign;
  if (const QString quality = Lower(settings.quality); !quality.isEmpty()) config["quality"] = quality;
  // The settings reach the page as a JSON object inside its script, where no "<" may open a tag.
  return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)).replace('<', "\\u003c");
}

QString PageColour(const FlashMovieSettings& settings) {
  return settings.transparent || settings.stage.empty() ? QStringLiteral("transparent")
                                                        : QString::fromStdU16String(settings.stage);
}

QString MoviePage(const FlashMovieSettings& settings, int session) {
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
             "html,body{margin:0;padding:0;overflow:hidden;width:100%;height:100%;background:%1}"
             "ruffle-player{display:block;position:absolute;left:0;top:0;width:100%;height:100%}</style>"
             "<script>%2</script><script>%3</script><script src=\"ruffle/ruffle.js\"></script></head>"
             "<body><script>marivel.start(%4);</script></body></html>")
      .arg(PageColour(settings).toHtmlEscaped(), QString::fromUtf8(kFetchForOwnScheme), QString::fromUtf8(kBridge),
           MovieConfig(settings, session));
}

}  // namespace platform::ruffle
