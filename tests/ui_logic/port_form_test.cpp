// The port settings dialog's model: what it shows for every configured port
// and baud rate, what OK stores, and that nothing but OK writes.
#include <gtest/gtest.h>

#include <cstring>

#include "database/editor_config.h"
#include "ui_logic/port_form.h"

namespace {

editor_config Config(int port, std::uint32_t baud) {
  editor_config c;
  c.port = static_cast<std::uint8_t>(port);
  c.baud = baud;
  c.flags = CFG_OPEN_LAST;
  std::strcpy(c.last_file, "/tmp/last.qcf");
  return c;
}

bool SameRecord(const editor_config& a, const editor_config& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PortModel, OpensWithTheConfiguredPortAndBaudAndWritesNothing) {
  struct Case {
    int port;
    std::uint32_t baud;
    int port_choice;
    int baud_choice;
  };
  const Case cases[] = {
      {1, 115200, 0, 0}, {2, 57600, 1, 1}, {3, 115200, 2, 0}, {4, 57600, 3, 1},
      // A port outside 1 to 4 shows COM1, any rate but 57600 "115200".
      {0, 57600, 0, 1},  {5, 115200, 0, 0}, {255, 9600, 0, 0}, {2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.port) + " " + std::to_string(c.baud));
    editor_config config = Config(c.port, c.baud);
    const editor_config before = config;
    PortModel model(config);
    const PortForm form = model.Initial();
    EXPECT_EQ(form.port_choice, c.port_choice);
    EXPECT_EQ(form.baud_choice, c.baud_choice);
    // Cancel: the dialog closes without Ok, and the record is as it was,
    // an invalid port included.
    EXPECT_TRUE(SameRecord(config, before));
  }
}

TEST(PortModel, OkStoresThePortAndBaudAndNothingElse) {
  struct Case {
    const char* what;
    int port;
    std::uint32_t baud;
    PortForm form;
    int stored_port;
    std::uint32_t stored_baud;
  };
  const Case cases[] = {
      {"COM3 at 57600", 1, 115200, {2, 1}, 3, 57600},
      {"COM4 at 115200", 2, 57600, {3, 0}, 4, 115200},
      {"as shown for port 0 and 9600", 0, 9600, {0, 0}, 1, 115200},
      {"as shown for port 5 and 57600", 5, 57600, {0, 1}, 1, 57600},
      {"no port checked keeps a valid port", 3, 57600, {-1, 1}, 3, 57600},
      {"no port checked turns an invalid one into 1", 9, 57600, {-1, 1}, 1, 57600},
      {"no baud selected stores 115200", 2, 57600, {1, -1}, 2, 115200},
      {"Set Default, then OK", 4, 57600, PortModel::Defaults(), 1, 115200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor_config config = Config(c.port, c.baud);
    PortModel model(config);
    EXPECT_TRUE(model.Ok(c.form));
    EXPECT_EQ(config.port, c.stored_port);
    EXPECT_EQ(config.baud, c.stored_baud);
    EXPECT_EQ(config.flags, CFG_OPEN_LAST);
    EXPECT_STREQ(config.last_file, "/tmp/last.qcf");
  }
}

}  // namespace
