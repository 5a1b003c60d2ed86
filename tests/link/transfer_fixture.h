#pragma once
// Shared ground of the transfer tests: the editor's port on a simulated
// receiver, the progress dialog run headless through the database object's
// dialog runner, the codes the worker posted and the boxes shown, and
// snapshots of the database in memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "database/editor_config.h"
#include "database/stb_database.h"
#include "link/progress_model.h"
#include "link/transfer_status.h"
#include "platform/message_box.h"
#include "tools/receiver_dialogues.h"
#include "tools/receiver_sim.h"

namespace transfer_testing {

inline constexpr std::uint32_t kVersions[] = {0x20011005, 0x20011006, 0x20011007,
                                              0x20011008, 0x20011009, 0x2001100A};
// One version of each layout A, B, C, D.
inline constexpr std::uint32_t kLayoutVersions[] = {0x20011005, 0x20011007, 0x20011008, 0x2001100A};

struct Code {
  int code;
  long value;
  bool operator==(const Code& o) const { return code == o.code && value == o.value; }
};
std::ostream& operator<<(std::ostream& out, const Code& c);

struct Box {
  std::string text;
  unsigned type;
  std::thread::id thread;
  bool operator==(const Box& o) const { return text == o.text && type == o.type; }
};

// The dialog that records every code its worker posts, in order.
class RecordingDialog : public ProgressModel {
 public:
  void PostStatus(int code, long value) override;
  std::vector<Code> codes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Code> codes_;
};

// Everything of the database object a transfer may change.
struct DatabaseSnapshot {
  db::db_header header;
  int version = 0;
  int loaded = 0;
  std::vector<std::vector<std::uint8_t>> images;  // the four layouts' block images
  bool operator==(const DatabaseSnapshot& o) const {
    return header == o.header && version == o.version && loaded == o.loaded && images == o.images;
  }
};
DatabaseSnapshot TakeSnapshot();

// The block as the fixture builds it, with the nine timer records reset.
std::vector<std::uint8_t> WithTimersReset(std::vector<std::uint8_t> block, std::uint32_t version);

// Runs fn in a child process and returns what it returned; nothing when the
// child did not end within half a minute or failed otherwise.
std::optional<std::string> InChildProcess(const std::function<std::string()>& fn);
// The same as the ordinary user 4321 (group 4321, no other groups); nothing
// also when the child could not take those ids (the tests do not run as
// root). in_parent, when given, runs in the parent once the child is
// forked: what starts threads there (a receiver script) starts it, as a
// child forked from a process with threads may start none of its own under
// ThreadSanitizer.
std::optional<std::string> InChildAsOrdinaryUser(const std::function<std::string()>& fn,
                                                 const std::function<void()>& in_parent = {});
inline constexpr unsigned kOrdinaryUser = 4321;

// Runs a database download as the dialog does, on g_config's port, and
// returns the texts of the boxes shown.
std::vector<std::string> DownloadBoxes();

// For a receiver script: waits until the user has pressed Cancel (the abort
// flag is up), or ten seconds at the most, so that the receiver's next answer
// comes after the Cancel however slowly the dialog runs.
void WaitForCancel();

class TransferTest : public ::testing::Test, public platform::MessagePresenter {
 protected:
  void SetUp() override;
  void TearDown() override;
  int Show(const std::string& text, unsigned type, unsigned helpId) override;

  // Loads a full fixture database of the version into g_database and returns
  // its file bytes (header and block).
  std::vector<std::uint8_t> LoadDatabase(std::uint32_t version, std::uint32_t seed);
  // Starts a receiver script.
  void Serve(std::function<void(sim::SimulatedReceiver&, sim::Transcript&, const std::atomic<bool>&)> script);
  // Ends the receiver script (after the dialog has closed) and returns what
  // it saw.
  const sim::Transcript& Finish();
  // The dialog runner's hook, run on the dialog's thread after its start and
  // after every event (a test plays the user here).
  void OnEvent(std::function<void(ProgressModel&)> hook) { on_event_ = std::move(hook); }
  // Presses Cancel once the dialog shows a status text, or code 13 with a
  // packet number, once.
  void CancelAtStatus(const std::string& status);
  void CancelAtPacket(int number);
  // Closes the dialog after code 25 once the worker has ended.
  void CancelAfterClosing();

  // Waits until the receiver's first bytes have reached the editor's side of
  // the line (a receiver that keeps the line busy has begun); false after
  // ten seconds.
  bool WaitForBytesOnTheLine();

  std::vector<int> CodeNumbers() const;
  std::vector<std::string> BoxTexts() const;

  sim::SimulatedReceiver receiver_;
  sim::Transcript transcript_;
  std::atomic<bool> stop_{false};
  std::vector<Code> codes_;
  std::vector<Box> boxes_;
  ProgressModel::Fields fields_;
  int dialog_result_ = 0;
  int dialogs_run_ = 0;
  std::thread::id dialog_thread_;

 private:
  editor_config saved_config_;
  platform::MessagePresenter* saved_presenter_ = nullptr;
  std::function<void(ProgressModel&)> on_event_;
  bool served_ = false;
};

}  // namespace transfer_testing
