// The program itself, started as a process: arguments change nothing and
// the exit code is 0, also when start-up fails.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment Environment(bool display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  if (display) env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

TEST(StartUp, FailureWithoutADisplayEndsWithExitCodeZero) {
  const QStringList argumentSets[] = {{}, {"-platform", "offscreen"}, {"scan.xyz", "--help"}};
  for (const QStringList& arguments : argumentSets) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(Environment(false));
    program.start(QUARNEL_EXECUTABLE, arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("DISPLAY"));
  }
}

// Qt would end the process at once on "-platform no-such-platform"; the
// program never hands its arguments on, so it comes up and waits for the user.
TEST(StartUp, ArgumentsAreNotHandedToTheToolkit) {
  QTemporaryDir config;
  QProcessEnvironment env = Environment(true);
  env.insert("XDG_CONFIG_HOME", config.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QUARNEL_EXECUTABLE, {"-platform", "no-such-platform", "-reverse", "scan.xyz"});
  ASSERT_TRUE(program.waitForStarted());
  EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
  program.kill();
  program.waitForFinished();
}

}  // namespace
