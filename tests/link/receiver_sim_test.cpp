// The simulated receiver's framing and faults, seen through the editor's own
// port and packet checks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "database/editor_config.h"
#include "link/serial_link.h"
#include "tools/receiver_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using sim::Fault;
using std::chrono::milliseconds;

// Each test gets a simulated receiver, a comm port opened on it, and a fixed 1024-entry pattern
// payload; TearDown puts the global config and environment back.
class ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the port and baud are overwritten, so TearDown can restore it for whatever runs
    // next.
    saved_ = g_config;
    // Set before OpenComPort, with port 1 chosen, so the open finds the simulator's device; a
    // failed open aborts the test.
    setenv("KVX7300EDIT_COM1", receiver_.device_path().c_str(), 1);
    g_config.port = 1;
    g_config.baud = 115200;
    ASSERT_TRUE(OpenComPort());
    // The value wraps to 8 bits. For example, i = 20 gives 261, stored as 5, so neighbouring bytes
    // differ and a shifted payload fails the memcmp.
    for (std::size_t i = 0; i < payload_.size(); ++i) payload_[i] = static_cast<std::uint8_t>(i * 13 + 1);
  }
  // The port is closed first, then the variable and config it was opened from are restored.
  void TearDown() override {
    CloseComPort();
    unsetenv("KVX7300EDIT_COM1");
    g_config = saved_;
  }

  sim::SimulatedReceiver receiver_;
  sim::Payload payload_{};
  editor_config saved_;
};

struct SentCase {
  Fault fault;
  std::size_t bytes;  // what the editor's read of a packet returns
  int check;          // CheckPacket's verdict
};

TEST_F(ReceiverTest, PacketsItSendsCarryTheQueuedFaults) {
  const SentCase cases[] = {
      {Fault::kNone, 1029, kPacketGood},
      {Fault::kBadCrc, 1029, kPacketWrongCrc},
      {Fault::kWrongNumber, 1029, kPacketWrongNumber},
      {Fault::kShortPacket, 1028, kPacketWrongLength},
      {Fault::kGarbage, 1029, kPacketWrongNumber},
      {Fault::kSilence, 0, kPacketWrongLength},
      {Fault::kEarlyEot, 1, kPacketWrongLength},
      {Fault::kNak, 1, kPacketWrongLength},
  };
  // All faults are queued up front. Each SendPacket takes the next one in order, so the queue must
  // be empty at the end.
  for (const SentCase& c : cases) receiver_.QueueFaults({c.fault});
  std::vector<std::uint8_t> buffer(kPacketSize);
  // Starting at 300 puts packet numbers beyond one byte's range.
  std::uint32_t number = 300;
  for (const SentCase& c : cases) {
    SCOPED_TRACE(sim::FaultName(c.fault));
    EXPECT_EQ(receiver_.SendPacket(number, payload_), c.fault);
    // One read per packet. Silence yields 0 bytes, a short packet 1028, and EOT or NAK a single
    // byte.
    const std::size_t got = ReadBytes(buffer.data(), buffer.size());
    ASSERT_EQ(got, c.bytes);
    EXPECT_EQ(CheckPacket(buffer.data(), static_cast<int>(got), number), c.check);
    if (c.fault == Fault::kEarlyEot) {
      EXPECT_EQ(buffer[0], kEot);
    }
    if (c.fault == Fault::kNak) {
      EXPECT_EQ(buffer[0], kNak);
    }
    if (c.fault == Fault::kNone) {
      // The payload follows three leading bytes, which is why the comparison starts at offset 3.
      EXPECT_EQ(0, std::memcmp(buffer.data() + 3, payload_.data(), 1024));
    }
    ++number;
  }
  EXPECT_EQ(receiver_.pending_faults(), 0u);
}

TEST_F(ReceiverTest, AHangUpInPlaceOfAPacketIsSilence) {
  receiver_.QueueFaults({Fault::kHangUp});
  EXPECT_EQ(receiver_.SendPacket(1, payload_), Fault::kHangUp);
  // After a hang-up the read gets nothing rather than an error.
  EXPECT_TRUE(receiver_.hung_up());
  std::vector<std::uint8_t> buffer(kPacketSize);
  EXPECT_EQ(ReadBytes(buffer.data(), buffer.size()), 0u);
}

struct AnswerCase {
  Fault fault;
  int answer;  // the byte the editor reads, -1 for none
};

// A stalled packet reaches the editor as an adapter delivers it: its first
// bytes, which the editor's read ends with at the 50 ms gap, then after the
// pause the rest, and only then a byte sent during the pause.
TEST_F(ReceiverTest, AStalledPacketHoldsItsRestAndEverythingSentAfterIt) {
  constexpr int kPauseMs = 500;
  // The packet pauses for 500 ms after its first 512 bytes.
  receiver_.SetStall(512, milliseconds(kPauseMs));
  receiver_.QueueFaults({Fault::kStall});
  const Clock::time_point start = Clock::now();
  // The send runs on the receiver's own thread, so this thread can read while the packet is held.
  receiver_.Start([this](sim::SimulatedReceiver& r) { EXPECT_EQ(r.SendPacket(7, payload_), Fault::kStall); });
  std::vector<std::uint8_t> buffer(kPacketSize);
  const std::size_t first = ReadBytes(buffer.data(), buffer.size());
  EXPECT_EQ(first, 512u);
  std::vector<std::uint8_t> got(buffer.begin(), buffer.begin() + static_cast<long>(first));
  // Sent while the line is held (unless this thread was held up longer).
  std::thread later([this] { receiver_.SendByte(0xAB); });
  // Reads until one returns 0, i.e. until the line has been silent long enough to end a read.
  for (std::size_t n; (n = ReadBytes(buffer.data(), buffer.size())) > 0;)
    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
  later.join();
  receiver_.Join();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The pause must have been sat through, not skipped.
  EXPECT_GE(ms, kPauseMs);
  std::vector<std::uint8_t> expected = sim::ReceiverPacket(7, payload_);
  // The byte sent during the pause must arrive only after the packet's last byte.
  expected.push_back(0xAB);
  EXPECT_EQ(got, expected);
}

TEST_F(ReceiverTest, ChecksThePcsPacketsAndAnswersThemWithTheQueuedFaults) {
  const AnswerCase cases[] = {
      {Fault::kNone, kAck},      {Fault::kNak, kNak},       {Fault::kBadCrc, kNak},
      {Fault::kEarlyEot, kEot},  {Fault::kGarbage, 0x55},   {Fault::kSilence, -1},
      {Fault::kHangUp, -1},
  };
  for (const AnswerCase& c : cases) receiver_.QueueFaults({c.fault});
  // The numbers run 254 to 260. From 256 on, the one-byte number wraps, so 256 must be seen as 0.
  std::uint32_t number = 254;
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(sim::FaultName(c.fault));
    std::vector<std::uint8_t> packet(kPacketSize);
    std::memcpy(packet.data() + kPayloadOffset, payload_.data(), kPayloadSize);
    // Stamping the number into the first payload byte lets the payload[0] check tell the packets
    // apart.
    packet[kPayloadOffset] = static_cast<std::uint8_t>(number);
    PutPacketNumber(packet.data(), number);
    PutPacketCrc(packet.data());
    WriteControlByte(packet[0]);  // STX alone, then the rest, as the upload does
    WriteBytes(packet.data() + 1, kPacketSize - 1);

    const sim::SimulatedReceiver::Received r = receiver_.ReceivePacket(milliseconds(2000));
    EXPECT_EQ(r.length, kPacketSize);
    EXPECT_TRUE(r.framed);
    EXPECT_TRUE(r.crc_ok);
    EXPECT_EQ(r.number, static_cast<std::uint8_t>(number));
    EXPECT_EQ(r.payload[0], static_cast<std::uint8_t>(number));

    EXPECT_EQ(receiver_.Answer(), c.fault);
    std::uint8_t answer = 0;
    const std::size_t got = ReadBytes(&answer, 1);
    // When nothing arrives, -1 is compared, matching the silence and hang-up rows.
    EXPECT_EQ(got == 1 ? answer : -1, c.answer);
    ++number;
  }
}

TEST_F(ReceiverTest, NoticesAPacketSpoiledOnTheWay) {
  std::vector<std::uint8_t> packet(kPacketSize);
  std::memcpy(packet.data() + kPayloadOffset, payload_.data(), kPayloadSize);
  PutPacketNumber(packet.data(), 3);
  PutPacketCrc(packet.data());
  // Framing is untouched, so the packet still counts as framed while the check fails.
  std::swap(packet[1027], packet[1028]);  // the receiver's own order is wrong here
  WriteBytes(packet.data(), packet.size());
  const sim::SimulatedReceiver::Received r = receiver_.ReceivePacket(milliseconds(2000));
  EXPECT_TRUE(r.framed);
  EXPECT_FALSE(r.crc_ok);

  // A truncated packet returns what arrived, 600 bytes, once the 200 ms wait runs out.
  WriteBytes(packet.data(), 600);
  EXPECT_EQ(receiver_.ReceivePacket(milliseconds(200)).length, 600u);
}

TEST_F(ReceiverTest, ReadsCommandWordsUpToTheirNul) {
  WriteCommandWord(kCmdDbVersion);
  WriteCommandWord(kCmdReceiveChannelData);
  EXPECT_EQ(receiver_.ReceiveCommandWord(milliseconds(1000)), "DB_VERSION");
  EXPECT_EQ(receiver_.ReceiveCommandWord(milliseconds(1000)), "RECEIVE_CHANNEL_DATA");
  // No third word was written, so the short wait gives an empty string.
  EXPECT_EQ(receiver_.ReceiveCommandWord(milliseconds(60)), "");
}

TEST_F(ReceiverTest, PacesItsBytesAtTheEmulatedRate) {
  receiver_.SetBaud(9600);  // 1.04 ms a byte
  std::vector<std::uint8_t> bytes(48, 0x33);
  const Clock::time_point start = Clock::now();
  receiver_.Send(bytes);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // At 10 bits a byte, 48 bytes need 48 × 10 × 1000 / 9600 = 50 ms.
  EXPECT_GE(ms, 48 * 10 * 1000.0 / 9600);
  std::vector<std::uint8_t> got(48);
  EXPECT_EQ(ReadBytes(got.data(), got.size()), 48u);
  EXPECT_EQ(got, bytes);
}

}  // namespace
