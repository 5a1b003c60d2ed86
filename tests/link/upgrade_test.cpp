// The software upgrade against the simulated loader: images of several
// sizes with each layout's database in memory, and a table of faults with
// the codes, boxes and wire bytes at their ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "database/stb_database.h"
#include "link/transfer_status.h"
#include "link/serial_link.h"
#include "link/transfer_threads.h"
#include "platform/timing.h"
#include "tests/link/transfer_fixture.h"
#include "tests/test_support.h"

namespace transfer_testing {
namespace {

using sim::Fault;

std::vector<std::uint8_t> Image(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> image(size);
  for (std::uint8_t& b : image) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return image;
}

// The image in payloads: 1024 bytes each, then fill bytes; an image that
// fills its payloads exactly gets one payload of fill bytes more.
std::vector<std::uint8_t> ExpectedStream(const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> out;
  for (const sim::Payload& p : sim::SplitIntoPayloads(image, true)) out.insert(out.end(), p.begin(), p.end());
  if (out.size() < 2048) out.resize(2048, sim::kFill);  // packet 1 is never the last
  return out;
}

class UpgradeTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    saved_path_ = g_softwarePath;
  }
  void TearDown() override {
    g_softwarePath = saved_path_;
    TransferTest::TearDown();
  }
  // Runs the upgrade dialog as the document's command does.
  int RunUpgrade() {
    RecordingDialog dialog;
    dialog.SetType(ProgressModel::kUpgrade);
    dialog.SetFileName(g_softwarePath);
    dialog_thread_ = std::this_thread::get_id();
    const int result = dialog.DoModal([this](ProgressModel& m) {
      if (hook_) hook_(m);
    });
    codes_ = dialog.codes();
    fields_ = dialog.fields();
    dialog_result_ = result;
    return result;
  }
  // The loader dialogue runs at the test's scale; the packets at the real
  // pace, where the worker gives each answer about a second: the loader
  // switches the scale as it takes the choice it answers with 'C', before it
  // answers, so the worker's packets surely run at that pace.
  void ServeUpgrade(sim::UpgradeSide side) {
    auto choices = std::make_shared<int>(0);
    side.on_token = [choices, c_on = side.c_on](const std::string& token) {
      if (token == "d" && ++*choices == c_on) platform::LinkTiming().SetScale(1.0);
    };
    Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
      sim::ServeUpgrade(r, side, t, stop);
    });
  }
  void UseImage(const std::vector<std::uint8_t>& image) {
    g_softwarePath = dir_.file("image.bin");
    ::chmod(g_softwarePath.c_str(), 0600);
    testing_support::write_file(g_softwarePath, image);
  }
  void Reset() {
    stop_ = false;
    transcript_ = {};
    codes_.clear();
    boxes_.clear();
    hook_ = nullptr;
    receiver_.DiscardInput();
    receiver_.ClearFaults();
  }

  testing_support::TempDir dir_;
  std::function<void(ProgressModel&)> hook_;

 private:
  std::string saved_path_;
};

std::vector<std::string> LoaderStart() { return {"ESC", "ESC", "ESC", "ESC", "reb", "d"}; }

TEST_F(UpgradeTest, ImagesGoOutWholeAndTheTimersOfTheDatabaseAreReset) {
  platform::ScopedTimingScale scale(0.25);
  const std::size_t sizes[] = {5000, 1, 2048, 1023};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::uint32_t version = kLayoutVersions[k];
    SCOPED_TRACE(std::to_string(version) + " " + std::to_string(sizes[k]));
    Reset();
    const std::vector<std::uint8_t> file = LoadDatabase(version, 30 + static_cast<std::uint32_t>(k));
    const std::vector<std::uint8_t> image = Image(sizes[k], static_cast<std::uint32_t>(k));
    UseImage(image);
    ServeUpgrade({});
    EXPECT_EQ(RunUpgrade(), platform::IDOK);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    const std::vector<std::uint8_t> expected = ExpectedStream(image);
    EXPECT_TRUE(t.data == expected) << t.data.size() << " bytes against " << expected.size();
    const std::size_t packets = expected.size() / 1024;
    std::vector<std::string> wire = LoaderStart();
    for (std::size_t n = 1; n <= packets; ++n) wire.push_back("P" + std::to_string(n));
    wire.push_back("EOT");
    EXPECT_EQ(t.log, wire);
    const std::uint16_t total = static_cast<std::uint16_t>((image.size() >> 10) + 2);
    std::vector<Code> codes = {{kStatusOpeningPort, 1}, {kStatusWaiting, 0}, {kStatusConnected, 0},
                               {kStatusSending, 0}};
    for (std::size_t n = 2; n <= packets; ++n)
      codes.push_back({kStatusPacketProgress, PacketProgress(static_cast<std::uint16_t>(n), total)});
    codes.push_back({kStatusUploadComplete, 0});
    EXPECT_EQ(codes_, codes);
    EXPECT_TRUE(boxes_.empty());
    // The database in memory only had its timers reset.
    const std::uint8_t* block = g_database.GetBlockPtr(version);
    EXPECT_EQ(std::vector<std::uint8_t>(block, block + file.size() - 16),
              WithTimersReset(std::vector<std::uint8_t>(file.begin() + 16, file.end()), version));
  }
}

struct FaultCase {
  const char* name;
  std::vector<Fault> faults;  // one per answer to a packet
  sim::UpgradeSide side;
  double scale;
  std::vector<int> codes;     // every code but 13 and 14
  std::vector<std::string> boxes;
  std::string wire;           // tokens the receiver heard in this order
  int eots;
  int naks = 0;               // codes 14
};

sim::UpgradeSide Loader() { return {}; }

TEST_F(UpgradeTest, FaultsEndWithTheirCodes) {
  const std::vector<int> complete = {2, 4, 9, 11, 21};
  const char kTooMany[] = "Too many errors during communication. Check connection.";
  const char kTimeout[] = "Communication timeout";
  std::vector<Fault> naks21(21, Fault::kNak);
  std::vector<Fault> first_naks20(20, Fault::kNak);
  std::vector<Fault> naks20 = {Fault::kNone, Fault::kNone};
  naks20.insert(naks20.end(), 20, Fault::kNak);
  std::vector<FaultCase> cases = {
      {"nak for packet 1", {Fault::kNak}, Loader(), 0.25, complete, {}, "d P1 P1 P2", 1, 0},
      {"nak for packet 3", {Fault::kNone, Fault::kNone, Fault::kNak}, Loader(), 0.25, complete, {}, "P3 P3 P4", 1, 1},
      {"nak for the last packet", {Fault::kNone, Fault::kNone, Fault::kNone, Fault::kNone, Fault::kNak}, Loader(),
       0.25, complete, {}, "P5 P5 EOT", 1, 1},
      {"twenty-one naks for packet 1", naks21, Loader(), 0.25, {2, 4, 9, 18}, {kTooMany}, "P1 EOT EOT EOT", 3},
      {"twenty naks for packet 1", first_naks20, Loader(), 0.25, complete, {}, "P1 P1 P2", 1, 0},
      {"twenty naks for packet 3", naks20, Loader(), 0.25, {2, 4, 9, 11, 18}, {kTooMany}, "P3 EOT EOT EOT", 3, 20},
      {"no answer to packet 2", {Fault::kNone, Fault::kSilence}, Loader(), 0.05, {2, 4, 9, 11, 5}, {kTimeout},
       "P2 EOT EOT EOT", 3},
      {"no answer to packet 1", {Fault::kSilence}, Loader(), 0.05, {2, 4, 9, 5}, {kTimeout}, "P1 EOT EOT EOT", 3},
      {"eot answers packet 2", {Fault::kNone, Fault::kEarlyEot}, Loader(), 0.25, complete, {}, "P2 P3", 1},
      {"C answers packet 1", {}, [] { auto s = Loader(); s.first_answer = 'C'; return s; }(), 0.25, complete, {},
       "P1 P2", 1},
      {"reboot on the second restart line", {}, [] { auto s = Loader(); s.reboot_on = 2; return s; }(), 0.02,
       complete, {}, "ESC reb reb d P1", 1},
      {"no reboot", {}, [] { auto s = Loader(); s.reboot_on = 0; return s; }(), 0.005, {2, 4, 5}, {kTimeout},
       "ESC reb reb reb EOT EOT EOT", 3},
      {"a broken reboot text", {}, [] { auto s = Loader(); s.reboot_text = "ReReboot"; return s; }(), 0.005,
       {2, 4, 5}, {kTimeout}, "ESC reb reb reb EOT EOT EOT", 3},
      {"no download menu", {}, [] { auto s = Loader(); s.menu_text.clear(); return s; }(), 0.005, {2, 4, 5},
       {kTimeout}, "ESC reb EOT EOT EOT", 3},
      {"C on the third choice", {}, [] { auto s = Loader(); s.c_on = 3; return s; }(), 0.01, complete, {},
       "reb d d d P1", 1},
      {"no C", {}, [] { auto s = Loader(); s.c_on = 0; return s; }(), 0.005, {2, 4, 5}, {kTimeout},
       "reb d d d d d d EOT EOT EOT", 3},
      // Last: the loader's line stays hung up.
      {"hang-up", {Fault::kNone, Fault::kHangUp}, Loader(), 0.05, {2, 4, 9, 11, 5}, {kTimeout}, "P2", 0},
  };
  const std::vector<std::uint8_t> image = Image(4100, 9);  // five packets, the last with fill
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedTimingScale scale(c.scale);
    Reset();
    UseImage(image);
    for (Fault f : c.faults) receiver_.QueueFaults({f});
    ServeUpgrade(c.side);
    const int result = RunUpgrade();
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    std::vector<int> seen;
    int naks = 0;
    for (int code : CodeNumbers()) {
      if (code == kStatusRetransmitted) ++naks;
      if (code != kStatusPacketProgress && code != kStatusRetransmitted) seen.push_back(code);
    }
    EXPECT_EQ(seen, c.codes);
    EXPECT_EQ(naks, c.naks);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_NE(t.Tail(t.log.size()).find(c.wire), std::string::npos) << t.Tail(10);
    EXPECT_EQ(t.Count("EOT"), static_cast<std::size_t>(c.eots));
    EXPECT_EQ(result, c.codes.back() == kStatusUploadComplete ? platform::IDOK : platform::IDCANCEL);
    if (c.codes.back() == kStatusUploadComplete) {
      EXPECT_TRUE(t.data == ExpectedStream(image));
      EXPECT_EQ(fields_.packet, "5 / 6");
    }
  }
}

TEST_F(UpgradeTest, AReadOnlyImageIsSent) {
  platform::ScopedTimingScale scale(0.25);
  const std::vector<std::uint8_t> image = Image(3000, 4);
  UseImage(image);
  ::chmod(g_softwarePath.c_str(), 0444);
  ServeUpgrade({});
  EXPECT_EQ(RunUpgrade(), platform::IDOK);
  EXPECT_TRUE(Finish().data == ExpectedStream(image));
}

// What the image path names in a case of the table below.
enum class ImageKind { kMissing, kEmpty, kFolder, kNamedPipe, kDevice, kUnreadable };

struct UnreadableImageCase {
  const char* what;
  ImageKind kind;
  std::string reason;  // the line under "Upload incomplete", after the path
};

// An image that cannot be read ends the upgrade at once, before the port
// opens: nothing reaches the receiver, the box names the file and the
// reason, and the port is free for the next transfer. A named pipe without
// a writer would hold a reader that opens it for good; should the upgrade
// wait on it, a writer frees it after the hang guard and the case fails.
TEST_F(UpgradeTest, AnImageThatCannotBeReadEndsAtOnceNamingTheFileAndTheReason) {
  platform::ScopedTimingScale scale(0.25);
  const UnreadableImageCase cases[] = {
      {"missing", ImageKind::kMissing, "can not be opened: No such file or directory."},
      {"empty", ImageKind::kEmpty, "is empty."},
      {"a folder", ImageKind::kFolder, "is not a regular file (it is a folder)."},
      {"a named pipe nobody writes", ImageKind::kNamedPipe, "is not a regular file (it is a named pipe)."},
      {"a device node", ImageKind::kDevice, "is not a regular file (it is a device)."},
      {"not readable by the user", ImageKind::kUnreadable, "can not be opened: Permission denied."},
  };
  std::vector<std::string> skipped;
  int n = 0;
  for (const UnreadableImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    const std::string path = dir_.file("image" + std::to_string(++n) + ".bin");
    switch (c.kind) {
      case ImageKind::kMissing:
        break;
      case ImageKind::kEmpty:
        testing_support::write_file(path, {});
        break;
      case ImageKind::kFolder:
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        break;
      case ImageKind::kNamedPipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
      case ImageKind::kDevice:
        // The null device's number: opened, it would read as an empty file.
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
          skipped.push_back(std::string(c.what) + ": no device node can be made here");
          continue;
        }
        break;
      case ImageKind::kUnreadable:
        testing_support::write_file(path, Image(3000, 6));
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
        break;
    }
    g_softwarePath = path;
    // No receiver script runs: the ordinary user's case forks, and a child
    // of a process with more threads than one may start none of its own
    // under ThreadSanitizer. What reaches the line waits on its other side.
    receiver_.DiscardInput();

    std::optional<testing_support::PipeWriterGuard> guard;
    if (c.kind == ImageKind::kNamedPipe) guard.emplace(path, std::chrono::seconds(10));
    std::vector<int> codes;
    std::vector<std::string> boxes;
    if (c.kind == ImageKind::kUnreadable) {
      if (::geteuid() != 0) {
        skipped.push_back(std::string(c.what) + ": the tests do not run as root");
        continue;
      }
      const std::optional<std::string> shown = InChildAsOrdinaryUser([this] {
        RunUpgrade();
        std::string out;
        for (int code : CodeNumbers()) out += std::to_string(code) + " ";
        for (const std::string& box : BoxTexts()) out += "|" + box;
        return out;
      });
      ASSERT_TRUE(shown.has_value()) << "the ordinary user's upgrade did not end";
      const std::size_t bar = std::min(shown->find('|'), shown->size());
      std::istringstream numbers(shown->substr(0, bar));
      for (int code = 0; numbers >> code;) codes.push_back(code);
      if (bar < shown->size()) boxes.push_back(shown->substr(bar + 1));
    } else {
      EXPECT_EQ(RunUpgrade(), platform::IDCANCEL);
      codes = CodeNumbers();
      boxes = BoxTexts();
    }
    EXPECT_FALSE(guard && guard->Stop()) << "the upgrade waited for a writer of the named pipe";

    EXPECT_EQ(receiver_.Receive(1, std::chrono::milliseconds(0)), std::vector<std::uint8_t>{}) << "bytes went out";
    EXPECT_EQ(codes, std::vector<int>{kStatusUploadIncomplete});
    EXPECT_EQ(boxes, std::vector<std::string>{"Upload incomplete\nThe software image " + path + " " + c.reason});
    // The port was never taken: the next transfer's open gets it.
    EXPECT_FALSE(g_commPort.IsOpen());
    platform::SerialPort next;
    EXPECT_TRUE(next.Open(receiver_.device_path(), 115200));
  }
  for (const std::string& s : skipped) std::printf("skipped: %s\n", s.c_str());
}

TEST_F(UpgradeTest, CancelInTheLoaderDialogueAndDuringThePackets) {
  struct Case {
    const char* name;
    bool at_packets;
    std::string wire;
  };
  const Case cases[] = {
      // The loader never answers the restart line, so the worker still waits
      // for it whenever the Cancel comes.
      {"in the loader dialogue", false, "ESC ESC ESC ESC reb EOT EOT EOT"},
      {"during the packets", true, "EOT EOT EOT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    receiver_.SetBaud(115200);  // the loader takes each packet at the line's pace
    platform::ScopedTimingScale scale(c.at_packets ? 1.0 : 0.25);
    UseImage(Image(60000, 5));
    auto pressed = std::make_shared<bool>(false);
    hook_ = [&c, pressed](ProgressModel& m) {
      const bool now = c.at_packets ? m.fields().packet.rfind("4 / ", 0) == 0
                                    : m.fields().status == "Waiting for answer from Set Top Box";
      if (now && !*pressed) {
        *pressed = true;
        m.OnCancel();
      }
    };
    sim::UpgradeSide side;
    if (!c.at_packets) side.reboot_on = 0;
    ServeUpgrade(side);
    EXPECT_EQ(RunUpgrade(), platform::IDCANCEL);
    const sim::Transcript& t = Finish();
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    if (c.at_packets)
      EXPECT_EQ(t.Tail(3), c.wire);
    else
      EXPECT_EQ(t.Tail(t.log.size()), c.wire);
    EXPECT_EQ(codes_.back(), (Code{kStatusAborted, 0}));
    EXPECT_TRUE(boxes_.empty());
  }
}

}  // namespace
}  // namespace transfer_testing
