#include "platform/win/Application.h"

#include "platform/win/DesktopUi.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/UiServices.h"
#include "platform/win/Window.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "res/Embedded.h"

namespace platform {

namespace {
Application* g_application = nullptr;

std::u16string& DisplayNameSlot() {
  static std::u16string name;
  return name;
}
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> qt;
  std::unique_ptr<UiServices> ui;
  UiServices* previous_ui = nullptr;
};

Application::Application(int& argc, char** argv, const ApplicationInfo& info) : impl_(std::make_unique<Impl>()) {
  QCoreApplication::setOrganizationName(QString::fromStdString(info.maker));
  QCoreApplication::setApplicationName(QString::fromStdString(info.name));
  impl_->qt = std::make_unique<QApplication>(argc, argv);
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
  SetUi(impl_->previous_ui);
  g_application = nullptr;
}

int Application::Run() {
  detail::Dispatcher::Get().ScheduleTurn();
  return QApplication::exec();
}

void Application::Quit(int code) { QCoreApplication::exit(code); }

bool Application::Exists() { return g_application != nullptr; }

const std::u16string& Application::DisplayName() { return DisplayNameSlot(); }

bool Application::InstallIcon() {
  const res::Embedded* file = res::FindEmbedded("icons/128.png");
  QPixmap picture;
  if (!file || !picture.loadFromData(file->data, static_cast<uint>(file->size), "PNG")) return false;
  QApplication::setWindowIcon(QIcon(picture));
  return true;
}

}  // namespace platform
