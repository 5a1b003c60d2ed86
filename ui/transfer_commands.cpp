// The document's commands that talk to the receiver or set up the link:
// download, upload, software upgrade, port settings and options.
#include <optional>
#include <string>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "database/transfer_hook.h"
#include "link/transfer_threads.h"
#include "platform/app_profile.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "ui/dialog_options.h"
#include "ui/dialog_port.h"
#include "ui/zelmorix_doc.h"
#include "ui_logic/strings.h"
#include "ui_logic/ui_state.h"

using platform::ShowMessage;

namespace {

// The upgrade's file dialog starts from the remembered image path, taken as
// the initial-name buffer of 300 bytes holds it.
constexpr std::size_t kInitialNameMax = 299;

}  // namespace

bool ZelmorixDoc::Download() {
  // A database whose save failed or was cancelled is never replaced.
  if (!AskSaveBeforeReplace()) return false;
  // A cancelled or failed download changed nothing in memory; the flags,
  // names and modified mark keep telling where that database came from.
  if (g_database.Download() != 0) return false;
  g_downloaded = 1;
  m_ext = "qcf";
  m_fileName = "Untitled.qcf";
  m_path.clear();
  m_title = kNewDocumentTitle;
  DeleteContents();
  SetDocTitle(m_fileName);
  // The clipboard keeps its programs: the download has rebased their
  // provider and transponder references on the received database.
  SetChanged(nullptr, CHANGED_TREE);
  return true;
}

void ZelmorixDoc::Upload() {
  if (g_fileLoaded == 0 && g_downloaded == 0) {
    ShowMessage("No document opened or downloaded", platform::MB_OK);
    return;
  }
  if (ShowMessage("Warning: This operation will overwrite database in Your receiver\nDo You wish to continue?",
                  platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES)
    return;
  // The views show the purged provider table before the transfer starts.
  // The purge drops only providers that no program uses, so the modified
  // mark stays as it was.
  g_database.PurgeUnusedProviders();
  g_rebuildTree = 1;
  UpdateAllViews();
  g_database.Upload();
}

void ZelmorixDoc::LoadSoftware() {
  platform::FileDialogRequest request;
  request.initial_name = platform::GetProfileString(platform::kSoftwareSection, platform::kSoftwareKey);
  if (request.initial_name.size() > kInitialNameMax) request.initial_name.resize(kInitialNameMax);
  request.filter = kSoftwareFilter;
  request.must_exist = true;
  const std::optional<std::string> chosen = platform::ShowFileDialog(request);
  if (!chosen) return;
  platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, *chosen);
  // The worker reads the path; it stays put until the dialog has closed.
  g_softwarePath = *chosen;
  db::RunTransferDialog(db::kTransferUpgrade);
}

void ZelmorixDoc::PortSettings() { ShowPortDialog(nullptr); }

void ZelmorixDoc::Options() { ShowOptionsDialog(nullptr); }
