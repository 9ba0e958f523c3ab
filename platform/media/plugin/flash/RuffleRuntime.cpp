// The Flash runtime plug-in (FlashRuntime.h): Ruffle's web build in a Qt WebEngine view. Each
// movie is a site of the program's own URL scheme, "marivel-flash://m<N>/", that serves the
// movie's page, Ruffle's files (the folder "marivel-ruffle" beside this plug-in), the movie, and
// under "files/" the local files the control lets the movie read (FlashRuntimeEvents::file);
// no local file is fetched otherwise (no server, no file://).
#include <dlfcn.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "platform/media/FlashRuntime.h"
#include "platform/media/plugin/flash/RufflePage.h"

namespace platform::ruffle {
namespace {

constexpr char kScheme[] = "marivel-flash";
// The property of a view whose page has loaded, its script ready for a movie.
constexpr char kPageReady[] = "marivelPageReady";
// How long a call into the movie may take before it counts as unanswered.
constexpr int kCallTimeoutMs = 5000;
// Once the movie has shown, the view is looked at this often until it shows more than a blank
// page before the cover over it goes; for kCoverWaitMs at most (a view that never draws). Under
// load the view's first picture came more than 3 s after the page had drawn the movie, and a
// cover that went after 150 looks left the blank view's white on the screen until it did.
constexpr int kCoverLookMs = 20;
constexpr int kCoverWaitMs = 20000;
// A kept view, out of sight until it shows its new movie, is looked at this often for the veil
// over its page, and more often once the veil is to go (the movie's first frame is ready). For
// kCoverWaitMs at most (a view that never draws), after which it shows as it is.
constexpr int kVeilLookMs = 5;
// The veil's colour: the view shows it alone only while veiled.
constexpr QRgb kVeilColour = 0xFE01FD;

class RuffleRuntime;

struct Site {
  RuffleRuntime* runtime = nullptr;
  QString movie;
  std::shared_ptr<const MovieBytes> movie_bytes;  // when set, served in place of the file
  QByteArray page;
  bool movie_asked = false;  // the page has asked for the movie (once for all its loads)
};

// The movie's bytes, read where they are (no copy of a movie that may be hundreds of
// megabytes), for as long as the request that serves them lasts.
class MovieBytesDevice : public QBuffer {
 public:
  MovieBytesDevice(std::shared_ptr<const MovieBytes> bytes, QObject* parent)
      : QBuffer(parent), bytes_(std::move(bytes)) {
    setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes_->data()), qsizetype(bytes_->size())));
  }

 private:
  std::shared_ptr<const MovieBytes> bytes_;
};

class Sites : public QWebEngineUrlSchemeHandler {
 public:
  Sites(QString ruffle_folder, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), ruffle_folder_(std::move(ruffle_folder)) {}

  QString Add(Site site) {
    const QString host = QStringLiteral("m%1").arg(++count_);
    sites_[host] = std::move(site);
    return host;
  }
  // A site that serves another movie (its page kept), or none until then (a page left while
  // still starting goes on loading Ruffle, with its movie until Ruffle has started, and no
  // runtime to report to).
  void Rebind(const QString& host, Site site) { sites_[host] = std::move(site); }
  void Remove(const QString& host) { sites_.erase(host); }
  bool MovieAsked(const QString& host) const {
    const auto site = sites_.find(host);
    return site != sites_.end() && site->second.movie_asked;
  }
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  void ReplyFile(QWebEngineUrlRequestJob* job, const QString& path);

  QString ruffle_folder_;
  std::map<QString, Site> sites_;
  quint64 count_ = 0;
};

// Drops the page's console messages and keeps the page on its own site.
class MoviePageView : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
    return !is_main_frame || (url.scheme() == QLatin1String(kScheme) && url.path() == QLatin1String("/page.html"));
  }
};

// The view of the movie that went last, its page with Ruffle loaded and its WebAssembly
// compiled, kept hidden for the next movie until the program ends: a later page with a movie
// starts it at once, however long the learner read the pages between. (Loading Ruffle anew in
// a fresh renderer takes most of a second.) A view whose movie went before it showed is kept
// too, its page going on with Ruffle's start meanwhile.
struct SpareView {
  QPointer<QWebEngineView> view;
  QString host;
};

SpareView& Spare() {
  static SpareView spare;
  return spare;
}

// A view is kept only while the main loop runs. A movie that goes after it has ended (as when a
// signal ends the program while the movie shows) takes its view with it: nothing would drop a
// kept one before Qt WebEngine's profile goes, and the profile must outlive every page.
bool KeepsSpare() { return QThread::currentThread()->loopLevel() > 0; }

void DropSpare(Sites& sites) {
  SpareView& spare = Spare();
  if (!spare.host.isEmpty()) sites.Remove(spare.host);
  delete spare.view.data();
  spare.view = nullptr;
  spare.host.clear();
}

class RuffleRuntime final : public FlashRuntime {
 public:
  RuffleRuntime(QWidget* parent, Sites& sites, const FlashMovieSettings& settings, FlashRuntimeEvents events)
      : sites_(sites), events_(std::move(events)), transparent_(settings.transparent) {
    static int sessions = 0;
    session_ = ++sessions;
    const QString movie = QString::fromStdString(settings.movie_path);
    const std::shared_ptr<const MovieBytes>& bytes = settings.movie_bytes;
    movie_ = movie;
    movie_bytes_ = bytes;
    page_ = MoviePage(settings, session_).toUtf8();
    SpareView& spare = Spare();
    if (spare.view) {
      view_ = spare.view;
      host_ = spare.host;
      spare.view = nullptr;
      spare.host.clear();
      // A page not yet asked for starts this movie itself.
      sites_.Rebind(host_, {this, movie, bytes, page_});
      view_->setParent(parent);
      // The view holds the last picture its page drew, of the movie before: it stays out of
      // sight until it shows this movie (a page still loading has drawn none).
      veiled_ = view_->property(kPageReady).toBool();
    } else {
      DropSpare(sites_);
      host_ = sites_.Add({this, movie, bytes, page_});
      view_ = new QWebEngineView(parent);
      view_->setPage(new MoviePageView(QWebEngineProfile::defaultProfile(), view_));
      QObject::connect(view_->page(), &QWebEnginePage::loadFinished, view_,
                       [view = view_.data()](bool ok) { view->setProperty(kPageReady, ok); });
      view_->setContextMenuPolicy(Qt::NoContextMenu);
      view_->setFocusPolicy(Qt::NoFocus);
    }
    // Until the movie draws, the view shows its stage colour (or the page through a transparent
    // movie), never the blank page.
    if (settings.transparent) {
      view_->page()->setBackgroundColor(Qt::transparent);
    } else {
      view_->page()->setBackgroundColor(settings.stage.empty() ? QColor(Qt::white)
                                                               : QColor(QString::fromStdU16String(settings.stage)));
    }
    geometry_ = QRect(0, 0, parent ? parent->width() : 0, parent ? parent->height() : 0);
    Place();
    if (view_->url().isEmpty()) {
      view_->load(QUrl(QStringLiteral("%1://%2/page.html").arg(QLatin1String(kScheme), host_)));
    } else {
      // The kept page plays this movie in place of its last, at once or, still loading, once
      // loaded (unless it was served this movie's page).
      const QString begin =
          QStringLiteral("marivel.begin(%1, \"%2\")").arg(MovieConfig(settings, session_), PageColour(settings));
      if (veiled_) {
        view_->page()->runJavaScript(QStringLiteral("marivel.veil(\"%1\"); ").arg(QColor(kVeilColour).name()) + begin);
        look_ = std::make_unique<QTimer>();
        look_->setSingleShot(true);
        QObject::connect(look_.get(), &QTimer::timeout, [this] { LookThroughVeil(); });
        veiled_since_.start();
        look_->start(kCoverLookMs);
      } else if (view_->property(kPageReady).toBool()) {
        view_->page()->runJavaScript(begin);
      } else {
        QObject::connect(
            view_->page(), &QWebEnginePage::loadFinished, view_,
            [view = view_, begin, alive = alive_](bool) {
              if (*alive && view) view->page()->runJavaScript(begin);
            },
            Qt::SingleShotConnection);
      }
    }
    view_->show();
    // The view is blank until its page has drawn: the stage colour covers it until the movie's
    // first frame. (The view stays shown beneath, for a hidden page would not run the movie.)
    if (!settings.transparent && !settings.stage.empty()) {
      cover_ = new QWidget(parent);
      cover_colour_ = QColor(QString::fromStdU16String(settings.stage));
      QPalette palette = cover_->palette();
      palette.setColor(QPalette::Window, cover_colour_);
      // The movie's first frame, where the runtime showed it before.
      const int width = settings.first_frame_width;
      if (width > 0 && settings.first_frame.size() % std::size_t(width) == 0) {
        const QImage frame(reinterpret_cast<const uchar*>(settings.first_frame.data()), width,
                           int(settings.first_frame.size() / std::size_t(width)), QImage::Format_ARGB32_Premultiplied);
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(frame)));
      }
      cover_->setPalette(palette);
      cover_->setAutoFillBackground(true);
      cover_->setAttribute(Qt::WA_TransparentForMouseEvents);
      cover_->setGeometry(geometry_);
      cover_->raise();
      cover_->show();
    }
  }

  ~RuffleRuntime() override {
    *alive_ = false;
    delete cover_.data();
    // (A page that could not load is of no use to the next movie.)
    const QVariant page_loaded = view_ ? view_->property(kPageReady) : QVariant();
    if (!view_ || failed_ || !KeepsSpare() || (page_loaded.isValid() && !page_loaded.toBool())) {
      sites_.Remove(host_);
      delete view_.data();
      return;
    }
    // The view stays, hidden, for the next movie: empty, or, left before its movie showed, still
    // starting Ruffle (a hidden page runs no frame of the movie), so that the next movie's start
    // is not a cold one again. Ruffle starts with the first movie it is given: the page keeps
    // what it needs of this one until then, and lets it go once Ruffle has started (at once
    // where it had), for nobody will see it.
    DropSpare(sites_);
    if (loaded_) {
      sites_.Rebind(host_, {});
      view_->page()->runJavaScript(QStringLiteral("marivel.stop()"));
    } else {
      // (What the page has fetched already it holds itself.)
      if (sites_.MovieAsked(host_)) {
        sites_.Rebind(host_, {nullptr, {}, {}, page_, true});
      } else {
        sites_.Rebind(host_, {nullptr, movie_, movie_bytes_, page_});
      }
      const QString leave = QStringLiteral("marivel.leave()");
      if (view_->property(kPageReady).toBool()) {
        view_->page()->runJavaScript(leave);
      } else {
        // (Unless a movie has taken the view meanwhile, which begins its own.)
        QObject::connect(
            view_->page(), &QWebEnginePage::loadFinished, view_,
            [view = view_, leave](bool) {
              if (view && Spare().view == view) view->page()->runJavaScript(leave);
            },
            Qt::SingleShotConnection);
      }
    }
    view_->hide();
    view_->setParent(nullptr);
    SpareView& spare = Spare();
    spare.view = view_;
    spare.host = host_;
  }

  void SetGeometry(int x, int y, int width, int height) override {
    geometry_ = QRect(x, y, width, height);
    Place();
    if (cover_) cover_->setGeometry(x, y, width, height);
  }
  void SetVisible(bool visible) override {
    if (view_) view_->setVisible(visible);
  }
  void Play() override {
    playing_ = true;
    Run(QStringLiteral("marivel.play()"));
  }
  void Pause() override {
    playing_ = false;
    Run(QStringLiteral("marivel.pause()"));
  }
  // Ruffle cannot go to a frame: the page loads the movie anew, stopped at its first frame.
  void Rewind() override {
    Pause();
    if (!view_ || !loaded_) return;
    starting_ = true;
    Run(QStringLiteral("marivel.rewind()"));
  }
  bool IsPlaying() const override { return playing_; }
  bool IsStarting() const override { return starting_; }
  int PercentLoaded() const override { return loaded_ ? 100 : 0; }
  std::optional<std::u16string> CallFunction(const std::u16string& request) override;
  QImage Picture() const override {
    // (Out of sight, the view shows nothing of this movie yet.)
    if (!view_ || veiled_) return {};
    // A transparent movie's view shows only its shapes: the control beneath (which draws the
    // page behind it) is grabbed with it.
    QWidget* parent = view_->parentWidget();
    const QPixmap picture = transparent_ && parent ? parent->grab(view_->geometry()) : view_->grab();
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  QString LocalFile(const QString& path) const {
    return events_.file ? QString::fromStdString(events_.file(path.toStdString())) : QString();
  }

  // A report of the page (Sites); those of a movie the page played before are dropped.
  void Report(const QString& kind, const QString& text, int session) {
    if (session != session_) return;
    if (kind == QLatin1String("call")) {
      if (events_.flash_call) events_.flash_call(text.toStdU16String());
    } else if (kind == QLatin1String("ended")) {
      if (events_.ended) events_.ended();
    } else if (kind == QLatin1String("loaded") || kind == QLatin1String("failed")) {
      loaded_ = true;
      // The movie holds its first frame until the view shows it (Release).
      starting_ = true;
      if (kind == QLatin1String("failed")) failed_ = true;
      // The page plays the movie as it loads; the control may have stopped it meanwhile.
      if (!playing_) Run(QStringLiteral("marivel.pause()"));
      // A movie whose first frame is all white shows what a blank view does.
      white_frame_ = text == QLatin1String("white");
      cover_since_.start();
      if (veiled_) {
        look_->start(0);
      } else {
        Uncover();
      }
    }
  }

 private:
  void Run(const QString& script) {
    if (view_ && loaded_) view_->page()->runJavaScript(script);
  }

  // The view in its place, or, veiled, beside its parent where none of it shows: shown still, for
  // a hidden page would not run the movie.
  void Place() {
    if (view_) view_->setGeometry(veiled_ ? geometry_.translated(-geometry_.right() - 1, 0) : geometry_);
  }

  // Brings a kept view into sight once it shows this movie: once it has shown the veil, and, the
  // movie's first frame drawn beneath and the veil then taken away, no longer shows it. The page
  // takes the veil away itself once told that it was seen and the frame is drawn, before it
  // reports the movie loaded: the view then mostly shows the movie as soon as that comes.
  void LookThroughVeil() {
    if (!veiled_ || !view_) return;
    const bool shows_veil = IsVeil(view_->grab().toImage());
    if (shows_veil && !veil_seen_) {
      veil_seen_ = true;
      view_->page()->runJavaScript(QStringLiteral("marivel.seen()"));
    }
    const bool given_up = veiled_since_.hasExpired(kCoverWaitMs);
    if (loaded_ && ((veil_seen_ && !shows_veil) || (given_up && unveiling_))) {
      veiled_ = false;
      Place();
      Uncover();
      return;
    }
    // (Seen, the veil is looked at again once the movie has loaded.)
    if (!loaded_ && veil_seen_) return;
    if ((veil_seen_ || given_up) && loaded_ && !unveiling_) {
      unveiling_ = true;
      view_->page()->runJavaScript(QStringLiteral("marivel.unveil()"));
    }
    look_->start(loaded_ ? kVeilLookMs : kCoverLookMs);
  }
  // Whether every pixel of a coarse grid over the picture is the veil's.
  static bool IsVeil(const QImage& picture) {
    if (picture.isNull()) return false;
    const int step_x = std::max(1, picture.width() / 8), step_y = std::max(1, picture.height() / 8);
    for (int y = step_y / 2; y < picture.height(); y += step_y)
      for (int x = step_x / 2; x < picture.width(); x += step_x)
        if (picture.pixel(x, y) != (kVeilColour | 0xFF000000)) return false;
    return true;
  }

  // Takes the cover away once the view shows more than the white of a blank page: the view may
  // lag a frame or so behind the page. (A view kept from the movie before comes here once it
  // shows this movie.) Then the movie goes on from its first frame.
  void Uncover() {
    if (cover_ && view_ && cover_colour_ != QColor(Qt::white) && !white_frame_ &&
        !cover_since_.hasExpired(kCoverWaitMs) && IsBlank(view_->grab().toImage())) {
      QTimer::singleShot(kCoverLookMs, cover_, [this] { Uncover(); });
      return;
    }
    if (cover_) cover_->deleteLater();
    Release();
  }
  void Release() {
    starting_ = false;
    Run(QStringLiteral("marivel.release()"));
    if (events_.loaded) events_.loaded();
  }
  // Whether every pixel of a coarse grid over the picture is white.
  static bool IsBlank(const QImage& picture) {
    if (picture.isNull()) return true;
    const int step_x = std::max(1, picture.width() / 32), step_y = std::max(1, picture.height() / 32);
    for (int y = step_y / 2; y < picture.height(); y += step_y)
      for (int x = step_x / 2; x < picture.width(); x += step_x)
        if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
  }

  Sites& sites_;
  FlashRuntimeEvents events_;
  QString host_;
  // What the site serves: kept for a page left while it starts.
  QString movie_;
  std::shared_ptr<const MovieBytes> movie_bytes_;
  QByteArray page_;
  QPointer<QWebEngineView> view_;
  QRect geometry_;  // the view's place in its parent
  // A kept view is out of sight, its page veiled, until it shows this movie (LookThroughVeil).
  bool veiled_ = false;
  bool veil_seen_ = false;  // the view has shown the veil
  bool unveiling_ = false;  // the page has been told to take the veil away now
  QElapsedTimer veiled_since_;
  std::unique_ptr<QTimer> look_;
  QPointer<QWidget> cover_;  // over the view until the movie's first frame
  QColor cover_colour_;
  QElapsedTimer cover_since_;  // since the movie showed in its page
  bool white_frame_ = false;   // the page told that the movie's first frame is all white
  bool transparent_ = false;
  bool loaded_ = false;
  bool starting_ = false;  // loaded anew (Rewind), its first frame not shown yet
  bool failed_ = false;
  bool playing_ = true;
  int session_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::optional<std::u16string> RuffleRuntime::CallFunction(const std::u16string& request) {
  if (!view_ || !loaded_) return std::nullopt;
  // The page answers asynchronously; the control's caller waits for the answer, as it would for
  // a call into a control, with the program's other work going on meanwhile (not its input).
  struct Call {
    bool done = false;
    std::optional<std::u16string> answer;
    QEventLoop* loop = nullptr;
  };
  auto call = std::make_shared<Call>();
  QString argument =
      QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromStdU16String(request)}).toJson(QJsonDocument::Compact));
  argument = argument.mid(1, argument.size() - 2);
  view_->page()->runJavaScript(QStringLiteral("marivel.call(%1)").arg(argument), [call](const QVariant& value) {
    call->done = true;
    if (value.typeId() == QMetaType::QString) call->answer = value.toString().toStdU16String();
    if (call->loop) call->loop->quit();
  });
  if (!call->done) {
    QEventLoop loop;
    call->loop = &loop;
    QTimer::singleShot(kCallTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    call->loop = nullptr;
  }
  return call->answer;
}

void Sites::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const auto site = sites_.find(url.host());
  if (site == sites_.end() || job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const QString path = url.path(QUrl::FullyDecoded);
  RuffleRuntime* runtime = site->second.runtime;
  // A kept page between movies has no one to report to nor files to read; one left while it
  // started is still served what it needs to load Ruffle and its movie.
  if (!runtime && (path == QLatin1String("/report") || path.startsWith(QLatin1String("/files/")))) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  } else if (path == QLatin1String("/page.html") && !site->second.page.isEmpty()) {
    auto* buffer = new QBuffer(job);
    buffer->setData(site->second.page);
    job->reply("text/html", buffer);
  } else if (path == QLatin1String("/report")) {
    const QUrlQuery query(url);
    auto* buffer = new QBuffer(job);
    job->reply("text/plain", buffer);
    runtime->Report(query.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded),
                    query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
                    query.queryItemValue(QStringLiteral("session")).toInt());
  } else if (path == QLatin1String("/movie.swf") && (site->second.movie_bytes || !site->second.movie.isEmpty())) {
    Site& served = site->second;
    served.movie_asked = true;
    if (served.movie_bytes && !served.movie_bytes->empty()) {
      job->reply("application/x-shockwave-flash", new MovieBytesDevice(served.movie_bytes, job));
    } else {
      ReplyFile(job, served.movie);
    }
    // A page left before its movie showed asks for it only to start Ruffle: the reply holds the
    // movie while it lasts, and nothing here needs it after that.
    if (!runtime) {
      served.movie.clear();
      served.movie_bytes.reset();
    }
  } else if (path.startsWith(QLatin1String("/ruffle/"))) {
    const QString name = path.mid(8);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    } else {
      ReplyFile(job, ruffle_folder_ + QLatin1Char('/') + name);
    }
  } else if (path.startsWith(QLatin1String("/files/"))) {
    // The local file of the path after "files", as far as the control lets the movie read it.
    const QString file = runtime->LocalFile(path.mid(6));
    if (file.isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    } else {
      ReplyFile(job, file);
    }
  } else {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }
}

void Sites::ReplyFile(QWebEngineUrlRequestJob* job, const QString& path) {
  auto* file = new QFile(path, job);
  if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray type = "application/octet-stream";
  if (path.endsWith(QLatin1String(".js"))) {
    type = "text/javascript";
  } else if (path.endsWith(QLatin1String(".wasm"))) {
    type = "application/wasm";
  } else if (path.endsWith(QLatin1String(".swf"), Qt::CaseInsensitive)) {
    type = "application/x-shockwave-flash";
  } else {
    type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
  }
  job->reply(type, file);
}

// Ruffle's files: the folder "marivel-ruffle" beside this plug-in.
QString RuffleFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&RuffleFolder), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/marivel-ruffle");
}

// Starts Qt WebEngine for the first movie: the scheme is registered before anything of Qt
// WebEngine exists, which is all it asks.
Sites& StartWebEngine(const QString& ruffle_folder) {
  static Sites* sites = nullptr;
  if (sites) return *sites;
  // Ruffle draws with its canvas renderer; the GPU process is of no use to it and cannot start
  // without a GPU (Xvfb, the offscreen platform). Chromium's sandbox cannot start as root (a
  // container, a CI machine): only then is it off. The movie's page may ask for its garbage to
  // be collected (gc()), so that a movie's bytes go with it (RufflePage.cpp).
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ::geteuid() == 0 ? "--disable-gpu --js-flags=--expose-gc --no-sandbox"
                                                           : "--disable-gpu --js-flags=--expose-gc");
  }
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  // The views compose Chromium's software frames with Qt Quick's software renderer: no OpenGL
  // driver is loaded for a movie, and the program needs none of the shared OpenGL context that
  // Qt WebEngine's OpenGL path asks for before the application exists (FlashRuntimePlugin.cpp).
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  profile->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  sites = new Sites(ruffle_folder, profile);
  profile->installUrlSchemeHandler(kScheme, sites);
  // A kept view goes before the profile does.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, sites, [] { DropSpare(*sites); });
  return *sites;
}

}  // namespace
}  // namespace platform::ruffle

extern "C" MARIVEL_PLUGIN_ENTRY platform::FlashRuntime* marivel_create_flash_runtime(
    QWidget* parent, const platform::FlashMovieSettings& settings, platform::FlashRuntimeEvents events) {
  using namespace platform::ruffle;
  const QString folder = RuffleFolder();
  if (!QFileInfo::exists(folder + QStringLiteral("/ruffle.js"))) {
    static bool told = false;
    if (!std::exchange(told, true))
      std::fprintf(stderr, "Flash movies show a placeholder: Ruffle's files are missing from %s\n", qPrintable(folder));
    return nullptr;
  }
  return new RuffleRuntime(parent, StartWebEngine(folder), settings, std::move(events));
}
