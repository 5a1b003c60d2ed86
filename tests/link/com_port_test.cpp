// Which device "COMn" names, OpenComPort and CloseComPort on g_config, and
// how command words and control bytes go out.
#include <gtest/gtest.h>

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "database/editor_config.h"
#include "link/progress_model.h"
#include "link/serial_link.h"
#include "platform/com_ports.h"
#include "tests/link/transfer_fixture.h"
#include "tests/test_support.h"
#include "tools/receiver_sim.h"

namespace {

using std::chrono::milliseconds;

// Clears the four environment variables and the profile for one test.
class ComPortEnvironment : public ::testing::Test {
 protected:
  // The environment, profile and g_config are cleared before each test, so its result cannot come
  // from the machine's own settings or from an earlier test.
  void SetUp() override {
    for (int n = 1; n <= 4; ++n) unsetenv(("KVX7300EDIT_COM" + std::to_string(n)).c_str());
    previous_ = platform::SetProfileLookup({});
    saved_config_ = g_config;
  }
  void TearDown() override {
    // The port is closed before the environment is restored, so a port a test leaves open does not
    // stay open into the next test.
    CloseComPort();
    for (int n = 1; n <= 4; ++n) unsetenv(("KVX7300EDIT_COM" + std::to_string(n)).c_str());
    platform::SetProfileLookup(previous_);
    g_config = saved_config_;
  }
  static void SetProfile(const std::string& key, const std::string& value) {
    // Only the key in section Ports gets an answer; every other lookup returns nothing.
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

// The environment variable comes first, then the profile, then /dev/ttyS(n-1), so COM4 gives
// /dev/ttyS3. An empty value counts as unset at either source. A number outside 1..4 gives an
// empty string whatever is set.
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
    // Each case sets or clears both sources, so a value from an earlier row cannot carry over.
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

// The lookup asks only for the key of the port being resolved.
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
  // The speed is read back from the simulator's end of the terminal, so it shows what OpenComPort
  // really set.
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
  // An out-of-range port number makes OpenComPort fail before touching the open port, so the same
  // descriptor stays in place.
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
  // A port already held by another SerialPort must make OpenComPort fail.
  platform::SerialPort other_program;
  ASSERT_TRUE(other_program.Open(receiver.device_path(), 115200));
  setenv("KVX7300EDIT_COM3", receiver.device_path().c_str(), 1);
  EXPECT_FALSE(OpenComPort());
}

// What COM2 names in a case of the table below.
enum class PortKind { kMissing, kRegularFile, kFolder, kDevNull, kHeldByAnotherOpen, kNotPermitted, kRootOnly };

struct PortFailureCase {
  const char* what;
  PortKind kind;
  std::string reason;  // after the device path
  std::string remedy;  // the start of the next line; empty for none
};

using transfer_testing::DownloadBoxes;

// A port that does not open says so in the program's own first line ("Can
// not open port COM2"), then names the device, the system's reason and the
// way out.
TEST_F(ComPortEnvironment, APortThatCannotBeOpenedSaysWhichDeviceAndWhy) {
  // This is the advice text that names both places where a port's device can be set.
  const std::string where = "the environment variable KVX7300EDIT_COM2 or the key COM2 of the section [Ports]";
  const PortFailureCase cases[] = {
      {"missing device", PortKind::kMissing, "No such file or directory", "Plug the adapter in, or give COM2 its device in " + where},
      {"regular file", PortKind::kRegularFile, "not a terminal", "This is no serial port; give COM2 the serial port's device in " + where},
      {"folder", PortKind::kFolder, "Is a directory", "This is no serial port"},
      {"/dev/null", PortKind::kDevNull, "not a terminal", "This is no serial port"},
      {"held by another open of the port", PortKind::kHeldByAnotherOpen, "Device or resource busy",
       "Another program holds the port"},
      {"not permitted to the user", PortKind::kNotPermitted, "Permission denied", "The device belongs to the group "},
      // Owned by root's own group: joining that group is no advice to give.
      {"owned by root alone", PortKind::kRootOnly, "Permission denied",
       "Your user needs read and write access to the device (on Debian: membership of the group dialout), then "
       "log out and log in again."},
  };
  testing_support::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  std::vector<std::string> skipped;
  for (const PortFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimulatedReceiver receiver;
    platform::SerialPort other_open;
    std::string device;
    std::string group;
    switch (c.kind) {
      case PortKind::kMissing:
        device = dir.file("ttyUSB7");
        break;
      case PortKind::kRegularFile:
        device = dir.file("port.txt");
        testing_support::write_file(device, {'a', 'b'});
        break;
      case PortKind::kFolder:
        device = dir.file("ports");
        ASSERT_EQ(::mkdir(device.c_str(), 0755), 0);
        break;
      case PortKind::kDevNull:
        device = "/dev/null";
        break;
      case PortKind::kHeldByAnotherOpen:
        device = receiver.device_path();
        ASSERT_TRUE(other_open.Open(device, 115200));
        break;
      case PortKind::kNotPermitted: {
        device = receiver.device_path();
        // A serial port as Debian gives it: read and write for its group.
        const ::group* dialout = ::getgrnam("dialout");
        // Without the group the case is noted as skipped, not failed.
        if (dialout == nullptr) {
          skipped.push_back(std::string(c.what) + ": this system has no group dialout");
          continue;
        }
        group = "dialout";
        ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
        ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
        break;
      }
      case PortKind::kRootOnly:
        device = receiver.device_path();
        if (::geteuid() != 0) {  // only root can give the terminal to root
          skipped.push_back(std::string(c.what) + ": the tests do not run as root");
          continue;
        }
        ASSERT_EQ(::chown(device.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(device.c_str(), 0600), 0);
        break;
    }
    setenv("KVX7300EDIT_COM2", device.c_str(), 1);
    g_config.port = 2;
    g_config.baud = 115200;

    std::vector<std::string> boxes;
    // The permission cases need root to set the device's owner. The download must then run as an
    // ordinary user, because root would open the device anyway.
    if (c.kind == PortKind::kNotPermitted || c.kind == PortKind::kRootOnly) {
      if (::geteuid() != 0) {
        skipped.push_back(std::string(c.what) + ": the tests do not run as root");
        continue;
      }
      // The child reports a single box's text, or else how many boxes it saw, so a wrong count
      // still shows up in the comparison below.
      const std::optional<std::string> shown = transfer_testing::InChildAsOrdinaryUser([] {
        const std::vector<std::string> texts = DownloadBoxes();
        return texts.size() == 1 ? texts[0] : std::to_string(texts.size()) + " boxes";
      });
      ASSERT_TRUE(shown.has_value()) << "the ordinary user's download did not end";
      boxes.push_back(*shown);
    } else {
      boxes = DownloadBoxes();
    }
    ASSERT_EQ(boxes.size(), 1u);
    // Every message starts with the program's line, then the device and the system's reason.
    const std::string head = "Can not open port COM2\n" + device + ": " + c.reason + "\n";
    EXPECT_EQ(boxes[0].substr(0, head.size()), head) << boxes[0];
    // The remedy is expected right after the head; std::min keeps substr from throwing when the
    // box is shorter than the head.
    EXPECT_EQ(boxes[0].substr(std::min(head.size(), boxes[0].size()), c.remedy.size()), c.remedy) << boxes[0];
    if (c.kind == PortKind::kRootOnly) {
      // A device owned by root's group must not advise joining group root.
      EXPECT_EQ(boxes[0].find("group root"), std::string::npos) << boxes[0];
    }
    // group is only set in the dialout case, where the advice must name the group and the adduser
    // command.
    if (!group.empty()) {
      EXPECT_NE(boxes[0].find(group + ": add your user to it (sudo adduser $USER " + group +
                              "), then log out and log in again."),
                std::string::npos)
          << boxes[0];
    }
    EXPECT_FALSE(g_commPort.IsOpen());

    // Once the cause is gone the next transfer opens the port at once.
    if (c.kind == PortKind::kHeldByAnotherOpen) {
      other_open.Close();
      EXPECT_TRUE(OpenComPort());
      CloseComPort();
    }
  }
  // Skipped cases are printed so that a run that passes without them still shows what was left
  // out.
  for (const std::string& s : skipped) std::printf("skipped: %s\n", s.c_str());
}

struct WriteCase {
  const char* what;
  void (*write)();
  std::vector<std::uint8_t> bytes;
  // SEND_CHANNEL_DATA and its NUL are 18 bytes, so it takes at least 180 ms. A single control byte
  // is not spaced out and has no minimum.
  double min_ms;  // 10 ms after each spaced byte
};

// Returns the word's bytes followed by one zero byte, as a command word goes out.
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
    // One byte more than expected is asked for, with a 100 ms wait, so any extra byte sent would
    // show as a mismatch.
    EXPECT_EQ(receiver.Receive(c.bytes.size() + 1, milliseconds(100)), c.bytes);
  }
}

}  // namespace
