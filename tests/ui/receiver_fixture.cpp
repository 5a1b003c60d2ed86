/*
 * Test helpers for UI tests. A fixture points the COM1 environment variable at a simulated
 * receiver's device and runs one scripted exchange on it at a time. Serve stops any running
 * script, resets the shared stop flag and transcript, drops stale input, then starts the new
 * script. Finish raises the stop flag, joins the script and hands back its transcript. The
 * difference checks return an empty string on a match, or a short reason otherwise.
 */
#include "tests/ui/receiver_fixture.h"

#include <stdlib.h>

#include <algorithm>

#include "database/db_header.h"
#include "database/stb_database.h"

namespace ui_test {

namespace {

// The bytes after the first n are all fill bytes: "" or what differs.
std::string FillAfter(const std::vector<std::uint8_t>& data, std::size_t n) {
  // Received data must be whole payloads, so a remainder is reported before any fill byte is
  // checked.
  if (data.size() % sim::kPayloadSize != 0) return std::to_string(data.size()) + " bytes: not whole payloads";
  for (std::size_t i = n; i < data.size(); ++i)
    if (data[i] != sim::kFill) return "byte " + std::to_string(i) + " is no fill byte";
  return {};
}

}  // namespace

fixture::BlockBuilder ReceiverDatabase() {
  fixture::BlockBuilder b(kReceivedVersion);
  b.add_sat({4, 280, "Far Sat"});
  b.add_transponder({4, 0, 0, 1, 0, 0, 0, 11000, 27500});
  b.add_provider("Remote");
  b.add_tv({1, 0, 0, 0, 0, 0, 0, "Remote One"});
  b.add_tv({2, 0, 0, 0, 0, 0, 0, "Remote Two"});
  b.add_radio({3, 0, 0, 0, 0, 0, 0, "Remote Radio"});
  return b;
}

// The last argument of setenv is nonzero, so any existing value of the variable is replaced.
ReceiverOnCom1::ReceiverOnCom1() { setenv("KVX7300EDIT_COM1", receiver_.device_path().c_str(), 1); }

ReceiverOnCom1::~ReceiverOnCom1() {
  // The script thread is joined before the variable is removed, so no script outlives the fixture.
  Finish();
  unsetenv("KVX7300EDIT_COM1");
}

void ReceiverOnCom1::Serve(Script script) {
  // The previous script thread writes stop_ and transcript_, so it must be joined before they are
  // reset.
  Finish();
  stop_ = false;
  transcript_ = {};
  receiver_.DiscardInput();
  // The lambda captures this, so transcript_ and stop_ are shared with the script thread until
  // Finish joins it.
  receiver_.Start([this, script](sim::SimulatedReceiver& r) { script(r, transcript_, stop_); });
}

void ReceiverOnCom1::ServeDownload(const std::vector<std::uint8_t>& file) {
  Serve([file](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    sim::DownloadSide side;
    side.database = file;
    sim::ServeDownload(r, side, t, stop);
  });
}

void ReceiverOnCom1::ServeUpload(std::uint32_t version) {
  Serve([version](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    sim::UploadSide side;
    side.version = version;
    sim::ServeUpload(r, side, t, stop);
  });
}

void ReceiverOnCom1::ServeUpgrade() {
  Serve([](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    sim::ServeUpgrade(r, sim::UpgradeSide{}, t, stop);
  });
}

const sim::Transcript& ReceiverOnCom1::Finish() {
  stop_ = true;
  receiver_.Join();
  return transcript_;
}

std::string UploadedDifference(const std::vector<std::uint8_t>& data) {
  const int version = g_database.GetVersion();
  const int size = g_database.GetBlockSize(static_cast<std::uint32_t>(version));
  if (size <= 0) return "no database in memory";
  if (data.size() < db::kHeaderSize + static_cast<std::size_t>(size))
    return "only " + std::to_string(data.size()) + " bytes";
  db::db_header held = *g_database.GetHeader();
  // Only the head word may differ from the held header; every other field must match exactly.
  held.head_word = 0x0309;
  if (!(db::decode_header(data.data()) == held)) return "another header";
  const std::uint8_t* block = g_database.GetBlockPtr(static_cast<std::uint32_t>(version));
  if (!std::equal(block, block + size, data.begin() + db::kHeaderSize)) return "another block";
  return FillAfter(data, db::kHeaderSize + static_cast<std::size_t>(size));
}

std::string UpgradedDifference(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& image) {
  // Data shorter than the image, or with a differing prefix, counts as another image.
  if (data.size() < image.size() || !std::equal(image.begin(), image.end(), data.begin())) return "another image";
  return FillAfter(data, image.size());
}

}  // namespace ui_test
