// The three transfers started from the main window as a user starts them,
// with COM1 on the simulated receiver: clicks and keys through the X server,
// the real progress dialog, message boxes and file dialogs, and checks of
// what the window shows and what the receiver heard.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/stb_database.h"
#include "database/transfer_hook.h"
#include "link/transfer_threads.h"
#include "platform/app_profile.h"
#include "platform/timing.h"
#include "tests/test_support.h"
#include "tests/ui/receiver_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/Progress.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/ui_state.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Texts = std::vector<std::string>;

// What the progress dialog showed while the user watched it.
struct Watched {
  bool seen = false;
  std::string title;
  Texts statuses;  // every status text, once each, in order
  Texts packets;   // every packet text, once each, in order
};

CProgress* OpenProgressDialog() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CProgress*>(top); dialog != nullptr && dialog->IsShown()) return dialog;
  return nullptr;
}

std::string TextOf(wxWindow* dialog, const char* name) {
  auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(name));
  return edit != nullptr ? edit->GetValue().utf8_string() : std::string();
}

void AddNew(Texts& texts, const std::string& text) {
  if (!text.empty() && (texts.empty() || texts.back() != text)) texts.push_back(text);
}

// The packet number of a "n / total" text.
int PacketNumber(const std::string& packet) { return packet.empty() ? 0 : std::stoi(packet); }

class TransferInput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase());
    received_ = ui_test::ReceiverDatabase().file();
    saved_software_path_ = g_softwarePath;
    // The program's own transfer dialog, keeping what it showed last.
    db::SetTransferDialogRunner([this](std::uint8_t type) { return RunProgressDialog(type, &last_); });
    ASSERT_TRUE(f_.Start(path_));
    frame_ = f_.frame();
    tree_ = frame_->left_view()->tree();
    list_ = frame_->GetRightPane()->list();
    f_.UseRealDialogs();
  }
  void TearDown() override {
    com1_.Finish();
    db::SetTransferDialogRunner({});
    g_softwarePath = saved_software_path_;
  }

  // Watches the progress dialog from its opening to its closing; with
  // cancel_at, clicks its Cancel button once the packet number reaches it.
  Watched Watch(User& u, int cancel_at = 0) {
    Watched w;
    bool cancelled = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      struct Seen {
        bool open = false;
        std::string title, status, packet;
        wxPoint cancel;
      };
      const Seen s = u.OnUi([] {
        Seen seen;
        CProgress* dialog = OpenProgressDialog();
        if (dialog == nullptr) return seen;
        seen.open = true;
        seen.title = dialog->GetTitle().utf8_string();
        seen.status = TextOf(dialog, "status");
        seen.packet = TextOf(dialog, "packet");
        wxWindow* button = dialog->FindWindow("cancel");
        const wxSize size = button->GetClientSize();
        seen.cancel = button->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
        return seen;
      });
      if (!s.open) {
        if (w.seen) break;
      } else {
        w.seen = true;
        w.title = s.title;
        AddNew(w.statuses, s.status);
        AddNew(w.packets, s.packet);
        if (cancel_at > 0 && !cancelled && PacketNumber(s.packet) >= cancel_at) {
          u.Click(s.cancel);
          cancelled = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_TRUE(w.seen) << "the progress dialog never showed";
    EXPECT_TRUE(cancel_at == 0 || cancelled) << "Cancel was never clicked";
    return w;
  }
  // Waits until GTK shows a message box, then answers it with its default
  // button.
  void AnswerMessageBoxWithReturn(User& u) {
    u.WaitFor([] {
      bool shown = false;
      GList* tops = gtk_window_list_toplevels();
      for (GList* t = tops; t != nullptr; t = t->next)
        if (GTK_IS_MESSAGE_DIALOG(t->data) && gtk_widget_get_mapped(GTK_WIDGET(t->data))) shown = true;
      g_list_free(tops);
      return shown;
    }, "the message box");
    u.Settle();
    u.Key("Return");
  }
  Texts Names(User& u) {
    return u.OnUi([this] {
      Texts names;
      for (long r = 0; r < list_->GetItemCount(); ++r) names.push_back(list_->GetItemText(r, COL_NAME).utf8_string());
      return names;
    });
  }
  std::string Title(User& u) {
    return u.OnUi([this] { return frame_->GetTitle().utf8_string(); });
  }
  wxToolBar* Tools(User& u) {
    return u.OnUi([this] { return frame_->GetToolBar(); });
  }

  ui_test::ReceiverOnCom1 com1_;
  ui_test::SessionFixture f_;
  // The download's quiet-line wait at half pace; the worker still gives
  // each answer of the receiver half a second and more.
  platform::ScopedTimingScale scale_{0.5};
  std::string path_;
  std::vector<std::uint8_t> received_;
  std::string saved_software_path_;
  ProgressModel::Fields last_;
  MainFrame* frame_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

TEST_F(TransferInput, DownloadShowsTheReceivedDatabaseUntitled) {
  com1_.ServeDownload(received_);
  Watched w;
  RunAsUser([&](User& u) {
    u.ClickTool(Tools(u), ID_DOWNLOAD);
    w = Watch(u);
    u.WaitFor([this] { return frame_->GetTitle() == "Untitled.qcf - Orvel Edit"; }, "the downloaded title");
    EXPECT_EQ(Names(u), (Texts{"Remote One", "Remote Two", "Remote Radio"}));
    u.ClickTreeItem(tree_, {"Satellites", "Far Sat"});
    EXPECT_EQ(Names(u), (Texts{"Remote One", "Remote Two", "Remote Radio"}));
    u.ClickTreeItem(tree_, {"Providers", "Remote"});
    EXPECT_EQ(Names(u).size(), 3u);
    // Save asks for a name; the file dialog is left with Escape.
    u.ClickTool(Tools(u), ID_FILE_SAVE);
    u.WaitForFileDialog();
    u.Key("Escape");
    u.Settle();
    EXPECT_EQ(Title(u), "Untitled.qcf - Orvel Edit");
  });
  const sim::Transcript& t = com1_.Finish();
  EXPECT_EQ(t.violations, Texts{});
  EXPECT_EQ(w.title, "Download database from Set Top Box");
  ASSERT_FALSE(w.statuses.empty());
  // The quiet-line wait shows the waiting text; the packets come with
  // "Receiving data".
  EXPECT_NE(std::find(w.statuses.begin(), w.statuses.end(), "Waiting for answer from Set Top Box"), w.statuses.end())
      << ::testing::PrintToString(w.statuses);
  EXPECT_NE(std::find(w.statuses.begin(), w.statuses.end(), "Receiving data"), w.statuses.end())
      << ::testing::PrintToString(w.statuses);
  // Packets of the block after its 16 header bytes; the total from the
  // header's length field.
  const std::size_t block = received_.size() - 16;
  const std::size_t packets = (16 + block + 1023) / 1024;
  const std::string total = std::to_string((block >> 10) + 2);
  EXPECT_EQ(last_.status, "Complete");
  EXPECT_EQ(last_.packet, std::to_string(packets + 1) + " / " + total);
  EXPECT_EQ(last_.bar, 100);
  EXPECT_EQ(last_.frame_repeat, "");
  for (std::size_t i = 1; i < w.packets.size(); ++i)
    EXPECT_LT(PacketNumber(w.packets[i - 1]), PacketNumber(w.packets[i])) << ::testing::PrintToString(w.packets);
  EXPECT_EQ(g_downloaded, 1);
  EXPECT_TRUE(f_.doc()->IsModified());
}

TEST_F(TransferInput, UploadSendsExactlyTheDatabaseInMemory) {
  com1_.ServeUpload(0x2001100A);
  Watched w;
  RunAsUser([&](User& u) {
    u.ClickTool(Tools(u), ID_UPLOAD);
    // "Warning: This operation will overwrite database ..." answered Yes.
    AnswerMessageBoxWithReturn(u);
    w = Watch(u);
  });
  const sim::Transcript& t = com1_.Finish();
  EXPECT_EQ(t.violations, Texts{});
  EXPECT_EQ(ui_test::UploadedDifference(t.data), "");
  EXPECT_EQ(w.title, "Upload database to Set Top Box");
  EXPECT_NE(std::find(w.statuses.begin(), w.statuses.end(), "Sending data"), w.statuses.end())
      << ::testing::PrintToString(w.statuses);
  EXPECT_EQ(last_.status, "Complete");
  EXPECT_EQ(t.Tail(1), "EOT");
}

TEST_F(TransferInput, AReceiverOfAnotherVersionRefusesTheUploadWithItsStatusBehindEachBox) {
  com1_.ServeUpload(0x20011005);
  struct Behind {
    std::string box, status;
  };
  std::vector<Behind> seen;
  RunAsUser([&](User& u) {
    u.ClickTool(Tools(u), ID_UPLOAD);
    AnswerMessageBoxWithReturn(u);  // the warning before an upload
    for (const char* box : {"Different database version in box.", "Upload incomplete"}) {
      u.WaitFor([&] { return ui_test::ShownMessageBox() == box; }, box);
      u.Settle();
      seen.push_back(u.OnUi([&] {
        CProgress* dialog = OpenProgressDialog();
        return Behind{ui_test::ShownMessageBox(), dialog != nullptr ? TextOf(dialog, "status") : "(no dialog)"};
      }));
      u.Key("Return");
    }
    u.WaitFor([] { return OpenProgressDialog() == nullptr; }, "the progress dialog closed");
  });
  com1_.Finish();
  ASSERT_EQ(seen.size(), 2u);
  // Each status was read while its box was still up.
  EXPECT_EQ(seen[0].box, "Different database version in box.");
  EXPECT_EQ(seen[0].status, "Waiting for answer from Set Top Box");
  EXPECT_EQ(seen[1].box, "Upload incomplete");
  EXPECT_EQ(seen[1].status, "Sending incomplete");
  EXPECT_EQ(last_.status, "Sending incomplete");
}

TEST_F(TransferInput, ASoftwareImageGoesToTheLoader) {
  std::vector<std::uint8_t> image(5000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 1);
  const std::string image_path = f_.dir.file("main.bin");
  fixture::write_file(image_path, image);
  // The image sent last time: the file dialog offers it again.
  platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, image_path);
  com1_.ServeUpgrade();
  Watched w;
  RunAsUser([&](User& u) {
    u.ClickTool(Tools(u), ID_LOAD_SOFTWARE);
    u.WaitForFileDialog();
    u.Key("Return");
    w = Watch(u);
  });
  const sim::Transcript& t = com1_.Finish();
  EXPECT_EQ(t.violations, Texts{});
  EXPECT_EQ(ui_test::UpgradedDifference(t.data, image), "");
  EXPECT_EQ(w.title, "Upgrade software to Set Top Box");
  EXPECT_EQ(last_.status, "Complete");
  EXPECT_EQ(platform::GetProfileString(platform::kSoftwareSection, platform::kSoftwareKey), image_path);
  EXPECT_FALSE(f_.doc()->IsModified());
}

// What the chosen software image is in a case of the table below.
enum class ImageKind { kNamedPipe, kDeviceNode, kFolder };

struct ImageCase {
  const char* what;
  ImageKind kind;
  const char* file_name;
  std::string reason;  // after the path in the box's second line
};

// With a silent line on COM1, a software image that is no regular file ends
// the upgrade at once with a box naming the file and the reason; the port is
// free for the next download, and the database in memory is edited and saved
// as before. A named pipe that nobody writes would hold a reader that opens
// it: should the upgrade wait on it, a writer frees it after the hang guard
// and the case fails.
TEST_F(TransferInput, AnImageThatIsNoRegularFileEndsTheUpgradeAtOnceAndThePortStaysFree) {
  const ImageCase cases[] = {
      {"a named pipe nobody writes", ImageKind::kNamedPipe, "pipe.bin", "is not a regular file (it is a named pipe)."},
      {"a device node", ImageKind::kDeviceNode, "device.bin", "is not a regular file (it is a device)."},
      {"a folder", ImageKind::kFolder, "folder.bin", "is not a regular file (it is a folder)."},
  };
  std::vector<std::string> skipped;
  RunAsUser([&](User& u) {
    for (const ImageCase& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string path = f_.dir.file(c.file_name);
      if (c.kind == ImageKind::kNamedPipe) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      }
      if (c.kind == ImageKind::kFolder) {
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
      }
      // The null device's number: opened, it would read as an empty file.
      if (c.kind == ImageKind::kDeviceNode && ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        skipped.push_back(std::string(c.what) + ": no device node can be made here");
        continue;
      }
      com1_.receiver().DiscardInput();
      std::optional<testing_support::PipeWriterGuard> guard;
      if (c.kind == ImageKind::kNamedPipe) guard.emplace(path, std::chrono::seconds(10));

      if (c.kind == ImageKind::kFolder) {
        // GTK's open dialog goes into a folder on Return or Open, so a folder
        // comes to the upgrade as a path that was a file when it was chosen.
        std::optional<ui_test::ScriptedFileDialogs> chosen;
        u.OnUi([&] {
          chosen.emplace();
          chosen->Choose(path);
          return 0;
        });
        u.ClickTool(Tools(u), ID_LOAD_SOFTWARE);
        u.WaitFor([] { return !ui_test::ShownMessageBox().empty(); }, "the upgrade's box", 20000);
        u.OnUi([&] {
          EXPECT_EQ(chosen->requests.size(), 1u);
          chosen.reset();
          return 0;
        });
      } else {
        // The image chosen last: the file dialog offers it, Return takes it.
        platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, path);
        u.ClickTool(Tools(u), ID_LOAD_SOFTWARE);
        u.WaitForFileDialog();
        u.Key("Return");
        u.WaitFor([] { return !ui_test::ShownMessageBox().empty(); }, "the upgrade's box", 20000);
      }
      const std::string box = u.OnUi([] { return ui_test::ShownMessageBox(); });
      const std::string status = u.OnUi([] {
        CProgress* dialog = OpenProgressDialog();
        return dialog != nullptr ? TextOf(dialog, "status") : std::string("(no dialog)");
      });
      u.Settle();
      u.Key("Return");
      u.WaitFor([] { return OpenProgressDialog() == nullptr; }, "the progress dialog closed");
      EXPECT_FALSE(guard && guard->Stop()) << "the upgrade waited for a writer of the named pipe";
      EXPECT_EQ(box, "Upload incomplete\nThe software image " + path + " " + c.reason);
      EXPECT_EQ(status, "Sending incomplete");
      EXPECT_EQ(last_.status, "Sending incomplete");

      // The next download opens the port (code 4 comes only after the open),
      // then Cancel ends it while it waits on the silent line.
      u.ClickTool(Tools(u), ID_DOWNLOAD);
      u.WaitFor([] {
        CProgress* dialog = OpenProgressDialog();
        return dialog != nullptr && TextOf(dialog, "status") == "Waiting for answer from Set Top Box";
      }, "the download's port open");
      u.ClickNamed("cancel");
      u.WaitFor([] { return OpenProgressDialog() == nullptr; }, "the download cancelled");
      EXPECT_EQ(u.OnUi([] { return ui_test::ShownMessageBox(); }), "");

      // The database in memory is edited and saved as before.
      const Texts before = Names(u);
      ASSERT_FALSE(before.empty());
      u.ClickListRow(list_, 0);
      u.Key("Delete");
      u.WaitFor([&] { return Names(u).size() + 1 == before.size(); }, "the row deleted");
      u.Key("ctrl+s");
      u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
      const Texts saved = ui_test::SavedProgramNames(path_);
      EXPECT_EQ(saved.size() + 1, before.size());
      EXPECT_EQ(std::find(saved.begin(), saved.end(), before[0]), saved.end()) << before[0];
    }
  });
  com1_.Finish();
  EXPECT_EQ(g_downloaded, 0);
  for (const std::string& s : skipped) std::printf("skipped: %s\n", s.c_str());
}

TEST_F(TransferInput, CancelMidwayLeavesTheDatabaseInMemory) {
  // The user clicks Cancel once the dialog shows packet 5 due; the receiver
  // holds packet 5 back until the click, so that the Cancel surely comes
  // midway however slowly the window runs. At the real pace the worker
  // waits some twelve seconds for it before it gives up.
  platform::LinkTiming().SetScale(1.0);
  com1_.Serve([file = received_](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
    sim::DownloadSide side;
    side.database = file;
    int acks = 0;
    side.on_token = [&acks](const std::string& token) {
      if (token != "ACK" || ++acks != 4) return;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (g_abortTransmission.load() != 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    sim::ServeDownload(r, side, t, stop);
  });
  Watched w;
  RunAsUser([&](User& u) {
    const Texts before = Names(u);
    u.ClickTool(Tools(u), ID_DOWNLOAD);
    w = Watch(u, 5);
    u.Settle();
    EXPECT_EQ(Title(u), "small.qcf - Orvel Edit");
    EXPECT_EQ(Names(u), before);
  });
  const sim::Transcript& t = com1_.Finish();
  EXPECT_EQ(t.violations, Texts{});
  EXPECT_EQ(t.Tail(3), "EOT EOT EOT");
  EXPECT_EQ(w.title, "Download database from Set Top Box");
  EXPECT_EQ(w.statuses.back(), "Receiving data");
  EXPECT_LT(PacketNumber(last_.packet), 20);
  EXPECT_EQ(g_downloaded, 0);
  EXPECT_EQ(g_fileLoaded, 1);
  EXPECT_FALSE(f_.doc()->IsModified());
  EXPECT_EQ(f_.doc()->path(), path_);
  EXPECT_EQ(g_database.GetVersion(), 0x2001100A);
}

TEST_F(TransferInput, TheCloseBoxCancelsADownloadAsTheCancelButtonDoes) {
  com1_.receiver().SetBaud(115200);
  com1_.ServeDownload(received_);
  RunAsUser([&](User& u) {
    const Texts before = Names(u);
    u.ClickTool(Tools(u), ID_DOWNLOAD);
    ASSERT_TRUE(u.WaitFor([] { return OpenProgressDialog() != nullptr; }, "the progress dialog"));
    u.WaitFor([] { return PacketNumber(TextOf(OpenProgressDialog(), "packet")) >= 3; }, "packets arriving", 20000);
    EXPECT_TRUE(u.AsksForCloseBox("cancel"));
    if (User::WindowManagerRunning()) {
      const Texts actions = u.AllowedActions("cancel");
      EXPECT_NE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), actions.end())
          << "the window manager offers a close box; it offers: " << ::testing::PrintToString(actions);
    }
    // Through the window manager when one runs, else as a window manager
    // hands on a click on the close box.
    u.CloseBox("cancel");
    u.WaitFor([] { return OpenProgressDialog() == nullptr; }, "the dialog closed", 20000);
    EXPECT_EQ(Names(u), before);
  });
  const sim::Transcript& t = com1_.Finish();
  EXPECT_EQ(t.violations, Texts{});
  EXPECT_EQ(t.Tail(3), "EOT EOT EOT") << "cancelled as the Cancel button cancels";
  EXPECT_LT(PacketNumber(last_.packet), 20);
  EXPECT_EQ(g_downloaded, 0);
  EXPECT_EQ(g_fileLoaded, 1);
  EXPECT_FALSE(f_.doc()->IsModified());
  EXPECT_EQ(f_.doc()->path(), path_);
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// COM1 named in the profile alone, which the user edits in a text editor
// while the program runs; the program started with another device there.
class HandEditedProfile : public TransferInput {
 protected:
  void SetUp() override {
    profile_ = f_.dir.file("profile.ini");
    WriteProfile("/nonexistent/ttyOld");
    ::unsetenv("KVX7300EDIT_COM1");
    TransferInput::SetUp();
  }
  void WriteProfile(const std::string& com1) {
    std::ofstream(profile_, std::ios::binary | std::ios::trunc)
        << "; the adapter on the desk\n[Ports]\nCOM1=" << com1 << "\nCOM3=/dev/ttyUSB7\n[Mine]\nkept=as written\n";
  }
  std::string ProfileText() const {
    const std::vector<std::uint8_t> bytes = testing_support::read_file(profile_);
    return std::string(bytes.begin(), bytes.end());
  }
  std::string profile_;
};

TEST_F(HandEditedProfile, ThePortSetWhileTheProgramRunsServesTheNextDownloadAndTheEditStays) {
  // A box is recorded and answered at once: the old device would end the
  // download with "Can not open port" at its start.
  platform::SetMessagePresenter(&f_.messages);
  WriteProfile(com1_.receiver().device_path());
  com1_.ServeDownload(received_);
  RunAsUser([&](User& u) {
    u.ClickTool(Tools(u), ID_DOWNLOAD);
    Watch(u);
    u.Settle();
    EXPECT_EQ(Title(u), "Untitled.qcf - Orvel Edit");
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
  EXPECT_EQ(com1_.Finish().violations, Texts{});
  EXPECT_EQ(last_.status, "Complete");
  EXPECT_EQ(g_downloaded, 1);

  // The program's own write, then its exit: the user's lines stay.
  platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, "/images/main.bin");
  f_.session().Exit();
  const std::string text = ProfileText();
  EXPECT_EQ(text.find("; the adapter on the desk\n[Ports]\nCOM1=" + com1_.receiver().device_path() +
                      "\nCOM3=/dev/ttyUSB7\n[Mine]\nkept=as written\n"),
            0u)
      << text;
  EXPECT_NE(text.find("\n[Binary_File_Section]\nItem_1=/images/main.bin\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nfile1=" + path_ + "\n"), std::string::npos) << text;
}

}  // namespace
