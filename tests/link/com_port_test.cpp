// Which device "COMn" names, OpenComPort and CloseComPort on g_config, and
// how command words and control bytes go out.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

#include "database/editor_config.h"
#include "link/serial_link.h"
#include "platform/com_ports.h"
#include "tools/receiver_sim.h"

namespace {

using std::chrono::milliseconds;

// Clears the four environment variables and the profile for one test.
class ComPortEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n) unsetenv(("KVX7300EDIT_COM" + std::to_string(n)).c_str());
    previous_ = platform::SetProfileLookup({});
    saved_config_ = g_config;
  }
  void TearDown() override {
    CloseComPort();
    for (int n = 1; n <= 4; ++n) unsetenv(("KVX7300EDIT_COM" + std::to_string(n)).c_str());
    platform::SetProfileLookup(previous_);
    g_config = saved_config_;
  }
  static void SetProfile(const std::string& key, const std::string& value) {
    platform::SetProfileLookup([key, value](const std::string& section, const std::string& k) {
      return section == "Ports" && k == key ? std::optional<std::string>(value) : std::nullopt;
    });
  }

 private:
  platform::ProfileLookup previous_;
  editor_config saved_config_;
};

struct ResolveCase {
  int n;
  const char* environment;  // value of KVX7300EDIT_COMn, or nullptr
  const char* profile;      // value of Ports/COMn, or nullptr
  std::string device;
};

TEST_F(ComPortEnvironment, ResolvesEnvironmentThenProfileThenTtyS) {
  const ResolveCase cases[] = {
      {1, nullptr, nullptr, "/dev/ttyS0"},
      {4, nullptr, nullptr, "/dev/ttyS3"},
      {2, nullptr, "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {3, "/dev/pts/77", nullptr, "/dev/pts/77"},
      {3, "/dev/pts/77", "/dev/ttyUSB1", "/dev/pts/77"},
      {2, "", "/dev/ttyUSB1", "/dev/ttyUSB1"},
      {2, nullptr, "", "/dev/ttyS1"},
      {0, "/dev/pts/1", "/dev/ttyUSB1", ""},
      {5, "/dev/pts/1", "/dev/ttyUSB1", ""},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.n);
    const std::string key = "COM" + std::to_string(c.n);
    const std::string variable = "KVX7300EDIT_" + key;
    if (c.environment != nullptr)
      setenv(variable.c_str(), c.environment, 1);
    else
      unsetenv(variable.c_str());
    if (c.profile != nullptr)
      SetProfile(key, c.profile);
    else
      platform::SetProfileLookup({});
    EXPECT_EQ(platform::ResolveComPort(c.n), c.device);
  }
}

TEST_F(ComPortEnvironment, ProfileOfAnotherPortIsNotTaken) {
  SetProfile("COM2", "/dev/ttyUSB0");
  EXPECT_EQ(platform::ResolveComPort(1), "/dev/ttyS0");
}

TEST_F(ComPortEnvironment, OpensTheConfiguredPortAtTheConfiguredRate) {
  sim::SimulatedReceiver receiver;
  setenv("KVX7300EDIT_COM2", receiver.device_path().c_str(), 1);
  g_config.port = 2;
  g_config.baud = 57600;
  ASSERT_TRUE(OpenComPort());
  ASSERT_TRUE(g_commPort.IsOpen());
  termios t{};
  ASSERT_EQ(tcgetattr(receiver.terminal_fd(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));
  CloseComPort();
  EXPECT_FALSE(g_commPort.IsOpen());
}

TEST_F(ComPortEnvironment, PortNumberOutsideOneToFourLeavesThePortAlone) {
  sim::SimulatedReceiver receiver;
  setenv("KVX7300EDIT_COM1", receiver.device_path().c_str(), 1);
  g_config.port = 1;
  g_config.baud = 115200;
  ASSERT_TRUE(OpenComPort());
  const int fd = g_commPort.fd();
  for (std::uint8_t port : {0, 5, 255}) {
    g_config.port = port;
    EXPECT_FALSE(OpenComPort()) << int{port};
    EXPECT_EQ(g_commPort.fd(), fd) << int{port};
  }
}

TEST_F(ComPortEnvironment, MissingOrBusyDeviceFails) {
  setenv("KVX7300EDIT_COM3", "/dev/kvx7300edit-no-such-port", 1);
  g_config.port = 3;
  g_config.baud = 115200;
  EXPECT_FALSE(OpenComPort());
  EXPECT_FALSE(g_commPort.IsOpen());

  sim::SimulatedReceiver receiver;
  platform::SerialPort other_program;
  ASSERT_TRUE(other_program.Open(receiver.device_path(), 115200));
  setenv("KVX7300EDIT_COM3", receiver.device_path().c_str(), 1);
  EXPECT_FALSE(OpenComPort());
}

struct WriteCase {
  const char* what;
  void (*write)();
  std::vector<std::uint8_t> bytes;
  double min_ms;  // 10 ms after each spaced byte
};

std::vector<std::uint8_t> WithNul(const char* word) {
  std::vector<std::uint8_t> b(word, word + std::char_traits<char>::length(word));
  b.push_back(0);
  return b;
}

TEST_F(ComPortEnvironment, WritesCommandWordsAndControlBytes) {
  const WriteCase cases[] = {
      {"SEND_CHANNEL_DATA", [] { WriteCommandWord(kCmdSendChannelData); }, WithNul("SEND_CHANNEL_DATA"), 180},
      {"DB_VERSION", [] { WriteCommandWord(kCmdDbVersion); }, WithNul("DB_VERSION"), 110},
      {"RECEIVE_CHANNEL_DATA", [] { WriteCommandWord(kCmdReceiveChannelData); },
       WithNul("RECEIVE_CHANNEL_DATA"), 210},
      {"EOT burst", [] { WriteEotBurst(); }, {0x04, 0x04, 0x04}, 30},
      {"ACK", [] { WriteControlByte(kAck); }, {0x06}, 0},
      {"NAK", [] { WriteControlByte(kNak); }, {0x15}, 0},
      {"ESC", [] { WriteControlByte(kEsc); }, {0x1B}, 0},
      {"C", [] { WriteControlByte(kRequestNext); }, {'C'}, 0},
      {"d", [] { WriteControlByte(kLoaderChoice); }, {'d'}, 0},
  };
  sim::SimulatedReceiver receiver;
  setenv("KVX7300EDIT_COM1", receiver.device_path().c_str(), 1);
  g_config.port = 1;
  g_config.baud = 115200;
  ASSERT_TRUE(OpenComPort());
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    c.write();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, c.min_ms);
    EXPECT_EQ(receiver.Receive(c.bytes.size() + 1, milliseconds(100)), c.bytes);
  }
}

}  // namespace
