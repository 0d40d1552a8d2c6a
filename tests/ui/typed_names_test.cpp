// The name box's text rules: what typed text reads as, and that the text
// shown for a selection reads back as the same names.
#include <gtest/gtest.h>

#include "platform/qt/typed_names.h"
#include "window_fixture.h"

namespace {

// Each case pins names and both flags. A text not starting with a quote, blanks aside, is a single
// trimmed name, so inner quotes and semicolons stay in it. A leading quote turns on quoted
// reading: a doubled quote inside stands for one, blanks inside are kept, and an empty pair yields
// no name. One malformed part, such as the bare b.xyz after "a.xyz", drops every name.
TEST(TypedNames, ReadAsDocumented) {
  struct Case {
    QString text;
    QStringList names;
    bool quoted, valid;
  };
  const Case cases[] = {
      {"", {}, false, true},
      {"   ", {}, false, true},
      {"  a b.xyz  ", {"a b.xyz"}, false, true},
      {R"(site "A".xyz)", {R"(site "A".xyz)"}, false, true},
      {"*.xyz;*.txt", {"*.xyz;*.txt"}, false, true},
      {R"( "a.xyz"  "b.xyz" )", {"a.xyz", "b.xyz"}, true, true},
      {R"("say ""hi"".xyz")", {R"(say "hi".xyz)"}, true, true},
      {R"(" lead.xyz" "" "x*.xyz")", {" lead.xyz", "x*.xyz"}, true, true},
      {R"("a.xyz)", {}, true, false},
      {R"("a.xyz"b)", {}, true, false},
      {R"("a.xyz" b.xyz)", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TypedNames typed = ParseTypedNames(c.text);
    EXPECT_EQ(typed.names, c.names);
    EXPECT_EQ(typed.quoted, c.quoted);
    EXPECT_EQ(typed.valid, c.valid);
  }
}

TEST(TypedNames, QuotedSelectionReadsBackAsItsNames) {
  const QStringList selections[] = {
      {"a.xyz"}, {R"(site "A".xyz)"}, {"\"x.xyz"}, {" lead.xyz"}, {"trail.xyz "}, {"star*.xyz"}, {"what?.xyz"},
      {"a.xyz", R"(b "c".xyz)", " d.xyz", "e*.xyz"},
  };
  for (const QStringList& names : selections) {
    SCOPED_TRACE(QuoteNames(names).toStdString());
    const TypedNames typed = ParseTypedNames(QuoteNames(names));
    EXPECT_TRUE(typed.valid);
    EXPECT_EQ(typed.names, names);
    // A selected file called star*.xyz has to come back quoted, or its star would count as a
    // pattern.
    EXPECT_FALSE(!typed.quoted && IsPattern(typed.names.value(0))) << "never read as a pattern";
  }
}

}  // namespace
