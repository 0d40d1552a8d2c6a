#include "application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "dispatch.h"
#include "display_check.h"
#include "error_box.h"
#include "qt_text.h"

// Qt is started with a program name of ours, never with the process's
// arguments.
struct Application::Toolkit {
  int argc = 1;
  std::string programName = "quarnel";
  char* argv[2] = {programName.data(), nullptr};
  QApplication application{argc, argv};
};

namespace {

// The program's icon at every size the desktop asks for: drawn from the SVG
// where Qt reads SVG, and the sizes drawn from it beside.
QIcon ProgramIcon() {
  QIcon icon(QStringLiteral(":/quarnel/icons/quarnel.svg"));
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/quarnel/icons/%1x%1/quarnel.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

Application::Application() {
  if (QCoreApplication::instance()) return;
  // Qt aborts the process when no display answers; fail like any other
  // start-up problem instead, and start Qt on a platform that answered.
  std::string why;
  const std::optional<std::string> platforms = ReachablePlatforms(why);
  if (!platforms) throw std::runtime_error(why);
  qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platforms));
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  toolkit_ = std::make_unique<Toolkit>();
  // Qt takes the user's locale for everything; the window speaks English,
  // so the system's error texts inside its messages must too.
  std::setlocale(LC_MESSAGES, "C");
  // The title names the application; Qt's display name stays unset, or X11
  // window captions would get " — Quarnel" appended.
  QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QApplication::setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quarnel.Quarnel"));
}

Application::~Application() = default;

void Application::Run() { QApplication::exec(); }

void Application::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [call = std::move(call)] { DispatchEvent(call); }, Qt::QueuedConnection);
}

namespace {

// The window the box opens over: the active one, else the first top-level
// window shown.
QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->objectName() == QLatin1String("mainWindow")) return widget;
  }
  return nullptr;
}

}  // namespace

void PrintAnswer(const std::string& text) { std::fputs(text.c_str(), stdout); }

void ShowMessageBox(const std::string& message, BoxKind kind) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "quarnel: %s\n", message.c_str());
    return;
  }
  ErrorBox box(BoxOwner(), QString::fromUtf8(kApplicationTitle), MessageText(message),
               kind == BoxKind::Warning ? ErrorBox::Icon::Warning : ErrorBox::Icon::Error);
  box.exec();
}
