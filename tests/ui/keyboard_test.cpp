// The window by keyboard: Tab visits the controls in their tab order with
// no stop in between, Return and Space press the focused START, Space ticks
// Normieren.
#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include "window_fixture.h"

namespace {

// Sends key presses to the main window and checks where the focus goes and what the focused
// control does. SetUp waits until the window is active, because QApplication has no focus widget
// before that; if the wait fails, the test body is skipped.
class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  }

  static QString Focused() {
    QWidget* focus = QApplication::focusWidget();
    // A control without an object name is reported by its class, so an unexpected stop can be
    // recognised in the failure text.
    return focus ? (focus->objectName().isEmpty() ? focus->metaObject()->className() : focus->objectName())
                 : QStringLiteral("(none)");
  }
};

TEST_F(KeyboardTest, TabVisitsStartNormierenAndTheListOnly) {
  EXPECT_EQ(Focused(), "startButton") << "the first in the tab order has the focus at start";
  QStringList visited;
  // Six steps make two rounds of the three controls, which also checks that Tab wraps from the
  // list back to START.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << Focused();
  }
  EXPECT_EQ(visited, (QStringList{"normaliseBox", "waitingList", "startButton", "normaliseBox", "waitingList", "startButton"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(Focused(), "waitingList");
}

TEST_F(KeyboardTest, ReturnEnterAndSpacePressTheFocusedStart) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // The keypad's Enter arrives with the keypad modifier.
  for (const Case c : {Case{Qt::Key_Return, Qt::NoModifier}, Case{Qt::Key_Enter, Qt::NoModifier},
                       Case{Qt::Key_Enter, Qt::KeypadModifier}, Case{Qt::Key_Space, Qt::NoModifier}}) {
    SCOPED_TRACE(testing::Message() << c.key << " modifiers " << c.modifiers.toInt());
    Control("startButton")->setFocus();
    // Made before the key press, so that it is ready to cancel the dialog the key opens.
    ModalDriver driver({Cancel()});
    QTest::keyClick(Control("startButton"), c.key, c.modifiers);
    EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
  }
}

TEST_F(KeyboardTest, SpaceTicksNormieren) {
  auto* box = qobject_cast<QCheckBox*>(Control("normaliseBox"));
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(View().Normalise());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(View().Normalise());
}

}  // namespace
