// Runs the window tests with one application object for the process, on
// Qt's offscreen platform, with configuration and runtime folders of its own.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config, runtime;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

  const Application application;
  return RUN_ALL_TESTS();
}
