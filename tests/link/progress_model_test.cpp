// The transfer progress dialog without its window: its reaction to every
// status code, the start of its worker, Cancel, and the hand-over from the
// worker thread to the dialog's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "database/editor_config.h"
#include "link/progress_model.h"
#include "link/transfer_status.h"
#include "platform/message_box.h"
#include "tests/test_support.h"

namespace {

using platform::IDCANCEL;
using platform::IDOK;
using platform::MB_ICONERROR;
using platform::MB_ICONINFORMATION;
using std::chrono::milliseconds;
using testing_support::MessageRecorder;

// How a status code leaves the dialog: still open, closed with IDOK, or closed with IDCANCEL.
enum End { kOpen, kOk, kCancel };

// One status code, the value sent with it, and every field text, bar percentage and box it must
// leave behind.
struct CodeCase {
  int code;
  // Depending on the code, a port number, a version shown as eight hex digits, a PacketProgress
  // pair or a repeat count.
  long value;
  const char* status;  // nullptr: stays "Please wait"
  const char* packet;
  const char* frame_repeat;
  const char* last_error;
  // Progress bar percentage.
  int bar;
  const char* box;  // nullptr: no box
  // Box type with its icon; compared only when box is set.
  unsigned icon;
  End end;
};

const char* const kWait = "Please wait";
const char* const kWaiting = "Waiting for answer from Set Top Box";

// Codes 0 to 27 plus -1; 0, 27 and -1 change nothing. Codes 14 to 17 write the value into
// frame_repeat with their own error text; code 13 writes "number / total" and its percentage, 84
// of 167 giving 84*100/167 = 50. Codes 20 and 22 both show an information box, yet 20 closes with
// IDOK and 22 with IDCANCEL; code 23 closes with IDCANCEL and no box.
const CodeCase kCodeCases[] = {
    {0, 0, nullptr, "", "", "", 0, nullptr, 0, kOpen},
    {1, 0, nullptr, "", "", "", 0, "Can not run communication thread", MB_ICONERROR, kCancel},
    {2, 3, "Opening port COM3", "", "", "", 0, nullptr, 0, kOpen},
    {3, 2, nullptr, "", "", "", 0, "Can not open port COM2", MB_ICONERROR, kCancel},
    {4, 0, "Waiting for answer from Set Top Box", "", "", "", 0, nullptr, 0, kOpen},
    {5, 0, "Timeout", "", "", "", 0, "Communication timeout", MB_ICONERROR, kCancel},
    {6, 0, nullptr, "", "", "", 0, "Received different data then expected", MB_ICONERROR, kCancel},
    {7, 0x2001100B, nullptr, "", "", "", 0,
     "Received data newer than this application service.\nPlease find new version of this "
     "application.\n(Database ver: 2001100B)",
     MB_ICONERROR, kCancel},
    {8, 0x20011004, nullptr, "", "", "", 0, "Unknown database received!\n(Database ver: 20011004)",
     MB_ICONERROR, kCancel},
    {9, 0, "Connection estabilished", "", "", "", 0, nullptr, 0, kOpen},
    {10, 0, "Receiving data", "", "", "", 0, nullptr, 0, kOpen},
    {11, 0, "Sending data", "", "", "", 0, nullptr, 0, kOpen},
    {12, 0, nullptr, "", "", "", 0, "Connection broken", MB_ICONERROR, kCancel},
    {13, PacketProgress(84, 167), nullptr, "84 / 167", "", "", 50, nullptr, 0, kOpen},
    {14, 3, nullptr, "", "3", "Packet retransmited!", 0, nullptr, 0, kOpen},
    {15, 4, nullptr, "", "4", "Packet too short!", 0, nullptr, 0, kOpen},
    {16, 5, nullptr, "", "5", "Wrong packet number!", 0, nullptr, 0, kOpen},
    {17, 11, nullptr, "", "11", "Wrong CRC of packet!", 0, nullptr, 0, kOpen},
    {18, 21, nullptr, "", "", "", 0, "Too many errors during communication. Check connection.", MB_ICONERROR,
     kCancel},
    {19, 0, "Complete", "", "", "", 0, nullptr, 0, kOk},
    {20, 0, "Receiving incomplete", "", "", "", 0, "Download incomplete", MB_ICONINFORMATION, kOk},
    {21, 0, "Complete", "", "", "", 0, nullptr, 0, kOk},
    {22, 0, "Sending incomplete", "", "", "", 0, "Upload incomplete", MB_ICONINFORMATION, kCancel},
    {23, 0, nullptr, "", "", "", 0, nullptr, 0, kCancel},
    {24, 0, "Geting database information...", "", "", "", 0, nullptr, 0, kOpen},
    {25, 0, "Closing transmisson...", "", "", "", 0, nullptr, 0, kOpen},
    {26, 0, "Preparing proper version...", "", "", "", 0, nullptr, 0, kOpen},
    {27, 0, nullptr, "", "", "", 0, nullptr, 0, kOpen},
    {-1, 0, nullptr, "", "", "", 0, nullptr, 0, kOpen},
};

// A fresh dialog and box recorder per code, so each row is judged alone, from the "Please wait"
// status set at init.
TEST(ProgressModelTest, ReactsToEveryStatusCode) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    MessageRecorder boxes;
    ProgressModel dialog;
    dialog.SetType(ProgressModel::kDownloadTitleOnly);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.OnTransferStatus(c.code, c.value);

    const ProgressModel::Fields& f = dialog.fields();
    EXPECT_EQ(f.status, c.status != nullptr ? c.status : kWait);
    EXPECT_EQ(f.packet, c.packet);
    EXPECT_EQ(f.frame_repeat, c.frame_repeat);
    EXPECT_EQ(f.last_error, c.last_error);
    EXPECT_EQ(f.bar, c.bar);
    if (c.box != nullptr) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.box);
      EXPECT_EQ(boxes.boxes[0].type, c.icon);
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_EQ(dialog.closed(), c.end != kOpen);
    if (c.end != kOpen) {
      EXPECT_EQ(dialog.result(), c.end == kOk ? IDOK : IDCANCEL);
    }
    // IsFinalStatus must agree with the table: a code is final exactly when it closes the dialog.
    EXPECT_EQ(IsFinalStatus(c.code), c.end != kOpen);
  }
}

// The window draws the model's fields only when it is told to. A box stands
// in front of the window until dismissed, so what the window shows must be
// drawn before the box: this presenter records, for every box, the texts the
// window had drawn at that moment.
class DrawnAtBox : public platform::MessagePresenter {
 public:
  // Installs itself as the message presenter and keeps the one it replaced, which the destructor
  // restores.
  explicit DrawnAtBox(const ProgressModel::Fields& drawn)
      : drawn_(drawn), previous_(platform::SetMessagePresenter(this)) {}
  ~DrawnAtBox() override { platform::SetMessagePresenter(previous_); }
  // Copies the window's drawn fields at the moment of the box and answers IDOK, so no box blocks
  // the test.
  int Show(const std::string& text, unsigned, unsigned) override {
    texts.push_back(text);
    behind.push_back(drawn_);
    return IDOK;
  }
  std::vector<std::string> texts;
  std::vector<ProgressModel::Fields> behind;

 private:
  // Refers to DrawingDialog::drawn, which must outlive this presenter.
  const ProgressModel::Fields& drawn_;
  platform::MessagePresenter* previous_;
};

// A dialog whose window draws the fields when told to, with the presenter
// above watching its boxes. Members in this order: the dialog goes first,
// then the presenter is put back.
struct DrawingDialog {
  // The show callback copies the model's fields into drawn, standing in for the window painting
  // them.
  DrawingDialog() {
    dialog.SetType(ProgressModel::kDownloadTitleOnly);
    dialog.SetShowFields([this] { drawn = dialog.fields(); });
  }
  // Declared before boxes because boxes binds a reference to it in its initializer.
  ProgressModel::Fields drawn;
  DrawnAtBox boxes{drawn};
  ProgressModel dialog;
};

TEST(ProgressModelTest, EveryBoxStandsInFrontOfTheTextsOfItsOwnCode) {
  // Each code arrives in one batch behind "Waiting for answer from Set Top
  // Box" (code 4), as a worker's codes reach the window.
  for (const CodeCase& c : kCodeCases) {
    // Only codes that raise a box are checked here.
    if (c.box == nullptr) continue;
    SCOPED_TRACE("code " + std::to_string(c.code));
    DrawingDialog d;
    ProgressModel& dialog = d.dialog;
    const DrawnAtBox& boxes = d.boxes;
    ASSERT_TRUE(dialog.OnInitDialog());
    // Both codes are queued before ProcessPending, so one batch holds Waiting and then the code
    // under test.
    dialog.PostStatus(kStatusWaiting, 0);
    dialog.PostStatus(c.code, c.value);
    dialog.ProcessPending();
    ASSERT_EQ(boxes.texts, std::vector<std::string>{c.box});
    const ProgressModel::Fields& f = boxes.behind[0];
    // A code without a status text of its own leaves code 4's Waiting text behind its box, not
    // "Please wait".
    EXPECT_EQ(f.status, c.status != nullptr ? c.status : kWaiting);
    EXPECT_EQ(f.packet, c.packet);
    EXPECT_EQ(f.frame_repeat, c.frame_repeat);
    EXPECT_EQ(f.last_error, c.last_error);
    EXPECT_EQ(f.bar, c.bar);
    // Every code with a box in the table also closes the dialog.
    EXPECT_TRUE(dialog.closed());
  }
}

TEST(ProgressModelTest, TheVersionRefusalShowsWaitingThenSendingIncompleteBehindItsBoxes) {
  DrawingDialog d;
  ProgressModel& dialog = d.dialog;
  const DrawnAtBox& boxes = d.boxes;
  ASSERT_TRUE(dialog.OnInitDialog());
  // The upload's codes and its own box, all queued before the window wakes.
  dialog.PostStatus(kStatusOpeningPort, 1);
  dialog.PostStatus(kStatusWaiting, 0);
  // A box posted by the worker is queued between status codes and shown in that position, not at
  // once.
  dialog.PostBox("Different database version in box.", MB_ICONINFORMATION);
  dialog.PostStatus(kStatusUploadIncomplete, 0);
  dialog.ProcessPending();
  ASSERT_EQ(boxes.texts, (std::vector<std::string>{"Different database version in box.", "Upload incomplete"}));
  // The first box shows with Waiting drawn, the latest status before it: the Opening port text is
  // already replaced and the later Sending incomplete not yet drawn.
  EXPECT_EQ(boxes.behind[0].status, kWaiting);
  EXPECT_EQ(boxes.behind[1].status, "Sending incomplete");
  // Code 22 closes with IDCANCEL after its own Upload incomplete box.
  EXPECT_EQ(dialog.result(), IDCANCEL);
}

// A packet number and total, with the text and bar percentage they must give.
struct BarCase {
  std::uint16_t number, total;
  const char* text;
  int bar;
};

TEST(ProgressModelTest, PacketTextAndBarStayInRangeWhateverTheValue) {
  // The bar is number*100/total capped at 100, and 0 when total is 0: 166 of 167 gives 99, 168 of
  // 167 gives 100.6 capped to 100, 5 of 0 gives 0. 65535 of 1 gives 6553500 before the cap, so the
  // product must not wrap in 16 bits. The text shows the raw numbers even past the total.
  const BarCase cases[] = {
      {1, 167, "1 / 167", 0},        {166, 167, "166 / 167", 99},   {167, 167, "167 / 167", 100},
      {168, 167, "168 / 167", 100},  {5, 0, "5 / 0", 0},            {0, 0, "0 / 0", 0},
      {65535, 1, "65535 / 1", 100},  {65535, 65535, "65535 / 65535", 100},
  };
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kDownloadTitleOnly);
  dialog.OnInitDialog();
  for (const BarCase& c : cases) {
    dialog.OnTransferStatus(kStatusPacketProgress, PacketProgress(c.number, c.total));
    EXPECT_EQ(dialog.fields().packet, c.text);
    EXPECT_EQ(dialog.fields().bar, c.bar) << c.text;
  }
  // No progress value closes the dialog, not even a full or overfull bar.
  EXPECT_FALSE(dialog.closed());
}

TEST(ProgressModelTest, LaterCodesReplaceEarlierTextsAndLeaveTheRest) {
  MessageRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kDownloadTitleOnly);
  dialog.OnInitDialog();
  dialog.OnTransferStatus(kStatusReceiving, 0);
  dialog.OnTransferStatus(kStatusPacketProgress, PacketProgress(10, 20));
  dialog.OnTransferStatus(kStatusWrongCrc, 1);
  // Code 17 then 15: each error code replaces both frame_repeat and last_error, so only the later
  // "2" and "Packet too short!" remain.
  dialog.OnTransferStatus(kStatusTooShort, 2);
  // Code 0 changes none of the fields.
  dialog.OnTransferStatus(0, 0);
  const ProgressModel::Fields& f = dialog.fields();
  EXPECT_EQ(f.status, "Receiving data");
  EXPECT_EQ(f.packet, "10 / 20");
  EXPECT_EQ(f.bar, 50);
  EXPECT_EQ(f.frame_repeat, "2");
  EXPECT_EQ(f.last_error, "Packet too short!");

  dialog.OnTransferStatus(kStatusDownloadComplete, 0);
  // After a final code the dialog is closed and ignores later codes, so the status keeps
  // "Complete".
  dialog.OnTransferStatus(kStatusReceiving, 0);  // the dialog has closed: ignored
  EXPECT_EQ(dialog.fields().status, "Complete");
  EXPECT_EQ(dialog.result(), IDOK);
}

// Test workers. Each replaces the three transfer procedures for one test.
class WorkerTest : public ::testing::Test {
 protected:
  // Restores the real transfer procedures and thread starts, so one test's worker or refusal
  // cannot leak into later tests.
  void TearDown() override {
    SetTransferProcs(DefaultTransferProcs());
    platform::SetThreadStartRefused(false);
  }
  // The same worker serves all three transfer kinds, so any dialog type that starts a worker
  // starts this one.
  static void UseWorker(TransferProc proc) { SetTransferProcs({proc, proc, proc}); }
};

// A dialog type, its title, and whether it starts a worker.
struct TypeCase {
  std::uint8_t type;
  const char* title;
  bool worker;
};

TEST_F(WorkerTest, EachTypeHasItsTitleAndWorker) {
  // Type 4 gets the download title but no worker; types 1 to 3 each start the worker, whose code
  // 21 closes the dialog with IDOK.
  const TypeCase cases[] = {
      {1, "Download database from Set Top Box", true},
      {2, "Upload database to Set Top Box", true},
      {3, "Upgrade software to Set Top Box", true},
      {4, "Download database from Set Top Box", false},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(int{c.type});
    std::atomic<int> runs{0};
    UseWorker([&runs](TransferDialog* d) {
      ++runs;
      d->PostStatus(kStatusUploadComplete, 0);
      return 0u;
    });
    MessageRecorder boxes;
    ProgressModel dialog;
    dialog.SetType(c.type);
    std::string title, status;
    // DoModal calls the callback on each event; the first call sees the state right after init,
    // where title and status are taken.
    const int result = dialog.DoModal([&](ProgressModel& m) {
      if (title.empty()) {
        title = m.fields().title;
        status = m.fields().status;
      }
      if (!c.worker) m.OnCancel();  // nothing else would close it
    });
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(status, "Please wait");
    EXPECT_EQ(runs.load(), c.worker ? 1 : 0);
    EXPECT_EQ(result, c.worker ? IDOK : IDCANCEL);
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

TEST_F(WorkerTest, UnknownTypeShowsABoxAndWaitsForCancel) {
  // Types 0, 5 and 200 lie outside the known ones.
  for (std::uint8_t type : {0, 5, 200}) {
    SCOPED_TRACE(int{type});
    std::atomic<int> runs{0};
    UseWorker([&runs](TransferDialog*) { return static_cast<unsigned>(++runs); });
    MessageRecorder boxes;
    ProgressModel dialog;
    dialog.SetType(type);
    // OnInitDialog returns false after an MB_OK box; the title falls back to "Transmission", the
    // status is blank and no worker starts.
    EXPECT_FALSE(dialog.OnInitDialog());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unknown transmission type!");
    EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK);
    EXPECT_EQ(dialog.fields().title, "Transmission");
    EXPECT_EQ(dialog.fields().status, "");
    EXPECT_FALSE(dialog.closed());
    // Only Cancel closes a dialog of unknown type, with IDCANCEL.
    dialog.OnCancel();
    EXPECT_TRUE(dialog.closed());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(runs.load(), 0);
  }
}

TEST_F(WorkerTest, CodesArriveInOrderAndTheWorkersDataIsReadyAtTheEnd) {
  std::vector<std::uint8_t> received;  // written by the worker, unguarded
  UseWorker([&received](TransferDialog* d) {
    d->PostStatus(kStatusOpeningPort, 1);
    d->PostStatus(kStatusWaiting, 0);
    d->PostStatus(kStatusConnected, 0);
    d->PostStatus(kStatusPacketProgress, PacketProgress(1, 3));
    d->PostStatus(kStatusReceiving, 0);
    for (std::uint16_t n = 2; n <= 3; ++n) {
      d->PostStatus(kStatusPacketProgress, PacketProgress(n, 3));
      std::this_thread::sleep_for(milliseconds(1));
    }
    received.assign(100000, 0xAB);
    d->PostStatus(kStatusDownloadComplete, 0);  // the very last act
    return 0u;
  });
  MessageRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kDownload);
  std::vector<std::string> seen;
  const int result = dialog.DoModal([&seen](ProgressModel& m) {
    seen.push_back(m.fields().status + " | " + m.fields().packet);
  });
  EXPECT_EQ(result, IDOK);
  // One entry per event before the final code: the state after init, then after each of the seven
  // codes in posting order. Code 19's own state is read afterwards through fields(), not in the
  // callback.
  const std::vector<std::string> expected = {
      "Please wait | ",
      "Opening port COM1 | ",
      "Waiting for answer from Set Top Box | ",
      "Connection estabilished | ",
      "Connection estabilished | 1 / 3",
      "Receiving data | 1 / 3",
      "Receiving data | 2 / 3",
      "Receiving data | 3 / 3",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(dialog.fields().status, "Complete");
  // The bar stands at 100 at the end, after packet 3 of 3.
  EXPECT_EQ(dialog.fields().bar, 100);
  ASSERT_EQ(received.size(), 100000u);  // read after DoModal: the worker has been joined
  EXPECT_EQ(received.back(), 0xAB);
}

// Records on which thread boxes are shown.
class ThreadRecorder : public platform::MessagePresenter {
 public:
  ThreadRecorder() : previous_(platform::SetMessagePresenter(this)) {}
  ~ThreadRecorder() override { platform::SetMessagePresenter(previous_); }
  // Show may run on any thread, so the vector is guarded by mutex; each box is stored with the id
  // of the thread that showed it.
  int Show(const std::string& text, unsigned, unsigned) override {
    std::lock_guard<std::mutex> lock(mutex);
    shown.emplace_back(text, std::this_thread::get_id());
    return platform::IDOK;
  }
  std::mutex mutex;
  std::vector<std::pair<std::string, std::thread::id>> shown;

 private:
  platform::MessagePresenter* previous_;
};

TEST_F(WorkerTest, BoxesOfAWorkersCodesAppearOnTheDialogsThread) {
  std::thread::id worker_id;
  UseWorker([&worker_id](TransferDialog* d) {
    worker_id = std::this_thread::get_id();
    d->PostStatus(kStatusOpeningPort, 4);
    d->PostStatus(kStatusPortFailed, 4);
    return 0u;
  });
  ThreadRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kUpload);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].first, "Can not open port COM4");
  // The box for code 3 is shown on the thread running DoModal, while the worker ran on another
  // thread.
  EXPECT_EQ(boxes.shown[0].second, std::this_thread::get_id());
  EXPECT_NE(worker_id, std::this_thread::get_id());
}

TEST_F(WorkerTest, AWorkersOwnBoxIsShownOnTheDialogsThreadInItsTurn) {
  UseWorker([](TransferDialog* d) {
    d->PostStatus(kStatusWaiting, 0);
    d->PostBox("Different database version in box.", MB_ICONINFORMATION);
    d->PostStatus(kStatusUploadIncomplete, 0);
    return 0u;
  });
  ThreadRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kUpload);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].first, "Different database version in box.");
  EXPECT_EQ(boxes.shown[1].first, "Upload incomplete");
  // Both the worker's own box and the code 22 box appear on the dialog's thread, in posting order.
  for (const auto& shown : boxes.shown) EXPECT_EQ(shown.second, std::this_thread::get_id());
  EXPECT_EQ(dialog.fields().status, "Sending incomplete");
}

// A worker that waits for the abort request, as the transfers do at their
// checkpoints, and answers it with code 23.
unsigned WaitForAbort(TransferDialog* d, std::atomic<bool>* saw_abort) {
  d->PostStatus(kStatusOpeningPort, 1);
  d->PostStatus(kStatusWaiting, 0);
  // Polls every millisecond for at most 10000 tries; saw_abort is true only if the flag reads
  // exactly 1. Code 23 goes out either way, so the dialog closes even if Cancel never comes.
  for (int i = 0; i < 10000 && g_abortTransmission.load() == 0; ++i)
    std::this_thread::sleep_for(milliseconds(1));
  *saw_abort = g_abortTransmission.load() == 1;
  d->PostStatus(kStatusAborted, 0);
  return 0;
}

TEST_F(WorkerTest, CancelRaisesTheFlagAndTheWorkersCode23Closes) {
  std::atomic<bool> saw_abort{false};
  UseWorker([&saw_abort](TransferDialog* d) { return WaitForAbort(d, &saw_abort); });
  g_abortTransmission = 1;  // left over from an earlier transfer: the starter clears it
  MessageRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kDownload);
  int cancels = 0;
  bool open_after_cancel = false;
  const int result = dialog.DoModal([&](ProgressModel& m) {
    // At the first event, before any worker code, the leftover 1 must already be cleared.
    if (m.fields().status == "Please wait") {
      EXPECT_EQ(g_abortTransmission.load(), 0);
    }
    if (cancels == 0 && m.fields().status == "Waiting for answer from Set Top Box") {
      // Two Cancels in a row: the dialog stays open and the flag ends at 1, not 2, since the
      // worker must see exactly 1.
      m.OnCancel();
      m.OnCancel();
      cancels = 2;
      open_after_cancel = !m.closed();
    }
  });
  EXPECT_EQ(cancels, 2);
  EXPECT_TRUE(open_after_cancel) << "Cancel only asks the worker to stop";
  EXPECT_TRUE(saw_abort);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(boxes.boxes.empty()) << "code 23 closes silently";
}

TEST_F(WorkerTest, AfterCode25CancelClosesAtOnce) {
  UseWorker([](TransferDialog* d) {
    d->PostStatus(kStatusGettingInfo, 0);
    d->PostStatus(kStatusClosing, 0);
    return 0u;
  });
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kUpload);
  bool cancelled = false;
  const int result = dialog.DoModal([&](ProgressModel& m) {
    // Once code 25 has arrived, Cancel closes the dialog itself and leaves g_abortTransmission at
    // 0.
    if (!cancelled && m.fields().status == "Closing transmisson...") {
      m.OnCancel();
      cancelled = true;
      EXPECT_TRUE(m.closed());
    }
  });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(g_abortTransmission.load(), 0) << "nothing is running to abort";
}

TEST_F(WorkerTest, AWorkerThatEndsWithoutAFinalCodeLeavesCancelToClose) {
  UseWorker([](TransferDialog* d) {
    d->PostStatus(kStatusOpeningPort, 2);
    return 0u;
  });
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kUpgrade);
  int events = 0;
  bool stayed_open = false;
  const int result = dialog.DoModal([&](ProgressModel& m) {
    ++events;
    // worker_running turns false at the worker's end event; the dialog is still open then because
    // code 2 is not final, and Cancel closes it without raising the abort flag.
    if (!m.worker_running()) {
      stayed_open = !m.closed();
      m.OnCancel();
    }
  });
  EXPECT_TRUE(stayed_open);
  EXPECT_EQ(events, 3);  // the start, code 2, the worker's end
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(g_abortTransmission.load(), 0);
}

TEST_F(WorkerTest, AWorkerThatCannotStartGivesCode1) {
  std::atomic<int> runs{0};
  UseWorker([&runs](TransferDialog*) { return static_cast<unsigned>(++runs); });
  // Thread creation is refused, so the starter reports code 1: an error box and IDCANCEL, and the
  // worker never runs.
  platform::SetThreadStartRefused(true);
  MessageRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kDownload);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Can not run communication thread");
  EXPECT_EQ(boxes.boxes[0].type, MB_ICONERROR);
  EXPECT_EQ(runs.load(), 0);
}

TEST_F(WorkerTest, PostingWakesTheDialogFromTheWorkersThread) {
  UseWorker([](TransferDialog* d) {
    d->PostStatus(kStatusOpeningPort, 1);
    d->PostStatus(kStatusConnected, 0);
    d->PostStatus(kStatusUploadComplete, 0);
    return 0u;
  });
  std::mutex mutex;
  std::vector<std::thread::id> wakers;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kUpgrade);
  // The wake-up callback runs on the posting thread, so its list is guarded by mutex.
  dialog.SetWakeUp([&] {
    std::lock_guard<std::mutex> lock(mutex);
    wakers.push_back(std::this_thread::get_id());
  });
  dialog.OnInitDialog();
  // Up to 1000 waits of 10 ms, so a worker that never finishes fails the test after about ten
  // seconds instead of hanging it.
  for (int i = 0; i < 1000 && !dialog.closed(); ++i) dialog.WaitAndProcess(milliseconds(10));
  EXPECT_TRUE(dialog.closed());
  EXPECT_EQ(dialog.result(), IDOK);
  EXPECT_EQ(dialog.fields().status, "Complete");
  std::lock_guard<std::mutex> lock(mutex);
  // At least one wake-up per posted code, each from the worker's thread.
  ASSERT_GE(wakers.size(), 3u);
  for (const std::thread::id& id : wakers) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(WorkerTest, EveryTransferReportsAPortThatCannotBeOpened) {
  // No UseWorker here: the real transfer procedures restored by TearDown run against port 7;
  // config and path are saved to be put back afterwards.
  const editor_config saved = g_config;
  g_config.port = 7;
  // The upgrade reads its image before it opens the port.
  testing_support::TempDir dir;
  const std::string saved_path = g_softwarePath;
  g_softwarePath = dir.file("image.bin");
  testing_support::write_file(g_softwarePath, std::vector<std::uint8_t>(100, 0x5A));
  for (std::uint8_t type : {1, 2, 3}) {
    SCOPED_TRACE(int{type});
    MessageRecorder boxes;
    ProgressModel dialog;
    dialog.SetType(type);
    std::vector<std::string> statuses;
    EXPECT_EQ(dialog.DoModal([&](ProgressModel& m) { statuses.push_back(m.fields().status); }), IDCANCEL);
    // Code 3 has no status text of its own, so the last status stays "Opening port COM7" from code
    // 2 while its box names the port.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Please wait", "Opening port COM7"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Can not open port COM7");
  }
  g_config = saved;
  g_softwarePath = saved_path;
}

}  // namespace
