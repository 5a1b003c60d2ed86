// CRC, packet framing and the database header of a first packet, checked
// against the simulated receiver's own framing and the database file's own
// header coder.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/db_header.h"
#include "link/serial_link.h"
#include "tools/receiver_sim.h"

namespace {

// Fills a whole sim::Payload with bytes from a Mersenne Twister seeded with seed, so each seed
// gives the same payload on every run and a failing case can be repeated.
sim::Payload RandomPayload(unsigned seed) {
  std::mt19937 gen(seed);
  sim::Payload p;
  for (std::uint8_t& b : p) b = static_cast<std::uint8_t>(gen());
  return p;
}

// One CRC input and the value Crc16 must give for it.
struct CrcCase {
  std::vector<std::uint8_t> data;
  std::uint16_t crc;
};

TEST(Crc16Test, GivesTheXmodemCheckValues) {
  std::vector<std::uint8_t> counting(256);
  std::iota(counting.begin(), counting.end(), 0);
  const std::string check = "123456789";
  // Each expected value is the CRC-16/XMODEM result for its input: the nine ASCII digits give the
  // standard check value 0x31C3, and the other rows cover a single byte, four all-ones bytes and a
  // 256-byte counting run.
  const CrcCase cases[] = {
      {{check.begin(), check.end()}, 0x31C3},
      {{'A'}, 0x58E5},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0x99CF},
      {counting, 0x7E55},
  };
  // Crc16 takes an int length, so the vector's size is cast; the size is streamed with a failure
  // so the failing row can be told apart.
  for (const CrcCase& c : cases)
    EXPECT_EQ(Crc16(c.data.data(), static_cast<int>(c.data.size())), c.crc) << c.data.size() << " bytes";
}

// Zero and negative lengths both give 0, the XMODEM value for empty input, so a length that went
// negative counts as empty.
TEST(Crc16Test, LengthZeroOrBelowGivesZero) {
  const std::uint8_t data[] = {'1', '2', '3'};
  EXPECT_EQ(Crc16(data, 0), 0);
  EXPECT_EQ(Crc16(data, -5), 0);
}

// The link's Crc16 and the receiver simulation's sim::Crc16 must agree on four random full
// 1024-byte payloads, the exact input every data packet's CRC covers.
TEST(Crc16Test, AgreesWithTheReceiversTableOnWholePayloads) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const sim::Payload p = RandomPayload(seed);
    EXPECT_EQ(Crc16(p.data(), static_cast<int>(p.size())), sim::Crc16(p.data(), p.size()));
  }
}

// A received packet with one thing spoiled, and the verdict expected.
struct CheckCase {
  const char* what;
  // Packet number the simulated receiver frames into the packet.
  std::uint32_t number_sent;
  // Number passed to CheckPacket as the one due; it may differ from number_sent, or match it only
  // in its low byte.
  std::uint32_t expected_number;
  // Length passed to CheckPacket as read from the line; a full packet is 1029 bytes: STX, number,
  // complement, 1024 payload bytes and two CRC bytes.
  int bytes_read;
  // Damages the framed packet before it is checked; Nothing leaves it intact.
  void (*spoil)(std::vector<std::uint8_t>&);
  // The kPacket verdict CheckPacket must return.
  int result;
};

void Nothing(std::vector<std::uint8_t>&) {}
void BadStx(std::vector<std::uint8_t>& p) { p[0] = 0x01; }
// Flips a bit of the packet number so it no longer matches the complement in byte 2.
void BadNumber(std::vector<std::uint8_t>& p) { p[1] ^= 0x10; }
void BadComplement(std::vector<std::uint8_t>& p) { p[2] ^= 0x01; }
// Bytes 1027 and 1028 hold the CRC, high byte first in a packet the receiver frames.
void BadCrcHigh(std::vector<std::uint8_t>& p) { p[1027] ^= 0x80; }
void BadCrcLow(std::vector<std::uint8_t>& p) { p[1028] ^= 0x01; }
void BadPayload(std::vector<std::uint8_t>& p) { p[500] ^= 0x04; }
// Swapping the CRC bytes gives the low-first order PutPacketCrc writes, which CheckPacket must
// refuse; the swap changes nothing unless the two bytes differ.
void CrcLowFirst(std::vector<std::uint8_t>& p) { std::swap(p[1027], p[1028]); }
// Both STX and CRC spoiled: the expected kPacketWrongNumber shows the header is judged before the
// CRC.
void BadStxAndCrc(std::vector<std::uint8_t>& p) { p[0] = 0; p[1028] ^= 1; }

TEST(CheckPacketTest, JudgesEveryKindOfPacket) {
  // The rows fix the order of CheckPacket's checks: length first (a short packet with bad STX is
  // kPacketWrongLength), then STX, number and complement, which all give kPacketWrongNumber, then
  // the CRC. Numbers travel modulo 256: packet 256 goes out as 0 with complement 255, so an
  // expected 257 accepts a packet framed as 1.
  const CheckCase cases[] = {
      {"good", 1, 1, 1029, Nothing, kPacketGood},
      {"good, number 255", 255, 255, 1029, Nothing, kPacketGood},
      {"256th packet carries 0 / 255", 256, 256, 1029, Nothing, kPacketGood},
      {"257th packet carries 1 / 254", 257, 257, 1029, Nothing, kPacketGood},
      {"number 1 accepted for 257", 1, 257, 1029, Nothing, kPacketGood},
      {"one byte short, otherwise perfect", 1, 1, 1028, Nothing, kPacketWrongLength},
      {"one byte long", 1, 1, 1030, Nothing, kPacketWrongLength},
      {"nothing read", 1, 1, 0, Nothing, kPacketWrongLength},
      {"short beats bad STX", 1, 1, 1000, BadStx, kPacketWrongLength},
      {"wrong STX", 3, 3, 1029, BadStx, kPacketWrongNumber},
      {"wrong number", 3, 3, 1029, BadNumber, kPacketWrongNumber},
      {"another packet's number", 4, 3, 1029, Nothing, kPacketWrongNumber},
      {"wrong complement", 3, 3, 1029, BadComplement, kPacketWrongNumber},
      {"bad STX beats bad CRC", 3, 3, 1029, BadStxAndCrc, kPacketWrongNumber},
      {"CRC high byte spoiled", 9, 9, 1029, BadCrcHigh, kPacketWrongCrc},
      {"CRC low byte spoiled", 9, 9, 1029, BadCrcLow, kPacketWrongCrc},
      {"payload spoiled", 9, 9, 1029, BadPayload, kPacketWrongCrc},
      {"CRC in the PC's byte order", 9, 9, 1029, CrcLowFirst, kPacketWrongCrc},
  };
  const sim::Payload payload = RandomPayload(7);
  ASSERT_NE(payload[1022], payload[1023]);
  for (const CheckCase& c : cases) {
    std::vector<std::uint8_t> p = sim::ReceiverPacket(c.number_sent, payload);
    ASSERT_NE(p[1027], p[1028]) << "the byte-order cases need distinct CRC bytes";
    c.spoil(p);
    // Padding to 1100 bytes keeps the buffer longer than any bytes_read in the table (at most
    // 1030), so a too-long length can be passed without reading past the vector.
    p.resize(1100, 0);
    EXPECT_EQ(CheckPacket(p.data(), c.bytes_read, c.expected_number), c.result) << c.what;
  }
}

// A payload of zeros whose last two bytes make its CRC 0x1234.
sim::Payload PayloadWithCrc1234() {
  // Tries all 65536 two-byte tails and keeps the first whose CRC is 0x1234; had none matched, the
  // payload would stay all zeros and the test's ASSERT on the CRC would fail.
  sim::Payload p{};
  for (unsigned v = 0; v < 0x10000; ++v) {
    const std::uint8_t tail[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    if (sim::Crc16(tail, 2) == 0x1234) {  // zeros in front keep the CRC at 0
      p[1022] = tail[0];
      p[1023] = tail[1];
      break;
    }
  }
  return p;
}

TEST(PacketTest, TheTwoDirectionsCarryTheCrcInOppositeOrders) {
  const sim::Payload payload = PayloadWithCrc1234();
  ASSERT_EQ(Crc16(payload.data(), 1024), 0x1234);

  // The 0xEE fill marks every byte that no helper writes.
  std::vector<std::uint8_t> ours(kPacketSize, 0xEE);
  std::memcpy(ours.data() + kPayloadOffset, payload.data(), kPayloadSize);
  PutPacketNumber(ours.data(), 5);
  PutPacketCrc(ours.data());
  // PutPacketCrc puts the low byte first: for CRC 0x1234 byte 1027 gets 0x34 and byte 1028 gets
  // 0x12, the reverse of what CheckPacket reads, so the editor's own packet is refused as
  // kPacketWrongCrc.
  EXPECT_EQ(ours[1027], 0x34);
  EXPECT_EQ(ours[1028], 0x12);
  EXPECT_EQ(CheckPacket(ours.data(), 1029, 5), kPacketWrongCrc);

  std::vector<std::uint8_t> theirs = ours;
  // The same packet with the CRC high byte first, the receiver's order; this change alone makes it
  // kPacketGood, so the header bytes the helpers wrote already pass.
  theirs[1027] = 0x12;
  theirs[1028] = 0x34;
  EXPECT_EQ(CheckPacket(theirs.data(), 1029, 5), kPacketGood);
}

TEST(PacketTest, BuildsWhatTheReceiverExpects) {
  // 255, 256 and 257 cross the 8-bit wrap of the number byte; each packet must equal sim::PcPacket
  // over all kPacketSize bytes, including whatever the helpers leave from the 0xEE fill.
  for (std::uint32_t number : {1u, 2u, 255u, 256u, 257u, 1000u}) {
    const sim::Payload payload = RandomPayload(number);
    std::vector<std::uint8_t> ours(kPacketSize, 0xEE);
    std::memcpy(ours.data() + kPayloadOffset, payload.data(), kPayloadSize);
    PutPacketNumber(ours.data(), number);
    PutPacketCrc(ours.data());
    EXPECT_EQ(ours, sim::PcPacket(number, payload)) << "packet " << number;
  }
}

// Every field holds a distinct nonzero value, so a field written to the wrong place or left unread
// shows as a mismatch.
db::db_header SampleHeader() {
  db::db_header h;
  h.head_word = 0xABCD;
  h.length = 0x00029800;
  h.aux_word = 0x11223344;
  h.byte_sum = 0xBEEF;
  h.version = 0x20011007;
  return h;
}

TEST(HeaderPacketTest, PutWritesTheFileFormWithHeadWord0309) {
  // PutHeaderToPacket takes no header argument and reads the global g_transferHeader, so the test
  // sets it first.
  g_transferHeader = SampleHeader();
  std::vector<std::uint8_t> packet(kPacketSize, 0x5A);
  EXPECT_EQ(PutHeaderToPacket(packet.data()), 0);

  db::db_header sent = SampleHeader();
  // On the line the head word becomes 0x0309 whatever g_transferHeader holds; the other four
  // fields go as encode_header writes them.
  sent.head_word = 0x0309;
  const auto file_form = db::encode_header(sent);
  EXPECT_TRUE(std::equal(file_form.begin(), file_form.end(), packet.begin() + 3));
  // The five fields big-endian from offset 3: 0x0309, 0x00029800, 0x11223344, 0xBEEF, 0x20011007,
  // filling bytes 3 to 18.
  const std::uint8_t expected[16] = {0x03, 0x09, 0x00, 0x02, 0x98, 0x00, 0x11, 0x22,
                                     0x33, 0x44, 0xBE, 0xEF, 0x20, 0x01, 0x10, 0x07};
  EXPECT_EQ(0, std::memcmp(packet.data() + 3, expected, 16));
  // Bytes 0 to 2 and from 19 on keep the 0x5A fill: the header write touches only its own 16
  // bytes.
  for (std::size_t i : {0u, 1u, 2u, 19u, 1028u}) EXPECT_EQ(packet[i], 0x5A) << "byte " << i;
  EXPECT_EQ(g_transferHeader, SampleHeader()) << "the header itself stays as it was";
}

TEST(HeaderPacketTest, GetReadsAllFiveFieldsAsSent) {
  const db::db_header h = SampleHeader();
  std::vector<std::uint8_t> packet(kPacketSize, 0);
  const auto file_form = db::encode_header(h);
  std::copy(file_form.begin(), file_form.end(), packet.begin() + 3);
  // Clearing the global first means the equality below holds only if all five fields were read
  // from the packet, head_word included.
  g_transferHeader = db::db_header{};
  EXPECT_EQ(GetHeaderFromPacket(packet.data()), 0);
  EXPECT_EQ(g_transferHeader, h);
}

TEST(ShortReplyTest, VersionReplyNeedsEightBytesAndItsCrc) {
  // A version reply: two leading bytes, the 4-byte version big-endian (0x20011009), then a CRC
  // over those six bytes, high byte first.
  std::vector<std::uint8_t> reply = {0x77, 0x88, 0x20, 0x01, 0x10, 0x09, 0, 0};
  const std::uint16_t crc = sim::Crc16(reply.data(), 6);
  reply[6] = static_cast<std::uint8_t>(crc >> 8);
  reply[7] = static_cast<std::uint8_t>(crc);

  std::uint32_t version = 0;
  EXPECT_TRUE(ParseVersionReply(reply.data(), 8, &version));
  EXPECT_EQ(version, 0x20011009u);

  std::vector<std::uint8_t> swapped = reply;
  std::swap(swapped[6], swapped[7]);
  std::vector<std::uint8_t> spoiled = reply;
  spoiled[3] ^= 1;
  std::vector<std::uint8_t> longer = reply;
  longer.push_back(0);
  // Refused: the CRC low byte first, one flipped version bit, a length one short and one long;
  // only exactly 8 bytes with the matching CRC pass.
  EXPECT_FALSE(ParseVersionReply(swapped.data(), 8, &version));
  EXPECT_FALSE(ParseVersionReply(spoiled.data(), 8, &version));
  EXPECT_FALSE(ParseVersionReply(reply.data(), 7, &version));
  EXPECT_FALSE(ParseVersionReply(longer.data(), 9, &version));
  EXPECT_EQ(version, 0x20011009u) << "a refused reply leaves the version alone";
}

TEST(ShortReplyTest, OkReplyIsLowerCaseOk) {
  // Only lower-case "ok" with length 2 counts; length 1 is refused even though its single byte is
  // 'o'.
  EXPECT_TRUE(IsOkReply(reinterpret_cast<const std::uint8_t*>("ok"), 2));
  EXPECT_FALSE(IsOkReply(reinterpret_cast<const std::uint8_t*>("OK"), 2));
  EXPECT_FALSE(IsOkReply(reinterpret_cast<const std::uint8_t*>("ko"), 2));
  EXPECT_FALSE(IsOkReply(reinterpret_cast<const std::uint8_t*>("ok"), 1));
}

}  // namespace
