#include "platform/win/Application.h"

#include "platform/system/Folders.h"
#include "platform/win/DesktopProbe.h"
#include "platform/win/DesktopUi.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/PictureReaderQt.h"
#include "platform/win/UiServices.h"
#include "platform/win/Watchdog.h"
#include "platform/win/Window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "res/Embedded.h"

namespace platform {

namespace {
Application* g_application = nullptr;

std::u16string& DisplayNameSlot() {
  static std::u16string name;
  return name;
}

// The termination signals' numbers, written by their handler and read in the main thread.
int g_signal_pipe[2] = {-1, -1};
// SIGINT is Ctrl+C in the terminal that started the program.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
// What each of them did before, given back when the application goes.
struct sigaction g_signal_before[std::size(kTerminationSignals)];
// The exit code asked for by a termination signal, 0 while none came. Qt forgets an exit asked
// for before its main loop runs, as it is while start-up's message boxes show; this does not.
int g_ending_code = 0;

void OnTerminationSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &number, 1);
  errno = saved;
  // A main thread too busy to answer is ended by the watchdog.
  Watchdog::SignalCame(signal);
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// While the Qt application is made, its platform plug-in's messages are held back: when the
// desktop does not answer, Qt ends with a fatal message (after a few lines of its own), and
// the caller's one line replaces all of them; otherwise they are passed on afterwards.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::string g_unreachable_line;
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous_handler = nullptr;

void HoldPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", g_unreachable_line.c_str());
    std::_Exit(1);
  }
  if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
    g_held.push_back({type, context.category, text});
    return;
  }
  g_previous_handler(type, context, text);
}

void PassHeldMessages() {
  for (const HeldMessage& message : g_held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    g_previous_handler(message.type, context, message.text);
  }
  g_held.clear();
}
}  // namespace

bool Application::DesktopNamed() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen && std::strcmp(chosen, "xcb") != 0) return true;
  return Named("DISPLAY") || (!(chosen && *chosen) && Named("WAYLAND_DISPLAY"));
}

namespace {

// Whether Qt has a Wayland platform plug-in to load.
bool HasWaylandPlatform() {
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    if (!QDir(folder + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
      return true;
  }
  return false;
}

}  // namespace

bool Application::DesktopAnswers(std::string* reason) {
  if (!DesktopNamed()) {
    if (reason) *reason = "no desktop is named (DISPLAY, WAYLAND_DISPLAY)";
    return false;
  }
  // The X and Wayland platforms are asked here, in the order Qt tries them; another one is
  // left for Qt to find.
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  const bool has_chosen = chosen && *chosen;
  if (has_chosen && std::strncmp(chosen, "xcb", 3) != 0 && std::strncmp(chosen, "wayland", 7) != 0) return true;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  const bool wayland_session = Named("WAYLAND_DISPLAY") && session && std::strcmp(session, "wayland") == 0;
  std::vector<const char*> platforms;
  if (has_chosen) {
    if (std::strncmp(chosen, "xcb", 3) == 0) platforms.push_back("xcb");
    if (std::strncmp(chosen, "wayland", 7) == 0 && HasWaylandPlatform()) platforms.push_back("wayland");
  } else {
    if (Named("WAYLAND_DISPLAY") && HasWaylandPlatform()) platforms.push_back("wayland");
    if (Named("DISPLAY")) platforms.insert(wayland_session ? platforms.end() : platforms.begin(), "xcb");
  }
  std::string silent;
  for (const char* platform : platforms) {
    const bool x = std::strcmp(platform, "xcb") == 0;
    const char* variable = x ? "DISPLAY" : "WAYLAND_DISPLAY";
    const char* display = std::getenv(variable);
    if (display && *display && (x ? XDisplayAnswers() : WaylandDisplayAnswers())) {
      // Qt opens the platform that answered rather than trying one that may not.
      if (!has_chosen) ::setenv("QT_QPA_PLATFORM", platform, 1);
      return true;
    }
    if (!silent.empty()) silent += ", and ";
    silent +=
        std::string("the ") + (x ? "X" : "Wayland") + " display \"" + (display ? display : "") + "\" does not answer";
  }
  if (silent.empty()) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    silent = std::string("the Wayland display \"") + (wayland ? wayland : "") +
             "\" cannot be used (Qt has no Wayland platform here), and no X display is named";
  }
  if (reason) *reason = silent;
  return false;
}

struct Application::Impl {
  std::unique_ptr<QApplication> qt;
  std::unique_ptr<UiServices> ui;
  UiServices* previous_ui = nullptr;
  std::unique_ptr<QSocketNotifier> termination;
};

Application::Application(int& argc, char** argv, const ApplicationInfo& info,
                         const std::string& unreachable_desktop_line)
    : impl_(std::make_unique<Impl>()) {
  // Qt asks for the runtime folder and, where none is set, warns at every start.
  RuntimeFolder();
  QCoreApplication::setOrganizationName(QString::fromStdString(info.maker));
  QCoreApplication::setApplicationName(QString::fromStdString(info.name));
  if (unreachable_desktop_line.empty()) {
    impl_->qt = std::make_unique<QApplication>(argc, argv);
  } else {
    g_unreachable_line = unreachable_desktop_line;
    // A display that takes the connection and never answers would keep Qt waiting for ever.
    Watchdog::Start(unreachable_desktop_line);
    g_previous_handler = qInstallMessageHandler(HoldPlatformMessages);
    impl_->qt = std::make_unique<QApplication>(argc, argv);
    Watchdog::DesktopConnected();
    qInstallMessageHandler(g_previous_handler);
    PassHeldMessages();
  }
  // Kept for message boxes only: as Qt's display name it would be added to every window's
  // caption, where a frame shows its title's name alone.
  DisplayNameSlot() = info.display_name;
  InstallIcon();
  // The frames decide when the program ends, not the last window closed.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Leaving the application ends a mouse capture, as switching away does on the platform.
  QObject::connect(impl_->qt.get(), &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && Window::Capture()) Window::ReleaseCapture();
  });
  impl_->ui = MakeDesktopUi();
  impl_->previous_ui = SetUi(impl_->ui.get());
  g_application = this;
}

Application::~Application() {
  if (impl_->termination) {
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
      ::sigaction(kTerminationSignals[i], &g_signal_before[i], nullptr);
    impl_->termination.reset();
    ::close(g_signal_pipe[0]);
    ::close(g_signal_pipe[1]);
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
    g_ending_code = 0;
  }
  Watchdog::Stop();
  SetUi(impl_->previous_ui);
  g_application = nullptr;
}

int Application::Run() {
  int code = g_ending_code;
  if (code == 0) {
    detail::Dispatcher::Get().ScheduleTurn();
    code = QApplication::exec();
  }
  // The loop has answered: the program's own clean-up follows.
  Watchdog::LoopReturned();
  return code;
}

void Application::Quit(int code) { QCoreApplication::exit(code); }

void Application::EndOnTerminationSignals() {
  if (impl_->termination || ::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  impl_->termination = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(impl_->termination.get(), &QSocketNotifier::activated, [] {
    unsigned char number = 0;
    if (::read(g_signal_pipe[0], &number, 1) != 1) return;
    if (g_ending_code == 0) g_ending_code = 128 + number;
    Quit(g_ending_code);
  });
  struct sigaction action {};
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    // A signal ignored from the start stays ignored, as nohup and a script's background job
    // (which ignores Ctrl+C) ask.
    struct sigaction& before = g_signal_before[i];
    if (::sigaction(kTerminationSignals[i], nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(kTerminationSignals[i], &action, nullptr);
  }
}

bool Application::Exists() { return g_application != nullptr; }

bool Application::Ending() { return g_ending_code != 0; }

const std::u16string& Application::DisplayName() { return DisplayNameSlot(); }

bool Application::InstallIcon() {
  const res::Embedded* file = res::FindEmbedded("icons/128.png");
  if (!file) return false;
  const QImage picture = ReadPicture(file->data, file->size, "PNG");
  if (picture.isNull()) return false;
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(picture)));
  return true;
}

}  // namespace platform
