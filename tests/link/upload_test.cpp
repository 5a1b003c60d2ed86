// The database upload against the simulated receiver: every layout, and a
// table of faults with the codes, boxes and wire bytes at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "database/stb_database.h"
#include "database/transfer_hook.h"
#include "link/transfer_status.h"
#include "platform/timing.h"
#include "tests/link/transfer_fixture.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace transfer_testing {
namespace {

using sim::Fault;

// What the receiver must get: the header (head word 0x0309, the renewed byte
// sum) and the block with its edited mark set and checksum renewed, in
// payloads padded with fill bytes.
std::vector<std::uint8_t> ExpectedStream(const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> block(file.begin() + 16, file.end());
  block[fixture::kEditedMark] = 1;
  fixture::store_checksum(block);
  std::vector<std::uint8_t> stream(file.begin(), file.begin() + 16);
  stream[0] = 0x03;
  stream[1] = 0x09;
  const std::uint16_t sum = fixture::byte_sum_of(block);
  stream[10] = static_cast<std::uint8_t>(sum >> 8);
  stream[11] = static_cast<std::uint8_t>(sum);
  stream.insert(stream.end(), block.begin(), block.end());
  std::vector<std::uint8_t> out;
  for (const sim::Payload& p : sim::SplitIntoPayloads(stream, true)) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Code> CompletedCodes(std::size_t packets, std::uint16_t total, std::vector<Code> naks = {}) {
  std::vector<Code> c = {{kStatusOpeningPort, 1}, {kStatusWaiting, 0}, {kStatusGettingInfo, 0}, {kStatusConnected, 0}};
  c.insert(c.end(), naks.begin(), naks.end());
  c.push_back({kStatusPacketProgress, PacketProgress(1, total)});
  c.push_back({kStatusSending, 0});
  for (std::size_t k = 2; k <= packets; ++k)
    c.push_back({kStatusPacketProgress, PacketProgress(static_cast<std::uint16_t>(k), total)});
  c.push_back({kStatusUploadComplete, 0});
  return c;
}

class UploadTest : public TransferTest {
 protected:
  void ServeUpload(sim::UploadSide side) {
    Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
      sim::ServeUpload(r, side, t, stop);
    });
  }
  void Reset() {
    stop_ = false;
    transcript_ = {};
    codes_.clear();
    boxes_.clear();
    receiver_.DiscardInput();
    receiver_.ClearFaults();
    OnEvent(nullptr);
  }
};

TEST_F(UploadTest, EveryVersionGoesOutWhole) {
  platform::ScopedTimingScale scale(0.25);
  std::uint32_t seed = 20;
  for (std::uint32_t version : kVersions) {
    SCOPED_TRACE(std::to_string(version));
    Reset();
    const std::vector<std::uint8_t> file = LoadDatabase(version, seed++);
    sim::UploadSide side;
    side.version = version;
    ServeUpload(side);
    EXPECT_EQ(g_database.Upload(), 0);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    const std::vector<std::uint8_t> expected = ExpectedStream(file);
    EXPECT_TRUE(t.data == expected) << t.data.size() << " bytes against " << expected.size();
    const std::size_t packets = expected.size() / 1024;
    const std::uint32_t length = static_cast<std::uint32_t>(file.size() - 16);
    EXPECT_EQ(codes_, CompletedCodes(packets, static_cast<std::uint16_t>((length >> 10) + 2)));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(fields_.status, "Complete");
    EXPECT_EQ(t.Tail(2), "P" + std::to_string(packets & 0xFF) + " EOT");
    EXPECT_EQ(t.Count("EOT"), 1u);
    // The database stays loaded and active, its byte sum renewed.
    EXPECT_EQ(g_database.GetVersion(), static_cast<int>(version));
    EXPECT_EQ(g_database.GetHeader()->byte_sum, (expected[10] << 8) | expected[11]);
  }
}

struct FaultCase {
  const char* name;
  std::vector<Fault> faults;  // one per answer to a packet
  sim::UploadSide side;
  double scale;
  std::vector<int> codes;     // every code but 13, 11 and 14
  std::vector<std::string> boxes;
  std::string wire;           // tokens the receiver heard in this order
  int eots;                   // EOTs from the editor
  int naks = 0;               // codes 14 posted
  // Once the receiver has this packet (whose answer is silence or worse),
  // the long wait for the answer runs at 0.01.
  const char* fast_from = nullptr;
};

sim::UploadSide Side(std::optional<std::uint32_t> version = 0x20011005) {
  sim::UploadSide s;
  s.version = version;
  return s;
}

TEST_F(UploadTest, FaultsEndWithTheirCodes) {
  const std::vector<int> complete = {2, 4, 24, 9, 21};
  const char kTooMany[] = "Too many errors during communication. Check connection.";
  std::vector<FaultCase> cases = {
      {"nak for packet 1", {Fault::kNak}, Side(), 0.25, complete, {}, "P1 P1 P2", 1, 1},
      {"nak for packet 3", {Fault::kNone, Fault::kNone, Fault::kNak}, Side(), 0.25, complete, {}, "P3 P3 P4", 1, 1},
      {"bad crc reported for packet 2", {Fault::kNone, Fault::kBadCrc}, Side(), 0.25, complete, {}, "P2 P2 P3", 1, 1},
      {"twenty naks for packet 5", {Fault::kNone, Fault::kNone, Fault::kNone, Fault::kNone, Fault::kNak, Fault::kNak,
                                    Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak,
                                    Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak,
                                    Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak, Fault::kNak},
       Side(), 0.25, {2, 4, 24, 9, 18}, {kTooMany}, "P5 EOT EOT EOT", 3, 20},
      {"no answer to packet 2", {Fault::kNone, Fault::kSilence}, Side(), 0.25, {2, 4, 24, 9, 5},
       {"Communication timeout"}, "P2 EOT EOT EOT", 3, 0, "P2"},
      {"no answer to packet 1", {Fault::kSilence}, Side(), 0.25, {2, 4, 24, 9, 5}, {"Communication timeout"},
       "P1 EOT EOT EOT", 3, 0, "P1"},
      {"eot answers packet 3", {Fault::kNone, Fault::kNone, Fault::kEarlyEot}, Side(), 0.25, {2, 4, 24, 9, 25}, {},
       "P2 P3", 0},
      {"eot answers packet 1", {Fault::kEarlyEot}, Side(), 0.25, {2, 4, 24, 9, 25}, {}, "RECEIVE_CHANNEL_DATA P1", 0},
      // Another byte is read past; only the last of the 1000 reads decides.
      {"noise answers packet 2", {Fault::kNone, Fault::kGarbage}, Side(), 0.25, {2, 4, 24, 9, 5},
       {"Communication timeout"}, "P2 EOT EOT EOT", 3, 0, "P2"},
      {"no version reply", {}, Side(std::nullopt), 0.1, complete, {}, "EOT", 1},
      {"version reply with a bad crc", {}, [] { auto s = Side(); s.version_crc_ok = false; return s; }(), 0.1,
       complete, {}, "EOT", 1},
      {"version mismatch", {}, Side(0x20011006), 0.25, {2, 4, 22},
       {"Different database version in box.", "Upload incomplete"}, "DB_VERSION", 0},
      // The reply cut after its fourth byte by a stall of the line: its rest
      // must not begin the next try's read, or every later reply is read out
      // of step and the upload goes on without comparing versions. (An
      // editor held up past the stall reads it whole at the first try.)
      {"version mismatch told by a stalled reply", {},
       [] { auto s = Side(0x20011006); s.stalled_version_replies = 1; return s; }(), 0.5, {2, 4, 22},
       {"Different database version in box.", "Upload incomplete"}, "DB_VERSION", 0},
      {"version out of the range", {}, Side(0x2001100B), 0.25, {2, 4, 22},
       {"Different database version in box.", "Upload incomplete"}, "DB_VERSION", 0},
      {"ok on the thirtieth announcement", {}, [] { auto s = Side(); s.ok_on = 30; return s; }(), 0.25, complete, {},
       "EOT", 1},
      {"never ok", {}, [] { auto s = Side(); s.ok_on = 0; return s; }(), 0.05, {2, 4, 12}, {"Connection broken"},
       "RECEIVE_CHANNEL_DATA", 0},
      {"no request", {}, [] { auto s = Side(); s.request.clear(); s.send_c = false; return s; }(), 0.05, {2, 4, 12},
       {"Connection broken"}, "RECEIVE_CHANNEL_DATA", 0},
      {"request with noise", {},
       [] { auto s = Side(); s.request.insert(s.request.begin() + 1, 'X'); s.request.insert(s.request.begin(), 'E'); return s; }(),
       0.25, complete, {}, "EOT", 1},
      {"no C", {}, [] { auto s = Side(); s.send_c = false; return s; }(), 0.05, {2, 4, 24, 9, 12},
       {"Connection broken"}, "RECEIVE_CHANNEL_DATA", 0},
      // Last: the receiver's line stays hung up.
      {"hang-up", {Fault::kNone, Fault::kHangUp}, Side(), 0.25, {2, 4, 24, 9, 5}, {"Communication timeout"}, "P2", 0, 0,
       "P2"},
  };
  // The stall of a stalled version reply: after 4 of its 8 bytes.
  receiver_.SetStall(4, std::chrono::milliseconds(80));
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedTimingScale scale(c.scale);
    Reset();
    sim::UploadSide side = c.side;
    auto announcements = std::make_shared<int>(0);
    side.on_token = [fast_from = std::string(c.fast_from ? c.fast_from : ""), ok_on = side.ok_on,
                     announcements](const std::string& token) {
      if (token == fast_from) platform::LinkTiming().SetScale(0.01);
      // The announcement that "ok" answers, and the editor's read after it,
      // at the real pace: the answer has the whole word's 200 ms and more.
      if (token == "RECEIVE_CHANNEL_DATA" && ok_on > 2 && ++*announcements == ok_on - 2)
        platform::LinkTiming().SetScale(1.0);
    };
    const std::vector<std::uint8_t> file = LoadDatabase(0x20011005, 7);
    g_database.RenewChecksum(g_database.GetHeader()->version);
    const DatabaseSnapshot before = TakeSnapshot();
    for (Fault f : c.faults) receiver_.QueueFaults({f});
    if (c.codes.back() == kStatusClosing) CancelAfterClosing();
    ServeUpload(side);
    EXPECT_EQ(g_database.Upload(), 0);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    std::vector<int> seen;
    int naks = 0;
    for (int code : CodeNumbers()) {
      if (code == kStatusRetransmitted) ++naks;
      if (code != kStatusPacketProgress && code != kStatusSending && code != kStatusRetransmitted) seen.push_back(code);
    }
    EXPECT_EQ(seen, c.codes);
    EXPECT_EQ(naks, c.naks);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_NE(t.Tail(t.log.size()).find(c.wire), std::string::npos) << t.Tail(8);
    EXPECT_EQ(t.Count("EOT"), static_cast<std::size_t>(c.eots));
    // Without a valid version reply the upload asks ten times, then goes on.
    // A valid reply ends the asking; one that comes late (a busy machine)
    // is read by a later try, so the upload may ask a few times.
    if (c.side.version && c.side.version_crc_ok) {
      EXPECT_GE(t.Count("DB_VERSION"), 1u);
      EXPECT_LE(t.Count("DB_VERSION"), 10u);
    } else {
      EXPECT_EQ(t.Count("DB_VERSION"), 10u);
    }
    // Every version request comes before the announcement.
    if (t.Count("RECEIVE_CHANNEL_DATA") > 0) {
      const auto first_announcement = std::find(t.log.begin(), t.log.end(), "RECEIVE_CHANNEL_DATA");
      EXPECT_EQ(static_cast<std::size_t>(std::count(t.log.begin(), first_announcement, "DB_VERSION")),
                t.Count("DB_VERSION"));
    }
    if (c.codes.back() == kStatusUploadComplete) {
      const std::vector<std::uint8_t> expected = ExpectedStream(file);
      EXPECT_TRUE(t.data == expected);
    }
    // An upload changes only what the checksum renewal changes, which was
    // done already.
    EXPECT_TRUE(TakeSnapshot() == before);
  }
}

TEST_F(UploadTest, TheVersionBoxIsShownByTheDialogsThreadBeforeCode22) {
  platform::ScopedTimingScale scale(0.25);
  LoadDatabase(0x20011008, 7);
  sim::UploadSide side;
  side.version = 0x20011005;
  ServeUpload(side);
  g_database.Upload();
  Finish();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], (Box{"Different database version in box.", platform::MB_ICONINFORMATION, {}}));
  EXPECT_EQ(boxes_[1], (Box{"Upload incomplete", platform::MB_ICONINFORMATION, {}}));
  EXPECT_EQ(boxes_[0].thread, dialog_thread_);
  EXPECT_EQ(boxes_[1].thread, dialog_thread_);
  EXPECT_EQ(fields_.status, "Sending incomplete");
  EXPECT_EQ(dialog_result_, platform::IDCANCEL);
}

TEST_F(UploadTest, CancelHasNoEffectBeforeTheSecondPacket) {
  platform::ScopedTimingScale scale(0.25);
  LoadDatabase(0x20011007, 8);
  // Cancel is pressed at the first status; the receiver answers packet 1
  // only after it, so that the Cancel surely comes before the second packet.
  sim::UploadSide side = Side(0x20011007);
  side.on_token = [](const std::string& token) {
    if (token == "P1") WaitForCancel();
  };
  ServeUpload(side);
  CancelAtStatus("Waiting for answer from Set Top Box");
  g_database.Upload();
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(t.Tail(5), "P1 P2 EOT EOT EOT");
  EXPECT_EQ(CodeNumbers(), (std::vector<int>{2, 4, 24, 9, 13, 11, 23}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(dialog_result_, platform::IDCANCEL);
}

TEST_F(UploadTest, CancelDuringThePacketsEndsWithTheEotBurst) {
  LoadDatabase(0x20011005, 8);
  // Cancel is pressed once packet 5 is acknowledged; the receiver answers
  // packet 6 only after it. The worker looks for Cancel after sending each
  // later packet: after packet 6 or, when the Cancel came later, packet 7.
  sim::UploadSide side = Side();
  side.on_token = [](const std::string& token) {
    if (token == "P6") WaitForCancel();
  };
  ServeUpload(side);
  CancelAtPacket(5);
  g_database.Upload();
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(t.Tail(3), "EOT EOT EOT");
  std::size_t packets = 0;
  for (const std::string& token : t.log) packets += token[0] == 'P' ? 1 : 0;
  EXPECT_GE(packets, 6u);
  EXPECT_LE(packets, 7u);
  EXPECT_EQ(codes_.back(), (Code{kStatusAborted, 0}));
  EXPECT_TRUE(boxes_.empty());
}

// The worker itself refuses a header that cannot be sent: one whose length
// runs beyond the block image, or whose version names no layout. (The upload
// command brings the length up to date first, below, so the worker is run
// directly here.)
TEST_F(UploadTest, ADatabaseThatCannotBeSentIsRefusedBeforeAnyByte) {
  platform::ScopedTimingScale scale(0.25);
  const struct {
    const char* name;
    std::uint32_t length;
    std::uint32_t version;
  } cases[] = {
      {"a header length beyond the block", 196609, 0x20011009},
      {"a header version of no layout", 196608, 0x20011004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    LoadDatabase(0x20011009, 3);
    db::db_header* header = g_database.GetHeader();
    const db::db_header kept = *header;
    header->length = c.length;
    header->version = c.version;
    stop_ = false;
    transcript_ = {};
    codes_.clear();
    boxes_.clear();
    ServeUpload(Side(0x20011009));
    db::RunTransferDialog(db::kTransferUpload);
    const sim::Transcript& t = Finish();
    *header = kept;
    EXPECT_EQ(t.log, std::vector<std::string>{});
    EXPECT_EQ(CodeNumbers(), (std::vector<int>{2, 4, 22}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Upload incomplete"});
  }
}

// A database file may carry a wrong length in its header (loading does not
// look at it); the upload sends the whole block with the block's length, as
// a save would write it, never a truncated block.
TEST_F(UploadTest, AWrongHeaderLengthIsSentAsTheBlockLength) {
  platform::ScopedTimingScale scale(0.25);
  testing_support::TempDir dir;
  for (std::uint32_t length : {100u, 196609u}) {
    SCOPED_TRACE(length);
    Reset();
    const std::vector<std::uint8_t> file =
        fixture::full_database(0x20011009, 3).set_header_length(length).file();
    fixture::write_file(dir.file("x.qcf"), file);
    ASSERT_EQ(g_database.Load(dir.file("x.qcf")), 0);
    ServeUpload(Side(0x20011009));
    EXPECT_EQ(g_database.Upload(), 0);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    EXPECT_EQ(fields_.status, "Complete");
    ASSERT_GE(t.data.size(), 16u);
    const std::uint32_t sent = (static_cast<std::uint32_t>(t.data[2]) << 24) | (t.data[3] << 16) |
                               (t.data[4] << 8) | t.data[5];
    EXPECT_EQ(sent, 196608u);
    EXPECT_GE(t.data.size(), 16u + 196608u);
  }
}
}  // namespace
}  // namespace transfer_testing
