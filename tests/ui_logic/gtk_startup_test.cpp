// GDK_GL for GTK's set-up: set only where the user set nothing, and taken
// out of the environment again afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>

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

}  // namespace
