// GDK_GL for GTK's set-up: set only where the user set nothing, and taken
// out of the environment again afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gtk_startup.h"

namespace {

std::optional<std::string> GdkGl() {
  const char* value = getenv("GDK_GL");
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Puts back whatever GDK_GL the test run itself had.
class GtkStartup : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GdkGl(); }
  void TearDown() override {
    platform::ForgetGtkStartSettings();
    if (saved_) {
      setenv("GDK_GL", saved_->c_str(), 1);
    } else {
      unsetenv("GDK_GL");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(GtkStartup, WithoutAUserSettingGtkIsAskedNotToProbeAndTheEnvironmentIsGivenBack) {
  unsetenv("GDK_GL");
  EXPECT_TRUE(platform::AskGtkNotToProbeOpenGl());
  EXPECT_EQ(GdkGl(), "disable");
  platform::ForgetGtkStartSettings();
  EXPECT_EQ(GdkGl(), std::nullopt);
}

TEST_F(GtkStartup, AUserSettingIsKeptThroughTheStart) {
  for (const char* users : {"always", "", "disable"}) {
    SCOPED_TRACE(std::string("GDK_GL=") + users);
    setenv("GDK_GL", users, 1);
    EXPECT_FALSE(platform::AskGtkNotToProbeOpenGl());
    EXPECT_EQ(GdkGl(), users);
    platform::ForgetGtkStartSettings();
    EXPECT_EQ(GdkGl(), users);
  }
}

// GTK's options go to GTK; the program keeps its own arguments' bytes, a
// name that no locale decodes included.
TEST(GtkOptions, TheCommandLineIsPartedIntoGtksOptionsAndTheProgramsArguments) {
  using Args = std::vector<std::string>;
  struct Case {
    Args argv;
    Args gtk;
    Args program;
  };
  const std::string latin1 = "M\xFCller.qcf";
  const Case cases[] = {
      {{"kvx"}, {}, {"kvx"}},
      {{"kvx", latin1}, {}, {"kvx", latin1}},
      {{"kvx", "--display=:3", latin1}, {"--display=:3"}, {"kvx", latin1}},
      {{"kvx", "--display", ":3", "db.qcf"}, {"--display", ":3"}, {"kvx", "db.qcf"}},
      {{"kvx", "db.qcf", "--g-fatal-warnings", "--gtk-module", "m", "--class=K"},
       {"--g-fatal-warnings", "--gtk-module", "m", "--class=K"},
       {"kvx", "db.qcf"}},
      // Not GTK's: an option that merely begins like one, and anything after "--".
      {{"kvx", "--displays.qcf", "--", "--display=:3"}, {}, {"kvx", "--displays.qcf", "--", "--display=:3"}},
      // An option at the end without its value is still GTK's to refuse.
      {{"kvx", "db.qcf", "--name"}, {"--name"}, {"kvx", "db.qcf"}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv;
    for (const std::string& arg : c.argv) argv.push_back(arg.c_str());
    const platform::CommandLineParts parts = platform::SplitGtkOptions(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    EXPECT_EQ(parts.gtk, c.gtk);
    EXPECT_EQ(parts.program, c.program);
  }
}

}  // namespace
