#include "application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "form.h"
#include "qt_text.h"

TApplication* Application = nullptr;

namespace {

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) { Application = this; }

TApplication::~TApplication() {
  forms_.clear();
  qtApplication_.reset();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  if (QCoreApplication::instance()) return;
  // Without a display Qt would abort the process; fail like any other
  // start-up problem instead.
  if (!HasDisplay()) throw Exception("No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
  // The program keeps no settings, but Qt's file dialog writes its history on
  // closing: let it write into a folder that goes away with the program.
  settingsDir_ = std::make_unique<QTemporaryDir>();
  if (settingsDir_->isValid()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_->path());
  }
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  qtApplication_ = std::make_unique<QApplication>(argc_, argv_);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quarnel/quarnel.png")));
  QGuiApplication::setDesktopFileName(QStringLiteral("quarnel"));
}

void TApplication::AddForm(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

void TApplication::Run() {
  if (forms_.empty()) return;
  // The title names the application; Qt's display name stays unset, or X11
  // window captions would get " — Quarnel" appended.
  QCoreApplication::setApplicationName(Text(Title));
  forms_.front()->Show();
  QApplication::exec();
}

void TApplication::ShowException(const Exception& E) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), E.Message.c_str());
    return;
  }
  QMessageBox box(QMessageBox::Critical, Text(Title), Text(E.Message), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}
