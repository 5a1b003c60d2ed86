// The main window driven as a user drives it: every step is a click or a key
// sent through the X server, and every check reads what the window shows or
// what lands on disk.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <fstream>
#include <string>
#include <vector>

#include "database/editor_config.h"
#include "platform/atomic_file.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui/editor_session.h"

namespace {

using ui_test::ReadBytes;
using ui_test::RunAsUser;
using ui_test::User;

// Every window below top that is not enabled, by name.
void CollectDisabled(wxWindow* top, std::vector<std::string>& disabled) {
  if (!top->IsEnabled()) disabled.push_back(top->GetName().utf8_string() + " (" + wxString(top->GetClassInfo()->GetClassName()).utf8_string() + ")");
  if (GtkWidget* widget = top->GetHandle(); widget != nullptr && !gtk_widget_is_sensitive(widget))
    disabled.push_back(top->GetName().utf8_string() + " (insensitive in GTK)");
  for (wxWindow* child : top->GetChildren()) CollectDisabled(child, disabled);
}

// A database file as a save writes it: the block's edited mark set, its
// checksum and the header's byte sum renewed, everything else as it was.
std::vector<std::uint8_t> AsSaved(std::vector<std::uint8_t> file) {
  constexpr std::size_t kHeader = 16, kEditedMark = 0x1053;
  std::vector<std::uint8_t> block(file.begin() + kHeader, file.end());
  block[kEditedMark] = 1;
  fixture::store_checksum(block);
  const std::uint16_t sum = fixture::byte_sum_of(block);
  file[10] = static_cast<std::uint8_t>(sum >> 8);
  file[11] = static_cast<std::uint8_t>(sum);
  std::copy(block.begin(), block.end(), file.begin() + kHeader);
  return file;
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase());
  }
  void Start() {
    ASSERT_TRUE(f_.Start(path_));
    frame_ = f_.frame();
    tree_ = frame_->left_view()->tree();
    list_ = frame_->GetRightPane();
  }
  // The channel names the list shows, read as the list control gives them.
  std::vector<std::string> Names(User& u) {
    return u.OnUi([this] {
      std::vector<std::string> names;
      for (long r = 0; r < list_->list()->GetItemCount(); ++r)
        names.push_back(list_->list()->GetItemText(r, COL_NAME).utf8_string());
      return names;
    });
  }
  // File > Open, the name typed into GTK's file dialog and Return. The
  // dialog starts in the folder of the database in memory, so the name
  // alone is enough.
  void OpenThroughFileDialog(User& u, const std::string& name) {
    u.ChooseMenu(frame_, "File", "Open...");
    u.WaitForFileDialog();
    u.EnterFileName(name);
    u.WaitFor([&] { return frame_->GetTitle() == wxString::FromUTF8(name) + " - Orvel Edit"; }, "the new title");
  }
  std::string Title(User& u) {
    return u.OnUi([this] { return frame_->GetTitle().utf8_string(); });
  }

  ui_test::SessionFixture f_;
  std::string path_;
  MainFrame* frame_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  ZelmorixView* list_ = nullptr;
};

using Rows = std::vector<std::string>;

// The file name GTK's file dialog on the screen offers in its name field.
std::string OfferedName(User& u) {
  return u.OnUi([] {
    std::string name;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t != nullptr; t = t->next) {
      if (!GTK_IS_FILE_CHOOSER_DIALOG(t->data) || !gtk_widget_get_mapped(GTK_WIDGET(t->data))) continue;
      if (gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(t->data))) {
        name = n;
        g_free(n);
      }
    }
    g_list_free(tops);
    return name;
  });
}

TEST_F(Input, EveryWindowOfTheFrameIsEnabledAfterAnIdlePass) {
  Start();
  RunAsUser([&](User& u) {
    u.Settle();
    u.Settle();
    const std::vector<std::string> disabled = u.OnUi([this] {
      std::vector<std::string> found;
      CollectDisabled(frame_, found);
      return found;
    });
    EXPECT_TRUE(disabled.empty()) << "disabled: " << ::testing::PrintToString(disabled);
  });
}

TEST_F(Input, AClickOnATreeItemChangesTheRows) {
  Start();
  RunAsUser([&](User& u) {
    EXPECT_EQ(Names(u).size(), 5u);
    u.ClickTreeItem(tree_, {"Providers", "Sued"});
    EXPECT_EQ(Names(u), (Rows{"Drei", "Radio B"}));
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "10744"});
    EXPECT_EQ(Names(u), (Rows{"Channel One", "Radio A"}));
    u.ClickTreeItem(tree_, {"Favs", "Fav 9"});
    EXPECT_EQ(Names(u), (Rows{"Drei", "Radio A"}));
  });
}

TEST_F(Input, EachFilterButtonSwitchesTheRows) {
  Start();
  RunAsUser([&](User& u) {
    wxToolBar* bar = u.OnUi([this] { return frame_->GetToolBar(); });
    u.ClickTool(bar, ID_TV);
    EXPECT_EQ(Names(u), (Rows{"Channel One", "Zwei", "Drei"}));
    EXPECT_TRUE(u.OnUi([bar] { return bar->GetToolState(ID_TV) && !bar->GetToolState(ID_TV_RADIO); }));
    u.ClickTool(bar, ID_RADIO);
    EXPECT_EQ(Names(u), (Rows{"Radio A", "Radio B"}));
    u.ClickTool(bar, ID_TV_RADIO);
    EXPECT_EQ(Names(u).size(), 5u);
  });
}

TEST_F(Input, TheViewMenuHidesAndShowsTheToolbarAndTheStatusBar) {
  Start();
  RunAsUser([&](User& u) {
    auto shown = [&] {
      return u.OnUi([this] {
        return std::make_pair(frame_->GetToolBar()->IsShown(), frame_->GetStatusBar()->IsShown());
      });
    };
    u.ChooseMenu(frame_, "View", "Toolbar");
    EXPECT_EQ(shown(), std::make_pair(false, true));
    u.ChooseMenu(frame_, "View", "Status Bar");
    EXPECT_EQ(shown(), std::make_pair(false, false));
    // Without the toolbar the tree still chooses the rows.
    u.ClickTreeItem(tree_, {"Providers", "Nord"});
    EXPECT_EQ(Names(u), (Rows{"Channel One", "Radio A"}));
    u.ChooseMenu(frame_, "View", "Toolbar");
    u.ChooseMenu(frame_, "View", "Status Bar");
    EXPECT_EQ(shown(), std::make_pair(true, true));
  });
}

TEST_F(Input, FileOpenThroughTheFileDialogOpensAnotherDatabase) {
  fixture::BlockBuilder other(0x20011008);
  other.add_sat({1, 192, "Solo"});
  other.add_transponder({1, 0, 0, 5, 1, 1, 1, 12000, 27500});
  other.add_provider("Alone");
  other.add_tv({7, 0, 0, 0, 0, 0, 0, "Only One"});
  ui_test::WriteDatabase(f_.dir.file("other.qcf"), other);
  Start();
  f_.UseRealDialogs();
  RunAsUser([&](User& u) {
    OpenThroughFileDialog(u, "other.qcf");
    EXPECT_EQ(Names(u), (Rows{"Only One"}));
    // The count pane follows at the next idle pass.
    u.WaitFor([this] { return frame_->GetStatusBar()->GetStatusText(PANE_COUNT) == "TV:1, Radio:0"; },
              "the new counts in the status bar");
  });
}

TEST_F(Input, TheFileMenuTakesItsNewSizeBeforeItOpensAfterAnOpen) {
  ui_test::WriteDatabase(f_.dir.file("other.qcf"), ui_test::SmallDatabase());
  Start();
  f_.UseRealDialogs();
  RunAsUser([&](User& u) {
    // The File menu has been open once with one recent file.
    u.ChooseMenu(frame_, "File", "1 " + path_);
    OpenThroughFileDialog(u, "other.qcf");
    // Both entries and Exit stand in the menu the first time it opens again.
    u.ChooseMenu(frame_, "File", "2 " + path_);
    u.WaitFor([&] { return frame_->GetTitle() == "small.qcf - Orvel Edit"; }, "the older entry opened");
    u.ChooseMenu(frame_, "File", "Exit");
    u.WaitFor([this] { return f_.frame() == nullptr; }, "the window closed by Exit");
  });
}

TEST_F(Input, TheRecentFileMenuOpensItsEntry) {
  fixture::BlockBuilder other(0x2001100A);
  other.add_sat({1, 192, "Solo"});
  other.add_transponder({1, 0, 0, 5, 1, 1, 1, 12000, 27500});
  other.add_provider("Alone");
  other.add_radio({7, 0, 0, 0, 0, 0, 0, "Only Radio"});
  const std::string other_path = ui_test::WriteDatabase(f_.dir.file("other.qcf"), other);
  {
    std::ofstream profile(f_.dir.file("profile.ini"));
    profile << "[Recent File List]\nfile1=" << other_path << "\n";
  }
  Start();
  RunAsUser([&](User& u) {
    // The command line's file heads the list; the older entry is second.
    u.ChooseMenu(frame_, "File", "2 " + other_path);
    u.WaitFor([&] { return frame_->GetTitle() == "other.qcf - Orvel Edit"; }, "the new title");
    EXPECT_EQ(Names(u), (Rows{"Only Radio"}));
  });
}

TEST_F(Input, CtrlSWritesTheDatabaseAsItIsInMemory) {
  Start();
  const std::vector<std::uint8_t> loaded = ReadBytes(path_);
  std::ofstream(path_, std::ios::trunc).close();
  RunAsUser([&](User& u) {
    u.ClickListRow(list_->list(), 1);
    u.Key("ctrl+s");
    u.WaitFor([&] { return ReadBytes(path_).size() == loaded.size(); }, "the saved file");
  });
  EXPECT_EQ(ReadBytes(path_), AsSaved(loaded));
  EXPECT_TRUE(f_.messages.boxes.empty());
}

// Whether the busy pointer was up when the save flushed its file, which
// then fails as on a full disk.
std::atomic<int> g_busy_at_flush{-1};
int FlushOnAFullDisk(int) {
  g_busy_at_flush = wxIsBusy() ? 1 : 0;
  errno = ENOSPC;
  return -1;
}

TEST_F(Input, CtrlSOnAFullDiskShowsTheBusyPointerThenSaysWhy) {
  Start();
  const std::vector<std::uint8_t> before = ReadBytes(path_);
  auto entries = [this] { return testing_support::folder_entries(f_.dir.path()); };
  const std::vector<std::string> entries_before = entries();
  platform::FileCalls calls;
  calls.fsync = FlushOnAFullDisk;
  platform::SetFileCalls(calls);
  RunAsUser([&](User& u) {
    u.ClickListRow(list_->list(), 1);
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the box of the failed save");
  });
  platform::ResetFileCalls();
  EXPECT_EQ(g_busy_at_flush, 1) << "no busy pointer while the save ran";
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "Error: Save failed!\nThe disk holding " + path_ +
                                           " is full.\nThe file on disk is unchanged. "
                                           "Free some space or use Save As to save elsewhere.");
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(entries(), entries_before) << "the failed save left something beside the file";
}

TEST_F(Input, OptionsOpenFromSettingsAndTheirOkIsKeptInTheSettingsFile) {
  Start();
  ASSERT_EQ(g_config.flags & CFG_OPEN_LAST, 0);
  RunAsUser([&](User& u) {
    u.ChooseMenu(frame_, "Settings", "Options");
    u.ClickNamed("open_last");
    u.ClickNamed("ok");
    u.WaitFor([] { return (g_config.flags & CFG_OPEN_LAST) != 0; }, "the option taken");
    u.ChooseMenu(frame_, "File", "Exit");
    u.WaitFor([this] { return f_.frame() == nullptr; }, "the window closed");
  });
  const std::vector<std::uint8_t> cfg = ReadBytes(f_.config_path);
  ASSERT_EQ(cfg.size(), 264u);
  EXPECT_EQ(cfg[1] & CFG_OPEN_LAST, CFG_OPEN_LAST);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 8)), path_);
}

TEST_F(Input, CancelInTheOptionsKeepsTheSettings) {
  Start();
  RunAsUser([&](User& u) {
    u.ChooseMenu(frame_, "Settings", "Options");
    u.ClickNamed("open_last");
    u.ClickNamed("cancel");
    u.WaitFor([&] { return u.FindNamed("cancel") == nullptr; }, "the dialog closed");
  });
  EXPECT_EQ(g_config.flags & CFG_OPEN_LAST, 0);
}

TEST_F(Input, ACommandSentFromAnotherCommandsHandlerReachesTheDocument) {
  Start();
  // A command of the list view that, like Cut sending Copy, sends another
  // command from its handler: Save, which only the document handles.
  list_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    wxCommandEvent save(wxEVT_MENU, ID_FILE_SAVE);
    frame_->ProcessWindowEvent(save);
  }, ID_EDIT_UNDO);
  list_->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, ID_EDIT_UNDO);
  const std::vector<std::uint8_t> loaded = ReadBytes(path_);
  std::ofstream(path_, std::ios::trunc).close();
  RunAsUser([&](User& u) {
    u.ClickListRow(list_->list(), 0);
    u.Key("ctrl+z");
    u.WaitFor([&] { return ReadBytes(path_).size() == loaded.size(); }, "the save of the inner command");
  });
  EXPECT_EQ(ReadBytes(path_), AsSaved(loaded));
}

// A name with more than one point: the file dialog's roads take the title
// without the extension only, and the export offers that title (with the
// text extension, as GTK shows a name without a point).
TEST_F(Input, TitlesFromTheFileDialogKeepEveryPointButTheExtensions) {
  ui_test::WriteDatabase(f_.dir.file("my.list.qcf"), ui_test::SmallDatabase());
  Start();
  f_.UseRealDialogs();
  RunAsUser([&](User& u) {
    wxToolBar* bar = u.OnUi([this] { return frame_->GetToolBar(); });
    auto offered_by_the_export = [&] {
      u.ClickTool(bar, ID_CONVERT_TO_TEXT);
      u.WaitForFileDialog();
      const std::string offered = OfferedName(u);
      u.CancelFileDialog();
      return offered;
    };
    // Open shows the file name with its extension, as before.
    OpenThroughFileDialog(u, "my.list.qcf");
    EXPECT_EQ(offered_by_the_export(), "my.list.txt");

    u.ChooseMenu(frame_, "File", "Save As...");
    u.WaitForFileDialog();
    u.EnterFileName("new.v2.qcf");
    u.WaitFor([&] { return ui_test::FileExists(f_.dir.file("new.v2.qcf")); }, "the saved file");
    u.Settle();
    EXPECT_EQ(Title(u), "new.v2 - Orvel Edit");
    EXPECT_EQ(offered_by_the_export(), "new.v2.txt");
  });
}

// One file reached by two paths is one entry of the recent-file list: the
// command line's "../db/s1.qcf" from another folder, then File > Open of
// the same file by its plain path.
TEST_F(Input, OneFileOpenedByTwoPathsIsOneRecentEntry) {
  ASSERT_EQ(::mkdir(f_.dir.file("maps").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(f_.dir.file("db").c_str(), 0755), 0);
  const std::string s1 = ui_test::WriteDatabase(f_.dir.file("db/s1.qcf"), ui_test::SmallDatabase());
  ui_test::WriteDatabase(f_.dir.file("db/other.qcf"), ui_test::SmallDatabase());
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(f_.dir.file("maps").c_str()), 0);
  const bool started = f_.Start("../db/s1.qcf");
  ASSERT_EQ(::chdir(previous), 0);
  ASSERT_TRUE(started);
  frame_ = f_.frame();
  f_.UseRealDialogs();
  auto entries = [this] {
    std::vector<std::string> names;
    wxFileHistory* h = f_.session().history();
    for (size_t i = 0; i < h->GetCount(); ++i) names.push_back(h->GetHistoryFile(i).utf8_string());
    return names;
  };
  RunAsUser([&](User& u) {
    EXPECT_EQ(u.OnUi(entries), (std::vector<std::string>{s1}));
    OpenThroughFileDialog(u, "other.qcf");
    // The same file again: the dialog, in the folder of the database in
    // memory, names it by its plain path.
    OpenThroughFileDialog(u, "s1.qcf");
    EXPECT_EQ(u.OnUi(entries), (std::vector<std::string>{s1, f_.dir.file("db/other.qcf")}));
    EXPECT_EQ(u.OnUi([this] { return f_.doc()->path(); }), s1);
  });
}

TEST_F(Input, CtrlQIsNoKeyOfTheEditor) {
  Start();
  RunAsUser([&](User& u) {
    u.ClickListRow(list_->list(), 0);
    u.Key("ctrl+q");
    u.Settle();
    EXPECT_NE(f_.frame(), nullptr);
    EXPECT_TRUE(u.OnUi([this] {
      wxMenuItem* exit = frame_->GetMenuBar()->FindItem(ID_APP_EXIT);
      return exit != nullptr && exit->GetAccel() == nullptr;
    }));
  });
}

}  // namespace
