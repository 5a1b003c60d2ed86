/*
 * Keeps one all-tables block image per layout, built at construction, and picks the one for the
 * active version through block_for, which maps a version to its layout and indexes m_images by
 * that layout's id. Nearly every query and edit fetches ActiveBlock and forwards to a db:: engine
 * function, giving RES_NO_ENGINE (or 0 for a few searches) when no layout serves m_version; edits
 * that succeed set m_changed. Download copies a received block into the matching image and makes
 * its header and version active, while Upload renews the byte sum and header length before running
 * the transfer dialog. TakeCheckpoint and RestoreCheckpoint copy the active block, header, changed
 * mark, clipboard and next-insert kind, so that a multi-step edit can be put back.
 */
#include "database/stb_database.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "database/clipboard_paste.h"
#include "database/database_file.h"
#include "database/edit_state.h"
#include "database/list_insert.h"
#include "database/program_deletion.h"
#include "database/program_descriptions.h"
#include "database/program_moves.h"
#include "database/program_search.h"
#include "database/table_edits.h"
#include "database/table_queries.h"
#include "database/transfer_hook.h"
#include "platform/message_box.h"

// The single instance, declared extern in the header; the class refuses copies.
CStbDatabase g_database;

// block_for indexes this array by the integer value of a layout id, so the images have to stand
// here in that numbering's order.
CStbDatabase::CStbDatabase()
    : m_images{db::all_tables_block(db::layout(db::layout_id::A)),
               db::all_tables_block(db::layout(db::layout_id::B)),
               db::all_tables_block(db::layout(db::layout_id::C)),
               db::all_tables_block(db::layout(db::layout_id::D))} {}

// nullptr means no layout serves the version, as for version 0 before anything was loaded; every
// caller has to test for it.
db::all_tables_block* CStbDatabase::block_for(std::uint32_t version) {
  const db::block_layout* l = db::layout_for_version(version);
  return l == nullptr ? nullptr : &m_images[static_cast<int>(l->id)];
}

const db::all_tables_block* CStbDatabase::block_for(std::uint32_t version) const {
  // The const overload reuses the other one and only hands back a const pointer, so nothing is
  // written through it.
  return const_cast<CStbDatabase*>(this)->block_for(version);
}

void CStbDatabase::ShowInfo() const {
  std::string text = "No database opened or downloaded!";
  // m_loaded is set to 1 by a completed download; until then the default text is shown.
  if (m_loaded == 1) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Database version: %X\nHeader: [%04X][%08X][%08X][%04X][%08X]",
                  static_cast<unsigned>(GetVersion()), m_header.head_word, m_header.length,
                  m_header.aux_word, m_header.byte_sum, m_header.version);
    text = buf;
  }
  platform::ShowMessage(text, platform::MB_ICONINFORMATION, 0);
}

int CStbDatabase::Download() {
  db::received_database& received = db::ReceivedDatabase();
  // Cleared before the dialog starts, so leftovers of an earlier transfer cannot be taken for this
  // one.
  received = {};
  const int shown = db::RunTransferDialog(db::kTransferDownload);
  // The worker has ended: what it received is taken over here, on this
  // thread, and only when the whole block arrived sound.
  db::all_tables_block* b = block_for(received.header.version);
  // All four tests must pass: the dialog ended with OK, the worker marked the data complete, a
  // layout serves the received version, and the byte count equals that layout's block size
  // exactly. Otherwise the received data is dropped and the database in memory stays as it was.
  if (shown != platform::IDOK || !received.complete || b == nullptr ||
      received.block.size() != b->size()) {
    received = {};
    return -1;
  }
  // Only the image of the received version's layout is overwritten; the other layouts' images keep
  // their content.
  std::memcpy(b->data(), received.block.data(), b->size());
  m_header = received.header;
  received = {};
  // The clipboard stays, but its indexes meant rows of the earlier database.
  db::rebase_clipboard(*b);
  // The received version becomes the active one.
  m_loaded = 1;
  // A downloaded database counts as changed, so IsChanged reports 1 until something clears the
  // mark.
  m_changed = 1;
  // From here ActiveBlock resolves to b; rebase_clipboard above was therefore given b directly.
  m_version = m_header.version;
  std::uint32_t programs = 0;
  // GetParam goes through ActiveBlock, so it has to come after m_version is set; a failed read
  // records 0 programs.
  m_loadedProgramCount = GetParam(db::PAR_PROGRAM_COUNT, programs) == 0 ? static_cast<int>(programs) : 0;
  return 0;
}

int CStbDatabase::Upload() {
  // The header goes out with the block, so it is brought up to date as a
  // save does: the byte sum of the renewed block and the block's length (a
  // file may have carried a shorter one, which would send a truncated block).
  if (db::all_tables_block* b = ActiveBlock()) {
    // RenewChecksum rewrites the block's checksum first, so the header's byte sum covers the
    // renewed block.
    RenewChecksum(m_version);
    m_header.length = static_cast<std::uint32_t>(b->size());
  } else {
    platform::ShowMessage("Unknown database version", platform::MB_OK, 0);
  }
  // The dialog runs even after the unknown-version message, and the result is 0 either way.
  db::RunTransferDialog(db::kTransferUpload);
  return 0;
}

int CStbDatabase::GetVersion() const {
  // m_version can hold a value while nothing is loaded; the answer is still -1 then.
  return m_loaded == 1 ? static_cast<int>(m_version) : -1;
}

int CStbDatabase::GetBlockSize(std::uint32_t version) const {
  const db::all_tables_block* b = block_for(version);
  // An unknown version below kFirstVersion gives -2, an unknown one at or above it gives -1.
  if (b == nullptr) return version < db::kFirstVersion ? -2 : -1;
  return db::get_tables_block_size(*b);
}

std::uint8_t* CStbDatabase::GetBlockPtr(std::uint32_t version) {
  db::all_tables_block* b = block_for(version);
  // An unknown version falls back to the first image, so a caller cannot tell from the pointer
  // whether the version was known.
  return db::get_tables_block(b != nullptr ? *b : m_images[0]);
}

std::uint16_t CStbDatabase::ByteSum16(const std::uint8_t* data, std::uint32_t length) {
  return db::byte_sum16(data, length);
}

void CStbDatabase::RenewChecksum(std::uint32_t version) {
  db::all_tables_block* b = block_for(version);
  if (b == nullptr) return;
  db::update_tables_checksum(*b);
  m_header.byte_sum = ByteSum16(b->data(), static_cast<std::uint32_t>(b->size()));
}

void CStbDatabase::ResetTimers() {
  if (db::all_tables_block* b = ActiveBlock()) db::reset_timers(*b);
}

int CStbDatabase::GetLoadedProgramCount(std::uint32_t& count) const {
  if (m_loaded != 1) {
    count = 0;
    return -1;
  }
  count = static_cast<std::uint32_t>(m_loadedProgramCount);
  return 0;
}

int CStbDatabase::GetParam(int id, std::uint32_t& value) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::get_table_param(*b, id, value);
}

int CStbDatabase::GetRecord(int table, std::uint32_t index, db::table_record& rec) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::get_table_record(*b, table, index, rec);
}

int CStbDatabase::EditRecord(int table, int op, std::uint32_t index, const db::table_record& rec) {
  db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) return db::RES_NO_ENGINE;
  const int result = db::modify_table(*b, table, op, index, rec);
  // Only a result of 0 sets the changed mark; a refused edit leaves it as it was.
  if (result == 0) m_changed = 1;
  return result;
}

CStbDatabase::Checkpoint CStbDatabase::TakeCheckpoint() const {
  Checkpoint c;
  c.version = m_version;
  // Without an active block the copy stays empty, and RestoreCheckpoint's size test later refuses
  // it.
  if (const db::all_tables_block* b = ActiveBlock()) c.block.assign(b->data(), b->data() + b->size());
  c.header = m_header;
  c.changed = m_changed;
  c.clipboard = g_clipboard;
  c.new_program_kind = g_newProgramKind;
  return c;
}

void CStbDatabase::RestoreCheckpoint(const Checkpoint& c) {
  // A checkpoint of another layout (a load or download in between) is not
  // put over the active block.
  if (c.version != m_version) return;
  db::all_tables_block* b = ActiveBlock();
  // The size test also refuses a checkpoint taken with no active block, whose block is empty.
  if (b == nullptr || c.block.size() != b->size()) return;
  std::memcpy(b->data(), c.block.data(), c.block.size());
  m_header = c.header;
  m_changed = c.changed;
  g_clipboard = c.clipboard;
  g_newProgramKind = c.new_program_kind;
}

void CStbDatabase::SetSatellite(std::uint32_t index, const db::table_record& rec) {
  if (db::all_tables_block* b = ActiveBlock()) db::set_satellite_record(*b, index, rec);
}

int CStbDatabase::GetListedProgram(std::uint32_t view_flags, std::uint32_t position,
                                   db::program_info& info) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::get_program_info(*b, view_flags, position, info);
}

int CStbDatabase::GetProgram(std::uint32_t index, db::program_info& info) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::get_program_edit_info(*b, index, info);
}

int CStbDatabase::DeleteProgram(std::uint32_t index, std::uint32_t fav_mask) {
  db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::delete_program(*b, index, fav_mask);
}

int CStbDatabase::InsertPrograms(int table, int favourite, std::uint32_t position,
                                 db::program_list& list, std::uint32_t view_flags) {
  db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) return db::RES_NO_ENGINE;
  // The engine takes the position as a signed number: all ones is -1.
  const int result = db::paste_program_list(*b, table, favourite, static_cast<int>(position),
                                            list, view_flags);
  if (result == 0) m_changed = 1;
  return result;
}

int CStbDatabase::CheckPastePosition(std::uint32_t position) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::check_paste_position(*b, position);
}

int CStbDatabase::PastePrograms(std::uint32_t& position) {
  db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::paste_clipboard(*b, position);
}

int CStbDatabase::FindPastePosition() const {
  const db::all_tables_block* b = ActiveBlock();
  // Here an unknown version gives 0 rather than RES_NO_ENGINE.
  return b == nullptr ? 0 : db::find_paste_position(*b);
}

int CStbDatabase::CopyPrograms(const std::vector<db::listed_row>& rows,
                               std::vector<std::size_t>& failed) {
  const db::all_tables_block* b = ActiveBlock();
  // Copy only reads the block, so the changed mark is left alone.
  return b == nullptr ? db::RES_NO_ENGINE : db::copy_listed_rows(*b, rows, failed);
}

int CStbDatabase::CutPrograms(const std::vector<db::listed_row>& rows,
                              std::vector<std::size_t>& failed) {
  db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) return db::RES_NO_ENGINE;
  const int result = db::cut_listed_rows(*b, rows, failed);
  if (result == 0) m_changed = 1;
  return result;
}

int CStbDatabase::DeletePrograms(const std::vector<db::listed_row>& rows) {
  db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) return db::RES_NO_ENGINE;
  const int result = db::delete_listed_rows(*b, rows);
  if (result == 0) m_changed = 1;
  return result;
}

int CStbDatabase::MovePrograms(const std::vector<std::uint32_t>& rows, std::uint32_t target) {
  db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) return db::RES_NO_ENGINE;
  // The rows and the target are positions in the list that g_viewFilter shows, not program
  // indexes.
  const int result = db::move_listed_rows(*b, g_viewFilter, rows, target);
  if (result == 0) m_changed = 1;
  return result;
}

void CStbDatabase::PurgeUnusedProviders() {
  if (db::all_tables_block* b = ActiveBlock()) db::purge_unused_providers(*b);
}

int CStbDatabase::FindSatelliteByName(std::string_view name, std::uint32_t* index) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::find_satellite_by_name(*b, name, index);
}

int CStbDatabase::FindTransponder(std::uint32_t sat_id, std::uint32_t frequency) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::find_transponder(*b, sat_id, frequency);
}

int CStbDatabase::FindProviderByName(int table, std::uint32_t unused,
                                     std::string_view name) const {
  const db::all_tables_block* b = ActiveBlock();
  // As in FindPastePosition, an unknown version gives 0.
  return b == nullptr ? 0 : db::find_provider_by_name(*b, table, unused, name);
}

int CStbDatabase::GetFavouriteMask(std::uint32_t program, std::uint32_t& mask) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::get_program_fav_mask(*b, program, mask);
}

int CStbDatabase::FindSatelliteIndex(std::uint32_t sat_id) const {
  std::uint32_t count = 0;
  // A failed count read gives -1, the same answer as no match.
  if (GetParam(db::PAR_SAT_COUNT, count) != 0) return -1;
  db::table_record rec;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A linear search for the first match; an unreadable record stops it with -1. Example:
    // satellite ids 19, 13, 28 and sat_id 13 give 1.
    if (GetRecord(db::TBL_SAT, i, rec) != 0) break;
    if (rec.slot[db::sat_slot::sat_id] == sat_id) return static_cast<int>(i);
  }
  return -1;
}

int CStbDatabase::FillTree(platform::TreeControl& tree) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::fill_tree_lists(*b, tree);
}

void CStbDatabase::AddLastProviderToTree(platform::TreeControl& tree) const {
  if (const db::all_tables_block* b = ActiveBlock()) db::tree_add_last_provider(*b, tree);
}

int CStbDatabase::IsProgramOutsideSelection(std::uint32_t program) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::program_not_in_selection(*b, program);
}

std::optional<db::selection_filter> CStbDatabase::SelectionFilter() const {
  const db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) return std::nullopt;
  // The filter is built once from the current tree selection and can then be asked about every
  // program of a list.
  return db::selection_filter(*b, db::current_tree_selection());
}

int CStbDatabase::SortTvPrograms(std::uint32_t key) {
  db::all_tables_block* b = ActiveBlock();
  // Only layout A's engine sorts; the object answers 0 whatever the engine says.
  if (b == nullptr || b->layout().id != db::layout_id::A) return db::RES_NO_ENGINE;
  // The engine's result is not passed on.
  db::sort_tv_programs(*b, key);
  return 0;
}

int CStbDatabase::FindProgram(std::string_view text, int field, std::uint32_t start) const {
  const db::all_tables_block* b = ActiveBlock();
  return b == nullptr ? db::RES_NO_ENGINE : db::find_program(*b, g_viewFilter, text, field, start);
}

namespace {

// The deleter of FilePtr, so the file is closed on every return path; unique_ptr never calls it
// for a null pointer.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void CStbDatabase::DumpProgramsText(const std::string& path) const {
  FilePtr f(std::fopen(path.c_str(), "w"));
  // fopen with "w" has already created or emptied the file, so a failed count read below still
  // leaves an empty file.
  if (!f) return;
  std::uint32_t count = 0;
  if (GetParam(db::PAR_PROGRAM_COUNT, count) != 0) return;
  db::table_record rec;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (GetRecord(db::TBL_PROGRAM, i, rec) != 0) break;
    const std::string& name = rec.name;
    // The byte is read as unsigned so that values of 128 and above stay positive; an empty name
    // gives 0 and takes the plain branch.
    const auto first = name.empty() ? 0u : static_cast<unsigned char>(name[0]);
    // A leading character-table selector is shown as its hex value.
    if (first >= 1 && first <= 31) {
      std::fprintf(f.get(), "%02X  %16s", first, name.c_str() + 1);
    } else {
      std::fprintf(f.get(), "    %16s", name.c_str());
    }
    const auto& s = rec.slot;
    // %1X sets only a minimum width: flags above 0xF print more digits and shift nothing before
    // them.
    std::fprintf(f.get(), " %5d %5d %5d %4d %4d %4d %1X\n",
                 static_cast<int>(s[db::program_slot::service_id]),
                 static_cast<int>(s[db::program_slot::provider_index]),
                 static_cast<int>(s[db::program_slot::ts_index]),
                 static_cast<int>(s[db::program_slot::video_pid]),
                 static_cast<int>(s[db::program_slot::audio_pid]),
                 static_cast<int>(s[db::program_slot::pcr_pid]),
                 static_cast<unsigned>(s[db::program_slot::flags]));
  }
}

void CStbDatabase::DumpHeaderText(const std::string& path) const {
  std::ofstream out(path);
  // ofstream creates or empties the file; when it cannot be opened, nothing more happens.
  if (!out) return;
  char line[96];
  // The header fields appear in the same order as in ShowInfo.
  std::snprintf(line, sizeof line, "%04X, %08X,%08X, %04X, %08X\n", m_header.head_word,
                m_header.length, m_header.aux_word, m_header.byte_sum, m_header.version);
  out << line;
  // The structure sizes are added only when a layout serves the active version.
  if (const db::all_tables_block* b = ActiveBlock()) db::print_struct_sizes(*b, out);
}
