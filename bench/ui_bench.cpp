// The channel list's rebuild for every kind of tree selection, and the start
// of the main window, on a full database (4000 programs, 1500 transponders,
// nine favourite lists of 200, 400 providers, 100 satellites). The window
// benchmarks need a display (run under xvfb-run -a); without one only the
// rebuild of the rows is measured.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "tools/block_builder.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui/dialog_ch_edit.h"
#include "ui/editor_session.h"
#include "ui/item_combo.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui_logic/tree_selection.h"
#include "ui/zelmorix_view.h"

namespace {

constexpr std::uint32_t kVersion = 0x2001100A;

class FullDatabase {
 public:
  FullDatabase() {
    char tmpl[] = "/tmp/kvx7300edit-uibench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    fixture::write_file(path(), fixture::full_database(kVersion, 1).file());
    if (g_database.Load(path()) != 0) std::abort();
    db::table_record rec;
    g_database.GetRecord(db::TBL_PROVIDER, 7, rec);
    provider = rec.name;
    g_database.GetRecord(db::TBL_SAT, 3, rec);
    satellite = rec.name;
    const std::uint32_t sat_id = rec.slot[db::sat_slot::sat_id];
    std::uint32_t ts_count = 0;
    g_database.GetParam(db::PAR_TS_COUNT, ts_count);
    for (std::uint32_t i = 0; i < ts_count; ++i) {
      g_database.GetRecord(db::TBL_TS, i, rec);
      if (rec.slot[db::ts_slot::sat_id] == (sat_id & 0xFF)) {
        frequency = std::to_string(rec.slot[db::ts_slot::frequency]);
        break;
      }
    }
  }
  ~FullDatabase() {
    ::unlink(path().c_str());
    ::unlink((dir_ + "/KVX7300Edit.cfg").c_str());
    ::unlink((dir_ + "/profile.ini").c_str());
    ::rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/full.qcf"; }
  std::string dir() const { return dir_; }

  std::string provider, satellite, frequency;

 private:
  std::string dir_;
};

FullDatabase& full() {
  static FullDatabase db;
  return db;
}

// The tree items of each selection, as texts (item, parent, grandparent).
TreeItemTexts SelectionItem(int which) {
  FullDatabase& d = full();
  switch (which) {
    case 0: return {"Satellites", "", ""};
    case 1: return {"Favs", "", ""};
    case 2: return {"Fav 5", "Favs", ""};
    case 3: return {d.provider, "Providers", ""};
    case 4: return {d.satellite, "Satellites", ""};
    default: return {d.frequency, d.satellite, "Satellites"};
  }
}

const char* const kSelectionNames[] = {"program table", "Favs root", "Fav 5", "provider", "satellite",
                                       "transponder"};

void Select(int which) {
  TreeSelection selection;
  selection.Apply({"Fav 1", "Favs", ""});  // never a no-change move between roots
  selection.Apply(SelectionItem(which));
}

// The rows alone: what every rebuild of the view formats.
void BM_BuildRows(benchmark::State& state) {
  full();
  reset_edit_state();
  Select(static_cast<int>(state.range(0)));
  std::vector<ChannelListItem> items;
  for (auto _ : state) {
    BuildChannelItems(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.SetLabel(kSelectionNames[state.range(0)] + std::string(", rows ") + std::to_string(items.size()));
}
BENCHMARK(BM_BuildRows)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

bool g_display = false;

// A session on the full database whose files all stay beside it.
SessionSettings FullSessionSettings() {
  SessionSettings settings;
  settings.document.config_path = full().dir() + "/KVX7300Edit.cfg";
  settings.profile_path = full().dir() + "/profile.ini";
  settings.install_presenters = false;
  return settings;
}

// The view's rebuild in the real window: the tree selection, the document's
// update of all views and the list's rebuild of its rows.
void BM_ViewRebuildOnSelection(benchmark::State& state) {
  if (!g_display) {
    state.SkipWithError("no display");
    return;
  }
  const SessionSettings settings = FullSessionSettings();
  EditorSession session(settings);
  if (!session.Start({"kvx7300edit", full().path()})) {
    state.SkipWithError("start failed");
    return;
  }
  LeftView* tree = session.frame()->left_view();
  const TreeItemTexts target = SelectionItem(static_cast<int>(state.range(0)));
  wxTreeItemId item = tree->FindRoot(target.grandparent.empty() ? (target.parent.empty() ? target.text : target.parent)
                                                                 : target.grandparent);
  if (!target.grandparent.empty()) item = tree->FindChild(item, target.parent);
  if (!target.parent.empty()) item = tree->FindChild(item, target.text);
  const wxTreeItemId away = tree->FindChild(tree->FindRoot("Favs"), "Fav 1");
  for (auto _ : state) {
    state.PauseTiming();
    tree->tree()->SelectItem(away);
    state.ResumeTiming();
    tree->tree()->SelectItem(item);
  }
  state.SetLabel(kSelectionNames[state.range(0)] + std::string(", rows ") +
                 std::to_string(session.frame()->GetRightPane()->RowCount()));
  session.frame()->Destroy();
  wxTheApp->ProcessIdle();
  session.Exit();
}
BENCHMARK(BM_ViewRebuildOnSelection)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// From the command line's database to the window shown: settings, template,
// document, frame with both views, the load, the first update of the tree
// and the list, and the window's first paint.
void BM_StartWithFullDatabase(benchmark::State& state) {
  if (!g_display) {
    state.SkipWithError("no display");
    return;
  }
  const SessionSettings settings = FullSessionSettings();
  for (auto _ : state) {
    EditorSession session(settings);
    if (!session.Start({"kvx7300edit", full().path()})) state.SkipWithError("start failed");
    state.PauseTiming();
    session.frame()->Destroy();
    wxTheApp->ProcessIdle();
    session.Exit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartWithFullDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

// The channel edit dialog's worst case: all 1500 transponders on the
// program's satellite, 400 providers, 100 satellites, 4000 programs.
void LoadOneSatelliteDatabase() {
  static std::string path;
  if (path.empty()) {
    fixture::BlockBuilder b(kVersion);
    for (int s = 0; s < 100; ++s) {
      b.add_sat({static_cast<std::uint16_t>(s + 1), static_cast<std::uint16_t>(s * 10),
                 "Satellite " + std::to_string(s)});
    }
    for (int t = 0; t < 1500; ++t) {
      b.add_transponder({1, 0, static_cast<std::uint8_t>(t % 2), 3, 1, 1, 1,
                         static_cast<std::uint16_t>(10700 + t), 27500});
    }
    for (int p = 0; p < 400; ++p) b.add_provider("Provider " + std::to_string(p));
    for (int i = 0; i < 4000; ++i) {
      fixture::Program prog{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i % 400),
                            static_cast<std::uint16_t>(i % 1500), 0, 0, 0, 0,
                            "Program " + std::to_string(i)};
      if (i < 3000) {
        b.add_tv(prog);
      } else {
        b.add_radio(prog);
      }
    }
    for (int k = 0; k < 9; ++k) {
      std::vector<std::uint16_t> tv;
      for (int j = 0; j < 199; ++j) tv.push_back(static_cast<std::uint16_t>(k * 300 + j));
      b.set_fav(k, tv, {});
    }
    path = full().dir() + "/one_satellite.qcf";
    fixture::write_file(path, b.file());
  }
  if (g_database.Load(path) != 0) std::abort();
}

// The one-satellite database loaded and a shown frame to own the dialogs;
// null without a display.
wxFrame* DialogBenchFrame(benchmark::State& state) {
  if (!g_display) {
    state.SkipWithError("no display");
    return nullptr;
  }
  LoadOneSatelliteDatabase();
  reset_edit_state();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
  frame->Show();
  wxTheApp->Yield();
  return frame;
}

// From the edit command to the dialog on the screen: the model's set-up
// (item lists from the tables), the dialog's controls filled, shown and
// painted.
void BM_ChannelEditDialogShown(benchmark::State& state) {
  wxFrame* frame = DialogBenchFrame(state);
  if (frame == nullptr) return;
  const int mode = static_cast<int>(state.range(0));
  int transponders = 0;
  for (auto _ : state) {
    ChannelEditModel model;
    model.SetProgram(1200, mode);
    DialogChEdit dialog(frame, model);
    dialog.Show();
    dialog.Update();
    wxTheApp->Yield();
    transponders = model.transponders().size();
    state.PauseTiming();
    dialog.Hide();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(mode == CH_EDIT_EDIT ? "edit" : "add") + ", transponders " +
                 std::to_string(transponders));
  frame->Destroy();
  wxTheApp->ProcessIdle();
}
BENCHMARK(BM_ChannelEditDialogShown)->Arg(CH_EDIT_EDIT)->Arg(CH_EDIT_ADD)->Unit(benchmark::kMillisecond);

// Opening a drop-down of the open dialog: 0 the 1500 transponders, 1 the 400
// providers, 2 the 100 satellites; the list is drawn before it counts as open.
void BM_ChannelEditDropDown(benchmark::State& state) {
  wxFrame* frame = DialogBenchFrame(state);
  if (frame == nullptr) return;
  ChannelEditModel model;
  model.SetProgram(1200, CH_EDIT_EDIT);
  auto* dialog = new DialogChEdit(frame, model);
  dialog->Show();
  wxTheApp->Yield();
  static const char* const kNames[] = {"transponder", "provider", "satellite"};
  auto* combo = dynamic_cast<ItemCombo*>(wxWindow::FindWindowByName(kNames[state.range(0)], dialog));
  if (combo == nullptr) {
    state.SkipWithError("combo not found");
    return;
  }
  for (auto _ : state) {
    combo->ShowPopup();
    if (wxWindow* popup = combo->GetPopupWindow()) popup->Update();
    wxTheApp->Yield();
    state.PauseTiming();
    combo->HidePopup();
    wxTheApp->Yield();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(kNames[state.range(0)]) + ", entries " + std::to_string(combo->GetCount()));
  dialog->Destroy();
  frame->Destroy();
  wxTheApp->ProcessIdle();
}
BENCHMARK(BM_ChannelEditDropDown)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The list's Edit commands on every program of a full database, as the user
// gives them with all rows selected, and the largest drag-and-drop move: the
// engine's work, the list's rebuild of its rows and the selection afterwards
// together.
enum ListCommandCase { CUT_ALL, DELETE_ALL, PASTE_TV, MOVE_TV };
const char* const kListCommandNames[] = {"cut all 4000", "delete all 4000", "paste 2999 cut TV programs",
                                         "move 2999 of the 3000 TV programs behind the last"};

void BM_ListCommandOnAll(benchmark::State& state) {
  if (!g_display) {
    state.SkipWithError("no display");
    return;
  }
  const SessionSettings settings = FullSessionSettings();
  EditorSession session(settings);
  if (!session.Start({"kvx7300edit", full().path()})) {
    state.SkipWithError("start failed");
    return;
  }
  MainFrame* frame = session.frame();
  ZelmorixView* view = frame->GetRightPane();
  auto command = [&](int id) {
    session.manager()->ActivateView(view);
    wxCommandEvent event(wxEVT_MENU, id);
    frame->ProcessWindowEvent(event);
  };
  auto select_first = [&](int count) {
    std::vector<int> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) rows[static_cast<std::size_t>(r)] = r;
    view->SelectRows(rows);
  };
  const auto which = static_cast<ListCommandCase>(state.range(0));
  int rows_after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    session.document()->OpenDocumentFile(full().path(), false);
    if (which == MOVE_TV) {
      // TV rows come first; the drop in front of the first radio row puts
      // the moved ones behind the one TV program left in place.
      select_first(2999);
      if (!view->BeginMove()) {
        state.SkipWithError("the move did not start");
        break;
      }
      state.ResumeTiming();
      view->DropMovedRows(view->RowCount());
      state.PauseTiming();
      if (view->SelectedRows().size() != 2999) {
        state.SkipWithError("the moved rows are not selected");
        break;
      }
    } else {
      if (which == PASTE_TV) {
        // Paste needs a row to go in front of: the one TV program left.
        select_first(2999);
        command(ID_EDIT_CUT);
        view->SelectRows({0});
      } else {
        select_first(view->RowCount());
      }
      state.ResumeTiming();
      command(which == DELETE_ALL ? ID_EDIT_DELETE : which == PASTE_TV ? ID_EDIT_PASTE : ID_EDIT_CUT);
      state.PauseTiming();
      if (which == PASTE_TV && view->SelectedRows().size() != 2999) {
        state.SkipWithError("the pasted rows are not selected");
        break;
      }
    }
    rows_after = view->RowCount();
    command(ID_TV_RADIO);
    state.ResumeTiming();
  }
  state.SetLabel(std::string(kListCommandNames[which]) + ", rows after " + std::to_string(rows_after));
  frame->Destroy();
  wxTheApp->ProcessIdle();
  session.Exit();
}
BENCHMARK(BM_ListCommandOnAll)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// For comparison: GTK's own drop-down list control filled with the 1500
// frequencies and shown.
void BM_NativeChoiceWith1500Entries(benchmark::State& state) {
  if (!g_display) {
    state.SkipWithError("no display");
    return;
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
  frame->Show();
  wxArrayString texts;
  for (int t = 0; t < 1500; ++t) texts.push_back(std::to_string(10700 + t));
  for (auto _ : state) {
    auto* choice = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, texts);
    choice->SetSelection(700);
    frame->Layout();
    choice->Update();
    wxTheApp->Yield();
    state.PauseTiming();
    choice->Destroy();
    state.ResumeTiming();
  }
  frame->Destroy();
  wxTheApp->ProcessIdle();
}
BENCHMARK(BM_NativeChoiceWith1500Entries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // kvx_ui_bench --write-full-database PATH: only writes the database that the
  // benchmarks use (tools/measure_startup.sh starts the editor on it).
  if (argc == 3 && std::string(argv[1]) == "--write-full-database") {
    fixture::write_file(argv[2], fixture::full_database(kVersion, 1).file());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp());
  g_display = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_display) {
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
  return 0;
}
