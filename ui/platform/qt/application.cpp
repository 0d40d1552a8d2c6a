#include "application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include <cstdio>
#include <optional>

#include "application_toolkit.h"
#include "dispatch.h"
#include "display_check.h"
#include "error_box.h"
#include "form.h"
#include "form_window.h"
#include "qt_text.h"

namespace {

// The window the error box opens over: the active form's, else the first
// form window shown.
QWidget* MainWindow() {
  if (auto* active = dynamic_cast<FormWindow*>(QApplication::activeWindow())) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = dynamic_cast<FormWindow*>(widget); window && window->isVisible()) return window;
  }
  return QApplication::activeWindow();
}

}  // namespace

void TApplication::Initialize() {
  if (QCoreApplication::instance()) return;
  // Qt aborts the process when no display answers; fail like any other
  // start-up problem instead, and start Qt on a platform that answered.
  std::string why;
  const std::optional<std::string> platforms = ReachablePlatforms(why);
  if (!platforms) throw Exception(why);
  qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platforms));
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  toolkit_ = std::make_unique<Toolkit>();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quarnel/quarnel.png")));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quarnel.Quarnel"));
}

void TApplication::Run() {
  if (forms_.empty()) return;
  // The title names the application; Qt's display name stays unset, or X11
  // window captions would get " — Quarnel" appended.
  QCoreApplication::setApplicationName(Text(Title));
  forms_.front()->Show();
  QApplication::exec();
}

void TApplication::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(
      toolkit_ ? static_cast<QObject*>(&toolkit_->application) : QCoreApplication::instance(),
      [call = std::move(call)] { DispatchEvent(call); }, Qt::QueuedConnection);
}

namespace {

void ShowBox(QWidget* owner, const std::string& title, const std::string& message,
             ErrorBox::Icon icon) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    return;
  }
  ErrorBox box(owner, Text(title), MessageText(message), icon);
  box.exec();
}

}  // namespace

void TApplication::ShowException(const Exception& E) {
  ShowBox(MainWindow(), Title, E.Message, ErrorBox::Icon::Error);
}

void TApplication::ShowWarning(const std::string& Message) {
  ShowBox(MainWindow(), Title, Message, ErrorBox::Icon::Warning);
}
