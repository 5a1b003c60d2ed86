// The document's transfer commands against the simulated receiver on a
// pseudo-terminal (COM1), with recorded boxes and file dialogs and the
// progress dialog run without its window: download, upload, software
// upgrade, port settings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "database/edit_state.h"
#include "database/editor_config.h"
#include "database/stb_database.h"
#include "database/transfer_hook.h"
#include "link/progress_model.h"
#include "link/transfer_threads.h"
#include "platform/app_profile.h"
#include "platform/timing.h"
#include "tests/ui/receiver_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "tools/receiver_dialogues.h"
#include "tools/receiver_sim.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/ui_state.h"

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

using ui_test::kReceivedVersion;
using ui_test::ReceiverDatabase;

// Two providers, each with one program; a load purges only providers that
// no program uses, so both stay until program 1 goes.
fixture::BlockBuilder TwoProviders() {
  fixture::BlockBuilder b(0x20011005);
  b.add_sat({7, 70, "Solo Sat"});
  b.add_transponder({7, 0, 0, 1, 0, 0, 0, 12000, 27500});
  b.add_provider("Solo");
  b.add_provider("Other");
  b.add_tv({1, 0, 0, 0, 0, 0, 0, "Solo TV"});
  b.add_tv({2, 1, 0, 0, 0, 0, 0, "Other TV"});
  return b;
}

std::uint32_t Param(int id) {
  std::uint32_t value = 0;
  g_database.GetParam(id, value);
  return value;
}

class TransferCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = ui_test::WriteDatabase(f_.dir.file("one.qcf"), ui_test::SmallDatabase());
    received_file_ = ReceiverDatabase().file();
    ASSERT_TRUE(f_.Start());
    saved_path_ = g_softwarePath;
    // The progress dialog without its window, with the real workers.
    db::SetTransferDialogRunner([this](std::uint8_t type) {
      ProgressModel dialog;
      dialog.SetType(type);
      if (type == db::kTransferUpgrade) dialog.SetFileName(g_softwarePath);
      const int result = dialog.DoModal([this](ProgressModel& m) {
        if (hook_) hook_(m);
      });
      dialogs_.push_back(type);
      fields_ = dialog.fields();
      return result;
    });
  }
  void TearDown() override {
    Finish();
    db::SetTransferDialogRunner({});
    g_softwarePath = saved_path_;
  }

  ZelmorixDoc* doc() { return f_.doc(); }
  std::string Title() { return f_.frame()->GetTitle().utf8_string(); }

  void ServeDownload(const std::vector<std::uint8_t>& file) { com1_.ServeDownload(file); }
  const sim::Transcript& Finish() { return com1_.Finish(); }
  // Presses Cancel once the dialog shows the status text.
  void CancelAtStatus(const std::string& status) {
    hook_ = [status](ProgressModel& m) {
      if (m.fields().status == status) m.OnCancel();
    };
  }
  void OpenOne() {
    f_.dialogs.Choose(one_);
    ASSERT_TRUE(doc()->FileOpen());
  }
  void DownloadReceived() {
    ServeDownload(received_file_);
    ASSERT_TRUE(doc()->Download());
    Finish();
  }
  // A scratch image of n bytes.
  std::string WriteImage(std::size_t n) {
    std::vector<std::uint8_t> image(n);
    for (std::size_t i = 0; i < n; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::string path = f_.dir.file("main.bin");
    fixture::write_file(path, image);
    image_ = image;
    return path;
  }

  ui_test::ReceiverOnCom1 com1_;
  ui_test::SessionFixture f_;
  std::function<void(ProgressModel&)> hook_;
  std::vector<int> dialogs_;  // the types of the transfer dialogs run
  ProgressModel::Fields fields_;
  std::string one_;
  std::vector<std::uint8_t> received_file_;
  std::vector<std::uint8_t> image_;
  std::string saved_path_;
  platform::ScopedTimingScale scale_{0.25};
};

TEST_F(TransferCommands, ADownloadReplacesTheDatabaseAndNamesItUntitled) {
  OpenOne();
  // A record whose references named rows of the database in memory.
  db::program_info copied{};
  copied.provider_index = 1;
  copied.ts_index = 1;
  g_clipboard.push_back(copied);
  ServeDownload(received_file_);
  EXPECT_TRUE(doc()->Download());
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(dialogs_, std::vector<int>{db::kTransferDownload});
  EXPECT_EQ(fields_.title, "Download database from Set Top Box");
  EXPECT_EQ(fields_.status, "Complete");
  EXPECT_TRUE(f_.messages.boxes.empty());

  EXPECT_EQ(g_database.GetVersion(), static_cast<int>(kReceivedVersion));
  EXPECT_EQ(Param(db::PAR_TV_COUNT), 2u);
  EXPECT_EQ(Param(db::PAR_PROGRAM_COUNT), 3u);
  EXPECT_EQ(g_downloaded, 1);
  EXPECT_EQ(g_fileLoaded, 1) << "left as it was";
  EXPECT_TRUE(doc()->IsModified());
  EXPECT_EQ(doc()->file_name(), "Untitled.qcf");
  EXPECT_EQ(doc()->title(), "Untitled");
  EXPECT_EQ(doc()->ext(), "qcf");
  EXPECT_EQ(doc()->path(), "");
  EXPECT_EQ(Title(), "Untitled.qcf - Orvel Edit");
  // The clipboard keeps its programs, its references rebased on the received
  // database (a record of no copied rows names no provider or transponder).
  ASSERT_EQ(g_clipboard.size(), 1u);
  EXPECT_EQ(g_clipboard[0].provider_index, 0xFFFF);
  EXPECT_EQ(g_clipboard[0].ts_index, 0xFFFF);
  g_clipboard.clear();

  // Save asks for a name, and the received database goes into that file.
  const std::string target = f_.dir.file("received.qcf");
  f_.dialogs.Choose(target);
  EXPECT_TRUE(doc()->FileSave());
  ASSERT_EQ(f_.dialogs.requests.size(), 2u);
  EXPECT_TRUE(f_.dialogs.requests[1].save);
  CStbDatabase written;
  ASSERT_EQ(written.Load(target), 0);
  std::uint32_t tv = 0;
  written.GetParam(db::PAR_TV_COUNT, tv);
  EXPECT_EQ(tv, 2u);
}

TEST_F(TransferCommands, TheUnsavedQuestionBeforeADownload) {
  struct Case {
    const char* what;
    int answer;
    bool downloads;
    bool saved;  // one.qcf was written before the download
    bool unsavable = false;
  };
  const Case cases[] = {
      {"cancel: nothing happens, no dialog opens", IDCANCEL, false, false},
      {"no: the download goes on", IDNO, true, false},
      {"yes: saved first, then the download", IDYES, true, true},
      // The edits would be lost: a database whose save failed is never replaced.
      {"yes with a failed save: no download", IDYES, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenOne();
    // A database whose file cannot be written again: its folder is gone.
    const std::string gone = f_.dir.file("gone");
    if (c.unsavable) {
      ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
      const std::string lost = ui_test::WriteDatabase(gone + "/one.qcf", ui_test::SmallDatabase());
      f_.dialogs.Choose(lost);
      ASSERT_TRUE(doc()->FileOpen());
      ::unlink(lost.c_str());
      ::rmdir(gone.c_str());
    }
    // An edit that only the save would keep: one program fewer in memory.
    db::table_record none{};
    ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 4, none), 0);
    doc()->SetChanged(nullptr);
    f_.messages.boxes.clear();
    dialogs_.clear();
    f_.messages.Answer(c.answer);
    if (c.downloads) ServeDownload(received_file_);
    EXPECT_EQ(doc()->Download(), c.downloads);
    Finish();
    ASSERT_FALSE(f_.messages.boxes.empty());
    EXPECT_EQ(f_.messages.boxes[0].text, "one.qcf not saved!\nSave it now?");
    EXPECT_EQ(f_.messages.boxes[0].type, platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(dialogs_.size(), c.downloads ? 1u : 0u);
    EXPECT_EQ(doc()->file_name(), c.downloads ? "Untitled.qcf" : "one.qcf");
    EXPECT_EQ(g_downloaded, c.downloads ? 1 : 0);
    EXPECT_TRUE(doc()->IsModified());
    CStbDatabase on_disk;
    ASSERT_EQ(on_disk.Load(one_), 0);
    std::uint32_t programs = 0;
    on_disk.GetParam(db::PAR_PROGRAM_COUNT, programs);
    EXPECT_EQ(programs, c.saved ? 4u : 5u);
    if (c.unsavable) {
      // The cause, and that nothing was written.
      EXPECT_EQ(f_.messages.boxes.back().text,
                "Error: Save failed!\nThe folder " + f_.dir.file("gone") +
                    " no longer exists (was a disk removed?).\n"
                    "No file was written. Reconnect the disk or use Save As to save elsewhere.");
    }
    ui_test::WriteDatabase(one_, ui_test::SmallDatabase());
    g_downloaded = 0;
    doc()->Modify(false);
  }
}

TEST_F(TransferCommands, ACancelledOrFailedDownloadLeavesEverythingAsItWas) {
  struct Case {
    const char* what;
    bool downloaded_before;  // a downloaded database with unsaved edits, else an opened file
    bool cancel;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"cancelled after a download", true, true, {}},
      {"failed after a download", true, false,
       {"Received data newer than this application service.\nPlease find new version of this application.\n"
        "(Database ver: 2001100B)"}},
      {"cancelled after an open", false, true, {}},
      {"failed after an open", false, false,
       {"Received data newer than this application service.\nPlease find new version of this application.\n"
        "(Database ver: 2001100B)"}},
  };
  std::vector<std::uint8_t> newer = received_file_;
  newer[15] = 0x0B;  // version 0x2001100B
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hook_ = nullptr;
    g_downloaded = 0;
    g_fileLoaded = 0;
    doc()->Modify(false);
    if (c.downloaded_before) {
      DownloadReceived();
    } else {
      OpenOne();
    }
    const bool modified = doc()->IsModified();
    const std::string name = doc()->file_name(), path = doc()->path(), title = Title();
    const std::uint8_t downloaded = g_downloaded, loaded = g_fileLoaded;
    const int version = g_database.GetVersion();
    const std::uint32_t programs = Param(db::PAR_PROGRAM_COUNT);
    g_clipboard.push_back(db::program_info{});
    f_.messages.boxes.clear();
    // A modified database is asked about first: No goes on.
    if (modified) f_.messages.Answer(IDNO);

    if (c.cancel) {
      // Cancel is pressed at the first status; the receiver answers the
      // first 'C' only after it, so the download surely ends cancelled
      // however slowly the dialog runs.
      com1_.Serve([file = received_file_](sim::SimulatedReceiver& r, sim::Transcript& t,
                                          const std::atomic<bool>& stop) {
        sim::DownloadSide side;
        side.database = file;
        bool held = false;
        side.on_token = [&held](const std::string& token) {
          if (token != "C" || std::exchange(held, true)) return;
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          while (g_abortTransmission.load() != 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        sim::ServeDownload(r, side, t, stop);
      });
      CancelAtStatus("Waiting for answer from Set Top Box");
    } else {
      ServeDownload(newer);
    }
    EXPECT_FALSE(doc()->Download());
    Finish();
    std::vector<std::string> boxes = f_.messages.texts();
    if (modified) boxes.erase(boxes.begin());
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(g_downloaded, downloaded);
    EXPECT_EQ(g_fileLoaded, loaded);
    EXPECT_EQ(doc()->IsModified(), modified);
    EXPECT_EQ(doc()->file_name(), name);
    EXPECT_EQ(doc()->path(), path);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(g_database.GetVersion(), version);
    EXPECT_EQ(Param(db::PAR_PROGRAM_COUNT), programs);
    EXPECT_EQ(g_clipboard.size(), 1u) << "nothing replaced the database";
    g_clipboard.clear();
    // A downloaded database with unsaved edits can still be saved, and the
    // close question is still asked.
    f_.frame()->UpdateCommandUI();
    EXPECT_TRUE(f_.frame()->GetToolBar()->GetToolEnabled(ID_FILE_SAVE));
    EXPECT_TRUE(f_.frame()->GetToolBar()->GetToolEnabled(ID_UPLOAD));
    if (c.downloaded_before) {
      f_.messages.boxes.clear();
      f_.messages.Answer(IDCANCEL);
      EXPECT_FALSE(doc()->SaveModified());
      EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"Save changes to: Untitled.qcf"});
    }
  }
}

TEST_F(TransferCommands, UploadAsksFirstAndPurgesOnlyWhenTheUserAgrees) {
  // Nothing in memory: a box, no question, no transfer.
  doc()->Upload();
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"No document opened or downloaded"});
  EXPECT_TRUE(dialogs_.empty());

  const std::string path = ui_test::WriteDatabase(f_.dir.file("solo.qcf"), TwoProviders());
  f_.dialogs.Choose(path);
  ASSERT_TRUE(doc()->FileOpen());
  // "Other" loses its only program.
  db::table_record none{};
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 1, none), 0);
  doc()->SetChanged(nullptr);
  ASSERT_EQ(Param(db::PAR_PROVIDER_COUNT), 2u);
  f_.messages.boxes.clear();
  f_.messages.Answer(IDNO);
  doc()->Upload();
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text,
            "Warning: This operation will overwrite database in Your receiver\nDo You wish to continue?");
  EXPECT_EQ(f_.messages.boxes[0].type, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_EQ(Param(db::PAR_PROVIDER_COUNT), 2u) << "answered No: the providers stay";

  // Yes: the unused provider goes, then the receiver gets exactly the
  // database in memory.
  com1_.ServeUpload(0x20011005);
  f_.messages.boxes.clear();
  f_.messages.Answer(IDYES);
  doc()->Upload();
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(dialogs_, std::vector<int>{db::kTransferUpload});
  EXPECT_EQ(fields_.title, "Upload database to Set Top Box");
  EXPECT_EQ(fields_.status, "Complete");
  EXPECT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(Param(db::PAR_PROVIDER_COUNT), 1u);
  EXPECT_EQ(ui_test::UploadedDifference(t.data), "");
  EXPECT_TRUE(doc()->IsModified()) << "the modified mark is left as it was";
  EXPECT_EQ(doc()->file_name(), "solo.qcf");
}

TEST_F(TransferCommands, LoadSoftwareStartsFromTheRememberedImage) {
  // A remembered path of 350 characters: the dialog starts with its first 299.
  const std::string remembered = "/" + std::string(349, 'p');
  platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, remembered);
  g_softwarePath = "/earlier/image.bin";
  f_.dialogs.Cancel();
  doc()->LoadSoftware();
  ASSERT_EQ(f_.dialogs.requests.size(), 1u);
  const platform::FileDialogRequest& r = f_.dialogs.requests[0];
  EXPECT_EQ(r.initial_name, remembered.substr(0, 299));
  EXPECT_FALSE(r.save);
  EXPECT_TRUE(r.must_exist);
  EXPECT_EQ(r.default_ext, "");
  EXPECT_EQ(r.filter, "Korvane Binary Files (*.bin)|*.bin|All Files (*.*)|*.*");
  // Cancelled: the profile entry and the image path are as they were.
  EXPECT_EQ(platform::GetProfileString(platform::kSoftwareSection, platform::kSoftwareKey), remembered);
  EXPECT_EQ(g_softwarePath, "/earlier/image.bin");
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_TRUE(f_.messages.boxes.empty());

  // Chosen: remembered at once, then sent to the loader.
  const std::string image = WriteImage(3000);
  com1_.ServeUpgrade();
  f_.dialogs.Choose(image);
  doc()->LoadSoftware();
  const sim::Transcript& t = Finish();
  EXPECT_EQ(t.violations, std::vector<std::string>{});
  EXPECT_EQ(f_.dialogs.requests.back().initial_name, remembered.substr(0, 299));
  EXPECT_EQ(platform::GetProfileString(platform::kSoftwareSection, platform::kSoftwareKey), image);
  EXPECT_EQ(g_softwarePath, image);
  EXPECT_EQ(dialogs_, std::vector<int>{db::kTransferUpgrade});
  EXPECT_EQ(fields_.title, "Upgrade software to Set Top Box");
  EXPECT_EQ(fields_.status, "Complete");
  EXPECT_EQ(t.data.size(), 3072u);
  EXPECT_EQ(ui_test::UpgradedDifference(t.data, image_), "");
  // The next upgrade starts from the image just sent.
  f_.dialogs.Cancel();
  doc()->LoadSoftware();
  EXPECT_EQ(f_.dialogs.requests.back().initial_name, image);
  EXPECT_FALSE(doc()->IsModified());
}

// The port dialog as the Settings menu's command shows it; script plays the
// user on the shown dialog and returns the button.
class PortCommand : public TransferCommands {
 protected:
  void Show(std::function<int(wxDialog*)> script) {
    shown_ = 0;
    ui_test::ScriptModalDialogs([this, script](wxDialog* d) {
      ++shown_;
      EXPECT_EQ(d->GetTitle().utf8_string(), "Port settings");
      return script(d);
    });
    wxCommandEvent event(wxEVT_MENU, ID_PORT);
    f_.frame()->ProcessWindowEvent(event);
    ui_test::ScriptModalDialogs(nullptr);
    EXPECT_EQ(shown_, 1);
  }
  static void Check(wxDialog* d, const char* name) {
    auto* radio = dynamic_cast<wxRadioButton*>(d->FindWindow(name));
    ASSERT_NE(radio, nullptr) << name;
    radio->SetValue(true);
  }
  static void SelectBaud(wxDialog* d, int item) {
    auto* baud = dynamic_cast<wxChoice*>(d->FindWindow("baud"));
    ASSERT_NE(baud, nullptr);
    baud->SetSelection(item);
  }
  static void PressSetDefault(wxDialog* d) {
    wxWindow* button = d->FindWindow("set_default");
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }
  int shown_ = 0;
};

TEST_F(PortCommand, OkStoresTheChoiceAndCancelLeavesTheConfiguration) {
  struct Case {
    const char* what;
    int port;
    std::uint32_t baud;
    std::function<int(wxDialog*)> user;
    int stored_port;
    std::uint32_t stored_baud;
  };
  const Case cases[] = {
      {"COM3 at 57600, OK", 1, 115200,
       [](wxDialog* d) {
         Check(d, "COM3");
         SelectBaud(d, 1);
         return static_cast<int>(wxID_OK);
       },
       3, 57600},
      {"COM4, Cancel", 2, 57600,
       [](wxDialog* d) {
         Check(d, "COM4");
         return static_cast<int>(wxID_CANCEL);
       },
       2, 57600},
      {"Set Default, Cancel", 3, 57600,
       [](wxDialog* d) {
         PressSetDefault(d);
         return static_cast<int>(wxID_CANCEL);
       },
       3, 57600},
      {"Set Default, OK", 3, 57600,
       [](wxDialog* d) {
         PressSetDefault(d);
         return static_cast<int>(wxID_OK);
       },
       1, 115200},
      // A port outside 1 to 4 shows COM1; only OK makes it 1.
      {"port 0, Cancel", 0, 9600, [](wxDialog*) { return static_cast<int>(wxID_CANCEL); }, 0, 9600},
      {"port 5 at 9600, OK", 5, 9600, [](wxDialog*) { return static_cast<int>(wxID_OK); }, 1, 115200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_config.port = static_cast<std::uint8_t>(c.port);
    g_config.baud = c.baud;
    Show(c.user);
    EXPECT_EQ(g_config.port, c.stored_port);
    EXPECT_EQ(g_config.baud, c.stored_baud);
  }
}

TEST_F(PortCommand, TheDialogShowsTheConfigurationAndTheNextTransferUsesTheChoice) {
  g_config.port = 4;
  g_config.baud = 57600;
  Show([](wxDialog* d) {
    auto* com4 = dynamic_cast<wxRadioButton*>(d->FindWindow("COM4"));
    auto* baud = dynamic_cast<wxChoice*>(d->FindWindow("baud"));
    EXPECT_TRUE(com4 != nullptr && com4->GetValue());
    EXPECT_TRUE(baud != nullptr && baud->GetStringSelection() == "57600");
    // COM1 is the simulated receiver.
    Check(d, "COM1");
    return static_cast<int>(wxID_OK);
  });
  ASSERT_EQ(g_config.port, 1);
  ServeDownload(received_file_);
  EXPECT_TRUE(doc()->Download());
  Finish();
  EXPECT_EQ(g_database.GetVersion(), static_cast<int>(kReceivedVersion));
}

}  // namespace
