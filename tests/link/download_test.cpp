// The database download against the simulated receiver: every layout
// version, and a table of faults with the codes, boxes, wire bytes and the
// database in memory at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "database/block_layout.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "link/serial_link.h"
#include "link/transfer_status.h"
#include "link/transfer_threads.h"
#include "platform/timing.h"
#include "tests/link/transfer_fixture.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace transfer_testing {
namespace {

using sim::Fault;

std::vector<std::uint8_t> Block(const std::vector<std::uint8_t>& file) {
  return std::vector<std::uint8_t>(file.begin() + 16, file.end());
}

// Codes of a completed download of a block in packets 1..n.
std::vector<Code> CompletedCodes(std::size_t n, std::uint16_t total) {
  std::vector<Code> c = {{kStatusOpeningPort, 1}, {kStatusWaiting, 0}, {kStatusConnected, 0},
                         {kStatusPacketProgress, PacketProgress(1, total)}, {kStatusReceiving, 0}};
  for (std::size_t k = 2; k <= n + 1; ++k)
    c.push_back({kStatusPacketProgress, PacketProgress(static_cast<std::uint16_t>(k), total)});
  c.push_back({kStatusDownloadComplete, 0});
  return c;
}

// A saved database of three programs in g_database: its changed mark is
// clear and its program count at load is 3, so that both show what a
// download then does.
void HoldSavedSmallDatabase() {
  testing_support::TempDir dir;
  fixture::BlockBuilder b(0x20011005);
  b.add_sat({1, 192, "Astra", 1});
  b.add_transponder({1, 0, 0, 3, 1, 1, 1, 11836, 27500});
  b.add_provider("Prov");
  for (std::uint16_t p = 0; p < 3; ++p) b.add_tv({static_cast<std::uint16_t>(100 + p), 0, 0, 1, 2, 1, 0, "P"});
  const std::string path = dir.file("small.qcf");
  fixture::write_file(path, b.file());
  ASSERT_EQ(g_database.Load(path), 0);
  ASSERT_EQ(g_database.Save(path), 0);
  ASSERT_EQ(g_database.IsChanged(), 0);
  std::uint32_t loaded_programs = 0;
  ASSERT_EQ(g_database.GetLoadedProgramCount(loaded_programs), 0);
  ASSERT_EQ(loaded_programs, 3u);
}

class DownloadTest : public TransferTest {
 protected:
  void ServeDownload(sim::DownloadSide side) {
    Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
      sim::ServeDownload(r, side, t, stop);
    });
  }
};

TEST_F(DownloadTest, EveryVersionArrivesWholeAndBecomesActive) {
  platform::ScopedTimingScale scale(0.5);
  std::uint32_t seed = 10;
  for (std::uint32_t version : kVersions) {
    SCOPED_TRACE(std::to_string(version));
    ASSERT_NO_FATAL_FAILURE(HoldSavedSmallDatabase());
    const DatabaseSnapshot before = TakeSnapshot();
    sim::DownloadSide side;
    fixture::BlockBuilder builder = fixture::full_database(version, seed++);
    builder.sentinels(seed).set_head_word(0x1234).set_aux_word(0xA5A5F00D);
    side.database = builder.file();
    const std::vector<std::uint8_t> block = Block(side.database);
    stop_ = false;
    transcript_ = {};
    ServeDownload(side);

    ASSERT_EQ(g_database.Download(), 0);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    const std::size_t packets = (16 + block.size() + 1023) / 1024;
    EXPECT_EQ(codes_, CompletedCodes(packets, static_cast<std::uint16_t>((block.size() >> 10) + 2)));
    EXPECT_TRUE(boxes_.empty());
    // The receiver heard: the request, 'C' (repeated only by retries), an ACK
    // per packet and the ACK of its EOT.
    EXPECT_EQ(t.Count("ACK"), packets + 1);
    EXPECT_EQ(t.Count("NAK"), 0u);
    EXPECT_EQ(t.log.front(), "SEND_CHANNEL_DATA");

    EXPECT_EQ(g_database.GetVersion(), static_cast<int>(version));
    EXPECT_EQ(*g_database.GetHeader(), db::decode_header(side.database.data()));
    const std::uint8_t* image = g_database.GetBlockPtr(version);
    EXPECT_EQ(std::vector<std::uint8_t>(image, image + block.size()), WithTimersReset(block, version));
    std::uint32_t programs = 0;
    EXPECT_EQ(g_database.GetParam(db::PAR_PROGRAM_COUNT, programs), 0);
    EXPECT_EQ(programs, 4000u);
    std::uint32_t loaded_programs = 0;
    EXPECT_EQ(g_database.GetLoadedProgramCount(loaded_programs), 0);
    EXPECT_EQ(loaded_programs, 4000u);
    EXPECT_EQ(g_database.IsChanged(), 1);
    // The images of the other layouts are as they were.
    const DatabaseSnapshot after = TakeSnapshot();
    for (std::size_t k = 0; k < 4; ++k)
      if (db::layout_for_version(kLayoutVersions[k]) != db::layout_for_version(version)) {
        EXPECT_EQ(after.images[k], before.images[k]) << k;
      }
  }
}

struct FaultCase {
  const char* name;
  std::vector<Fault> faults;        // one per packet the receiver sends
  std::uint32_t version = 0x20011007;
  std::int64_t length_delta = 0;    // added to the header's length field
  double scale = 0.5;
  bool fast_silence = false;        // the scale drops to 0.02 once packet 2 is in
  std::vector<int> final_codes;     // the codes after 2, 4 (and 9)
  std::vector<std::string> boxes;
  std::string wire_tail;            // the last tokens the receiver heard
  bool completes = false;
  bool damaged = false;             // one block byte changed after the checksum was set
  bool hostile = false;             // a sound checksum over a program count beyond the table
};

std::vector<Fault> Repeat(Fault f, int n, std::vector<Fault> before = {}) {
  before.insert(before.end(), static_cast<std::size_t>(n), f);
  return before;
}

const char kTooMany[] = "Too many errors during communication. Check connection.";

TEST_F(DownloadTest, FaultsEndWithTheirCodesAndLeaveTheDatabaseAsItWas) {
  const FaultCase cases[] = {
      {"nak byte in place of packet 2", {Fault::kNone, Fault::kNak}, 0x20011007, 0, 0.5, false, {15}, {}, "ACK ACK", true},
      {"bad crc of packet 3", {Fault::kNone, Fault::kNone, Fault::kBadCrc}, 0x20011007, 0, 0.5, false, {17}, {}, "ACK ACK", true},
      {"wrong number of packet 2", {Fault::kNone, Fault::kWrongNumber}, 0x20011007, 0, 0.5, false, {16}, {}, "ACK ACK", true},
      {"short packet 2", {Fault::kNone, Fault::kShortPacket}, 0x20011007, 0, 0.5, false, {15}, {}, "ACK ACK", true},
      {"silence for packet 2", {Fault::kNone, Fault::kSilence}, 0x20011007, 0, 0.5, false, {15}, {}, "ACK ACK", true},
      {"bad crc in the handshake", {Fault::kBadCrc}, 0x20011007, 0, 0.5, false, {}, {}, "ACK ACK", true},
      {"wrong number of packet 1", {Fault::kWrongNumber}, 0x20011007, 0, 0.5, false, {16}, {}, "ACK ACK", true},
      // Before each NAK the line is waited out for a quiet second: a quarter
      // of the link's time keeps ten of them short.
      {"eleven bad packets in a row", Repeat(Fault::kBadCrc, 11, {Fault::kNone}), 0x20011007, 0, 0.25, false,
       {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 18}, {kTooMany}, "NAK EOT EOT EOT"},
      {"ten bad packets, then good ones", Repeat(Fault::kShortPacket, 10, {Fault::kNone}), 0x20011007, 0, 0.25, false,
       {15, 15, 15, 15, 15, 15, 15, 15, 15, 15}, {}, "ACK ACK", true},
      {"silence after packet 2", Repeat(Fault::kSilence, 11, {Fault::kNone, Fault::kNone}), 0x20011007, 0, 0.5, true,
       {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 18}, {kTooMany}, "NAK EOT EOT EOT"},
      {"early eot", {Fault::kNone, Fault::kNone, Fault::kEarlyEot}, 0x20011007, 0, 0.5, false, {6},
       {"Received different data then expected"}, "ACK ACK"},
      {"version above the range", {}, 0x2001100B, 0, 0.5, false, {7},
       {"Received data newer than this application service.\nPlease find new version of this application.\n"
        "(Database ver: 2001100B)"},
       "C EOT EOT EOT"},
      {"version below the range", {}, 0x20011004, 0, 0.5, false, {8}, {"Unknown database received!\n(Database ver: 20011004)"},
       "C EOT EOT EOT"},
      // A length field beyond the block: the copy stops at the block and its
      // checksum decides.
      {"length just beyond the block", {}, 0x20011008, 1, 0.5, false, {}, {}, "ACK ACK", true},
      {"length far beyond the block", {}, 0x20011007, 0x7FFF0000, 0.5, false, {}, {}, "ACK ACK", true},
      {"length beyond the block, block failing its checksum", {}, 0x20011007, 4096, 0.5, false, {6},
       {"Received different data then expected"}, "ACK ACK", false, true},
      {"length short of the block", {}, 0x20011008, -4, 0.5, false, {6}, {"Received different data then expected"},
       "C EOT EOT EOT"},
      {"block that fails its checksum", {}, 0x20011007, 0, 0.5, false, {6},
       {"Received different data then expected"}, "ACK ACK", false, true},
      {"block with counters beyond its tables", {}, 0x20011007, 0, 0.5, false, {6},
       {"Received different data then expected"}, "ACK ACK", false, false, true},
      // Last: the receiver's line stays hung up.
      {"hang-up", {Fault::kNone, Fault::kNone, Fault::kHangUp}, 0x20011007, 0, 0.5, true,
       {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 18}, {kTooMany}, "ACK ACK"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedTimingScale scale(c.scale);
    LoadDatabase(0x20011005, 3);
    const DatabaseSnapshot before = TakeSnapshot();
    sim::DownloadSide side;
    std::vector<std::uint8_t> block;
    if (db::layout_for_version(c.version) != nullptr) {
      fixture::BlockBuilder b = fixture::full_database(c.version, 5);
      if (c.hostile) b.override_counter(fixture::Counter::Programs, 60000);
      b.sentinels(6).set_header_length(static_cast<std::uint32_t>(
          static_cast<std::int64_t>(fixture::block_size_for(c.version)) + c.length_delta));
      side.database = b.file();
    } else {
      // A version of no layout: a header and a layout A sized block.
      side.database = fixture::full_database(0x20011005, 5).file();
      for (int i = 0; i < 4; ++i) side.database[12 + i] = static_cast<std::uint8_t>(c.version >> (24 - 8 * i));
    }
    if (c.damaged) side.database[16 + 5000] ^= 0x01;
    block = Block(side.database);
    receiver_.DiscardInput();
    receiver_.ClearFaults();
    for (Fault f : c.faults) receiver_.QueueFaults({f});
    stop_ = false;
    transcript_ = {};
    codes_.clear();
    boxes_.clear();
    ServeDownload(side);
    if (c.fast_silence) {
      // Packets 1 and 2 at the case's scale; the long silence after them fast.
      OnEvent([](ProgressModel& m) {
        if (m.fields().packet.rfind("3 / ", 0) == 0) platform::LinkTiming().SetScale(0.02);
      });
    } else {
      OnEvent(nullptr);
    }

    const int result = g_database.Download();
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    EXPECT_EQ(BoxTexts(), c.boxes);
    // The codes after the opening, without the progress codes.
    std::vector<int> seen;
    for (int code : CodeNumbers())
      if (code != kStatusOpeningPort && code != kStatusWaiting && code != kStatusConnected &&
          code != kStatusPacketProgress && code != kStatusReceiving)
        seen.push_back(code);
    std::vector<int> expected = c.final_codes;
    if (c.completes) expected.push_back(kStatusDownloadComplete);
    EXPECT_EQ(seen, expected);
    ASSERT_FALSE(codes_.empty());
    EXPECT_EQ(codes_.front(), (Code{kStatusOpeningPort, 1}));
    EXPECT_EQ(t.Tail(std::count(c.wire_tail.begin(), c.wire_tail.end(), ' ') + 1), c.wire_tail);
    if (c.completes) {
      EXPECT_EQ(result, 0);
      const std::uint8_t* image = g_database.GetBlockPtr(c.version);
      EXPECT_EQ(std::vector<std::uint8_t>(image, image + block.size()), WithTimersReset(block, c.version));
      EXPECT_EQ(g_database.GetVersion(), static_cast<int>(c.version));
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(TakeSnapshot() == before) << "the database in memory changed";
    }
    for (std::size_t k = 1; k < codes_.size(); ++k)  // the error counts run on
      if (codes_[k].code >= kStatusTooShort && codes_[k].code <= kStatusWrongCrc) {
        EXPECT_GT(codes_[k].value, 0);
      }
  }
}

// A line that stalls in the middle of a packet, as a USB-serial adapter does
// when its latency timer and a busy bus meet: the packet's first 512 bytes,
// then the rest after the pause, everything later queued behind it. The
// editor's read ends at the 50 ms gap with a cut packet; its rest must not
// begin the next read. Here packet 1 (in the handshake) and packet 5 stall.
TEST_F(DownloadTest, APacketCutByAStalledLineIsWaitedOutAndTakenWhenSentAgain) {
  // The stall is the receiver's real time; the quiet second the editor waits
  // for must be longer than the longest stall, so the link runs unscaled.
  platform::ScopedTimingScale scale(1.0);
  for (const int pause_ms : {80, 400}) {
    SCOPED_TRACE(pause_ms);
    stop_ = false;
    transcript_ = {};
    receiver_.DiscardInput();
    receiver_.ClearFaults();
    LoadDatabase(0x20011005, 3);
    receiver_.SetStall(512, std::chrono::milliseconds(pause_ms));
    // One fault per packet sent, resends included: packet 1 stalls and is
    // asked for again, packets 2 to 4 pass, packet 5 stalls and is sent again.
    receiver_.QueueFaults({Fault::kStall, Fault::kNone, Fault::kNone, Fault::kNone, Fault::kNone, Fault::kStall});
    sim::DownloadSide side;
    side.database = fixture::full_database(0x20011008, 21).file();
    const std::vector<std::uint8_t> block = Block(side.database);
    ServeDownload(side);

    ASSERT_EQ(g_database.Download(), 0);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    EXPECT_EQ(receiver_.pending_faults(), 0u);
    EXPECT_EQ(codes_.back(), (Code{kStatusDownloadComplete, 0}));
    EXPECT_TRUE(boxes_.empty());
    const std::uint8_t* image = g_database.GetBlockPtr(0x20011008);
    EXPECT_EQ(std::vector<std::uint8_t>(image, image + block.size()), WithTimersReset(block, 0x20011008));
    // Each stall costs one refused read at the most (none when the editor's
    // thread was held up past the stall and found the whole packet): the
    // cut packet 1 one more 'C', the cut packet 5 one code 15 and one NAK.
    std::vector<Code> errors;
    for (const Code& c : codes_)
      if (c.code >= kStatusTooShort && c.code <= kStatusWrongCrc) errors.push_back(c);
    EXPECT_LE(errors.size(), 1u);
    for (const Code& c : errors) EXPECT_EQ(c, (Code{kStatusTooShort, 1}));
    EXPECT_EQ(t.Count("NAK"), errors.size());
    EXPECT_LE(t.Count("C"), 2u);
  }
}

// Noise on the line, a byte a millisecond from each of two threads, from the
// given ACK on until the script ends or until stop_noise says so.
void ServeDownloadInNoise(sim::SimulatedReceiver& r, sim::DownloadSide side, sim::Transcript& t,
                          const std::atomic<bool>& stop, int from_ack, std::function<bool()> stop_noise) {
  std::atomic<bool> noisy{false}, done{false};
  auto noise = [&] {
    while (!done.load() && !stop.load()) {
      if (noisy.load() && !stop_noise()) r.SendByte(0x55);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  std::thread first(noise), second(noise);
  int acks = 0;
  const sim::TokenHook inner = side.on_token;
  side.on_token = [&](const std::string& token) {
    if (token == "ACK" && ++acks == from_ack) noisy = true;
    if (inner) inner(token);
  };
  sim::ServeDownload(r, side, t, stop);
  done = true;
  first.join();
  second.join();
}

TEST_F(DownloadTest, ALineThatNeverGoesQuietIsRefusedAfterTheWaitsLimit) {
  // A tenth of the link's time: the limit of a wait is half a second here,
  // the quiet it looks for 100 ms, which two noise threads never leave.
  platform::ScopedTimingScale scale(0.1);
  LoadDatabase(0x20011005, 3);
  const DatabaseSnapshot before = TakeSnapshot();
  sim::DownloadSide side;
  side.database = fixture::full_database(0x20011007, 4).file();
  // Noise in place of every packet after the second, and between them.
  receiver_.QueueFaults({Fault::kNone, Fault::kNone});
  for (int i = 0; i < 20; ++i) receiver_.QueueFaults({Fault::kGarbage});
  Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    ServeDownloadInNoise(r, side, t, stop, 2, [] { return false; });
  });
  const platform::Stopwatch watch;
  EXPECT_EQ(g_database.Download(), -1);
  const sim::Transcript& t = Finish();
  EXPECT_EQ(codes_.back(), (Code{kStatusTooManyErrors, 0}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTooMany});
  EXPECT_EQ(t.Tail(4), "NAK EOT EOT EOT");
  // The eleventh bad packet ends it at once; each of the ten before was
  // answered only after the wait's limit, as the line never went quiet.
  EXPECT_EQ(t.Count("NAK"), 10u);
  EXPECT_TRUE(watch.Exceeded(10 * kQuietLineLimitMs));
  EXPECT_TRUE(TakeSnapshot() == before);
}

TEST_F(DownloadTest, CancelWhileWaitingForAQuietLineEndsWithTheEotBurst) {
  LoadDatabase(0x20011005, 3);
  const DatabaseSnapshot before = TakeSnapshot();
  sim::DownloadSide side;
  side.database = fixture::full_database(0x20011007, 4).file();
  // Noise spoils packet 3 and keeps the line busy until the user has pressed
  // Cancel, which the dialog does as soon as it shows the bad packet.
  Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    ServeDownloadInNoise(r, side, t, stop, 2, [] { return g_abortTransmission.load() == 1; });
  });
  auto pressed = std::make_shared<bool>(false);
  OnEvent([pressed](ProgressModel& m) {
    if (!*pressed && !m.fields().last_error.empty()) {
      *pressed = true;
      m.OnCancel();
    }
  });
  EXPECT_EQ(g_database.Download(), -1);
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(codes_.back(), (Code{kStatusAborted, 0}));
  EXPECT_TRUE(boxes_.empty());
  // The bad packet got no NAK: the wait was under way when Cancel came.
  EXPECT_EQ(t.Count("NAK"), 0u);
  EXPECT_EQ(t.Tail(3), "EOT EOT EOT");
  EXPECT_TRUE(TakeSnapshot() == before);
}

TEST_F(DownloadTest, ErrorCountsRunOverTheWholeDownload) {
  platform::ScopedTimingScale scale(0.5);
  LoadDatabase(0x20011005, 3);
  sim::DownloadSide side;
  side.database = fixture::full_database(0x20011008, 2).file();
  receiver_.QueueFaults({Fault::kNone, Fault::kBadCrc, Fault::kNone, Fault::kWrongNumber, Fault::kShortPacket});
  ServeDownload(side);
  ASSERT_EQ(g_database.Download(), 0);
  std::vector<Code> errors;
  for (const Code& c : codes_)
    if (c.code >= kStatusTooShort && c.code <= kStatusWrongCrc) errors.push_back(c);
  EXPECT_EQ(errors, (std::vector<Code>{{kStatusWrongCrc, 1}, {kStatusWrongNumber, 2}, {kStatusTooShort, 3}}));
  EXPECT_EQ(fields_.frame_repeat, "3");
  EXPECT_EQ(fields_.last_error, "Packet too short!");
  EXPECT_EQ(fields_.status, "Complete");
}

TEST_F(DownloadTest, TheHeaderComesOnlyFromAGoodPacket1) {
  struct Case {
    const char* name;
    bool decoy;         // a packet numbered 2 with another header passes the handshake
    int garbage_tries;  // handshake tries answered with noise
    std::vector<int> errors;
    // Each try answered with noise waits for a quiet line before the next:
    // a tenth of the link's time keeps forty of them short.
    double scale;
  };
  const Case cases[] = {
      {"a decoy packet 2 with a newer version", true, 0, {16}, 0.5},
      {"noise in every handshake try", false, 40, {16}, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedTimingScale scale(c.scale);
    stop_ = false;
    transcript_ = {};
    receiver_.DiscardInput();
    receiver_.ClearFaults();
    LoadDatabase(0x20011005, 3);
    sim::DownloadSide side;
    side.database = fixture::full_database(0x20011008, 12).file();
    if (c.decoy) {
      sim::Payload decoy{};
      const std::vector<std::uint8_t> other = fixture::full_database(0x2001100A, 13).file();
      std::copy(other.begin(), other.begin() + 1024, decoy.begin());
      decoy[15] = 0x0B;  // version 0x2001100B: would end the download with code 7
      side.decoy = decoy;
    }
    for (int i = 0; i < c.garbage_tries; ++i) receiver_.QueueFaults({Fault::kGarbage});
    ServeDownload(side);
    ASSERT_EQ(g_database.Download(), 0);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    std::vector<int> errors;
    for (int code : CodeNumbers())
      if (code >= kStatusTooShort && code <= kStatusWrongCrc) errors.push_back(code);
    EXPECT_EQ(errors, c.errors);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(t.Count("C"), static_cast<std::size_t>(c.decoy ? 1 : 40));
    EXPECT_EQ(g_database.GetVersion(), 0x20011008);
    EXPECT_EQ(*g_database.GetHeader(), db::decode_header(side.database.data()));
    const std::uint8_t* image = g_database.GetBlockPtr(0x20011008);
    EXPECT_EQ(std::vector<std::uint8_t>(image, image + side.database.size() - 16),
              WithTimersReset(Block(side.database), 0x20011008));
  }
}

TEST_F(DownloadTest, CancelDuringTheHandshakeSendsOneEot) {
  // Cancel is pressed when the dialog shows code 4; at the real pace the
  // worker reaches its first check after the request only some 1.2 s later,
  // and its second after the pause, both sending the one EOT: a slow dialog
  // thread has that long.
  platform::ScopedTimingScale scale(1.0);
  LoadDatabase(0x20011006, 4);
  const DatabaseSnapshot before = TakeSnapshot();
  sim::DownloadSide side;
  side.database = fixture::full_database(0x20011007, 2).file();
  ServeDownload(side);
  CancelAtStatus("Waiting for answer from Set Top Box");
  EXPECT_EQ(g_database.Download(), -1);
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.log, (std::vector<std::string>{"SEND_CHANNEL_DATA", "EOT"}));
  EXPECT_EQ(CodeNumbers(), (std::vector<int>{2, 4, 23}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(dialog_result_, platform::IDCANCEL);
  EXPECT_TRUE(TakeSnapshot() == before);
}

TEST_F(DownloadTest, CancelWhileTheLineIsBusyEndsTheWaitWithoutARequest) {
  // The receiver keeps the line busy far longer than the test waits: the
  // download may only end during the wait, before any request goes out.
  struct Case {
    const char* name;
    bool cancel_later;  // Cancel after some busy seconds, not at once
  };
  const Case cases[] = {{"cancel at once", false}, {"cancel after busy seconds", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A busy second is half a second here: the receiver's noise, a byte a
    // millisecond, has that long after each purge to be on the line again.
    platform::ScopedTimingScale scale(0.5);
    stop_ = false;
    transcript_ = {};
    receiver_.DiscardInput();
    LoadDatabase(0x20011006, 4);
    const DatabaseSnapshot before = TakeSnapshot();
    sim::DownloadSide side;
    side.database = fixture::full_database(0x20011007, 2).file();
    side.busy_ms = 60000;
    ServeDownload(side);
    // The noise is on the line before the download opens the port.
    ASSERT_TRUE(WaitForBytesOnTheLine());
    std::thread user;
    if (c.cancel_later) {
      OnEvent(nullptr);
      // Three scaled busy seconds, then Cancel from another thread (the
      // flag is what the button raises).
      user = std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        AbortTransmission();
      });
    } else {
      CancelAtStatus("Waiting for answer from Set Top Box");
    }
    EXPECT_EQ(g_database.Download(), -1);
    if (user.joinable()) user.join();
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.log, std::vector<std::string>{});
    EXPECT_EQ(CodeNumbers(), (std::vector<int>{2, 4, 23}));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(dialog_result_, platform::IDCANCEL);
    EXPECT_TRUE(TakeSnapshot() == before);
  }
}

TEST_F(DownloadTest, CancelDuringThePacketsRestoresNothingBecauseNothingChanged) {
  LoadDatabase(0x20011005, 4);
  const DatabaseSnapshot before = TakeSnapshot();
  sim::DownloadSide side;
  side.database = fixture::full_database(0x20011005, 9).file();  // the loaded layout
  // Cancel is pressed when the dialog shows packet 4 due; the receiver holds
  // packet 4 back until then, so that Cancel surely comes in the middle
  // however slowly the dialog runs.
  auto acks = std::make_shared<int>(0);
  side.on_token = [acks](const std::string& token) {
    if (token == "ACK" && ++*acks == 3) WaitForCancel();
  };
  ServeDownload(side);
  CancelAtPacket(4);
  EXPECT_EQ(g_database.Download(), -1);
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(t.Tail(3), "EOT EOT EOT");
  EXPECT_EQ(t.Count("ACK"), 3u);  // packet 4 came after Cancel and was never taken
  EXPECT_EQ(codes_.back(), (Code{kStatusAborted, 0}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(TakeSnapshot() == before);
}

TEST_F(DownloadTest, SilenceInTheHandshakeBreaksTheConnection) {
  platform::ScopedTimingScale scale(0.01);
  LoadDatabase(0x20011005, 4);
  const DatabaseSnapshot before = TakeSnapshot();
  sim::DownloadSide side;  // packets from an empty database are never sent
  side.database = fixture::full_database(0x20011005, 9).file();
  receiver_.QueueFaults({});
  std::vector<Fault> silent(40, Fault::kSilence);
  for (Fault f : silent) receiver_.QueueFaults({f});
  ServeDownload(side);
  EXPECT_EQ(g_database.Download(), -1);
  const sim::Transcript& t = Finish();
  EXPECT_EQ(CodeNumbers(), (std::vector<int>{2, 4, 12}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Connection broken"});
  EXPECT_EQ(t.Count("SEND_CHANNEL_DATA"), 4u);
  EXPECT_EQ(t.Count("C"), 40u);
  EXPECT_EQ(t.Count("EOT"), 0u);
  EXPECT_TRUE(TakeSnapshot() == before);
}

TEST_F(DownloadTest, ABusyLineIsWaitedOutBeforeTheRequest) {
  platform::ScopedTimingScale scale(0.5);
  LoadDatabase(0x20011005, 4);
  sim::DownloadSide side;
  side.database = fixture::full_database(0x2001100A, 9).file();
  side.busy_ms = 2000;  // four scaled seconds of noise
  ServeDownload(side);
  ASSERT_TRUE(WaitForBytesOnTheLine());  // the noise has begun before the port opens
  const platform::Stopwatch watch;
  EXPECT_EQ(g_database.Download(), 0);
  EXPECT_TRUE(watch.Exceeded(1000));  // at least one busy second was waited out
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(t.log.front(), "SEND_CHANNEL_DATA");
  EXPECT_EQ(g_database.GetVersion(), 0x2001100A);
}

TEST_F(DownloadTest, ALineThatStaysBusyIsAskedAllTheSameAfterAHundredSeconds) {
  // A second of the wait is 200 ms here. After each purge the receiver's
  // noise must be on the line again before the next read, a second later:
  // two noise threads, each sending a byte a millisecond, have those 200 ms,
  // which a busy machine does not take from both of them at once.
  platform::ScopedTimingScale scale(0.2);
  LoadDatabase(0x20011005, 4);
  // The receiver sends noise until the request comes (two minutes at most),
  // then stays silent: the handshake fails, as nothing answers.
  auto asked_after_ms = std::make_shared<std::atomic<long>>(-1);
  Serve([asked_after_ms](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(120);
    std::atomic<bool> asked{false};
    std::thread second_noise([&] {
      while (!asked.load() && !stop.load() && std::chrono::steady_clock::now() < until) {
        r.SendByte(0x55);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    std::string word;
    while (!stop.load() && std::chrono::steady_clock::now() < until) {
      r.SendByte(0x55);
      const int b = r.ReceiveByte(std::chrono::milliseconds(2));  // sleeps while nothing comes
      if (b < 0) continue;
      if (b != 0) {
        word += static_cast<char>(b);
        continue;
      }
      t.log.push_back(word);
      *asked_after_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
      break;
    }
    asked = true;
    second_noise.join();
  });
  ASSERT_TRUE(WaitForBytesOnTheLine());  // the noise has begun before the port opens
  EXPECT_EQ(g_database.Download(), -1);
  const sim::Transcript& t = Finish();
  ASSERT_FALSE(t.log.empty()) << "no request on a busy line";
  EXPECT_EQ(t.log.front(), "SEND_CHANNEL_DATA");
  // A hundred pauses of 200 ms at the least; the request came while the
  // noise still went on (the log holds it).
  EXPECT_GE(asked_after_ms->load(), 100 * 200);
}

}  // namespace
}  // namespace transfer_testing
