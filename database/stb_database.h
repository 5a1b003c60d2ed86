#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/block_layout.h"
#include "database/db_header.h"
#include "database/program_info.h"
#include "database/program_moves.h"
#include "database/table_ids.h"
#include "database/tables_block.h"
#include "database/tree_lists.h"
#include "platform/tree_control.h"

// Load results beyond the file format's own: counters larger than their tables.
inline constexpr int kLoadDamagedCounters = -6;
// Save result beyond the file format's own: the file may be written, but its
// folder takes no new file, so it cannot be replaced whole. Nothing is written
// in place: a failure part-way would leave neither database on disk.
inline constexpr int kSaveFolderNotWritable = -2;

// The one door to the channel data. It holds the database header and the
// active layout version and forwards every query and edit to the block image
// of the layout that serves that version. Every forwarding method gives a
// fallback result when no layout serves the active version (before the first
// load, the version is 0).
class CStbDatabase {
 public:
  CStbDatabase();
  CStbDatabase(const CStbDatabase&) = delete;
  CStbDatabase& operator=(const CStbDatabase&) = delete;

  // Reads a database file. 0 loaded; -1 cannot be opened or is not a regular
  // file (a FIFO, a device or a folder is refused unread); -2 shorter than the
  // header; -3 ends inside the block; -4 byte sum or checksum mismatch; -5 the
  // version names no layout; -6 counters beyond their tables' capacities.
  // Every failure leaves the database in memory exactly as it was.
  int Load(const std::string& path);
  // Writes the active database with renewed checksum and byte sum. 0 written;
  // -1 when anything failed, in which case the file at path is unchanged;
  // kSaveFolderNotWritable when the folder refuses the replacement (also
  // unchanged). Only a regular file (or a new one) is written: a pipe or a
  // device gives -1. A block whose counters Load would refuse is not written
  // (a message says so). *error, when given, gets the errno that made the
  // write fail (-1, kSaveFolderNotWritable), or 0 (written, or refused before
  // any write with a message of its own).
  int Save(const std::string& path, int* error = nullptr);
  // Runs the download dialog (through the runner of database/transfer_hook.h).
  // 0 when the download completed: the received header and block, which the
  // worker has put in place, become the active database; -1 when the dialog
  // ended with IDCANCEL, the database in memory being as before.
  int Download();
  // Renews the active block's checksum and runs the upload dialog; always 0.
  int Upload();

  // Shows the version and header of the database in memory.
  void ShowInfo() const;
  // The active version while a database is held, else -1.
  int GetVersion() const;
  db::db_header* GetHeader() { return &m_header; }
  // Block size of a version's layout: -2 for an unknown version below the
  // first, -1 for any other unknown one.
  int GetBlockSize(std::uint32_t version) const;
  // Block image of a version's layout; an unknown version gives layout A's.
  std::uint8_t* GetBlockPtr(std::uint32_t version);
  static std::uint16_t ByteSum16(const std::uint8_t* data, std::uint32_t length);
  // Renews the checksum of the version's layout and the header's byte sum;
  // an unknown version changes nothing.
  void RenewChecksum(std::uint32_t version);
  void ResetTimers();
  int IsLoaded() const { return m_loaded; }
  int IsChanged() const { return m_changed; }
  int GetLoadedProgramCount(std::uint32_t& count) const;

  int GetParam(int id, std::uint32_t& value) const;
  int GetRecord(int table, std::uint32_t index, db::table_record& rec) const;
  void PurgeUnusedProviders();
  // Row edits (sets the changed mark on success) and satellite writes.
  int EditRecord(int table, int op, std::uint32_t index, const db::table_record& rec);
  void SetSatellite(std::uint32_t index, const db::table_record& rec);
  // What an edit of several tables may change: the active block, the
  // header, the changed mark, the clipboard (whose records follow program
  // and transponder indexes) and the kind of the next program insert.
  // RestoreCheckpoint puts them back, so that an edit that fails part-way
  // leaves the database exactly as it was before it began.
  struct Checkpoint {
    std::uint32_t version = 0;
    std::vector<std::uint8_t> block;
    db::db_header header;
    int changed = 0;
    db::program_list clipboard;
    int new_program_kind = -1;
  };
  Checkpoint TakeCheckpoint() const;
  void RestoreCheckpoint(const Checkpoint& checkpoint);
  // Program descriptions: a row of the program table or of a favourite list,
  // and a program by its index.
  int GetListedProgram(std::uint32_t view_flags, std::uint32_t position, db::program_info& info) const;
  int GetProgram(std::uint32_t index, db::program_info& info) const;
  int DeleteProgram(std::uint32_t index, std::uint32_t fav_mask);
  // Inserts a list of program descriptions into the program table or a
  // favourite list (sets the changed mark when the result is 0); -5 for an
  // unknown version. position -1 (all ones) appends to a favourite list.
  int InsertPrograms(int table, int favourite, std::uint32_t position, db::program_list& list,
                     std::uint32_t view_flags);
  // The clipboard paste: the position test (1 allowed, 0 refused after a
  // message), the paste itself (position may be written back) and the
  // layout B paste-position search. -5, -5 and 0 for an unknown version.
  int CheckPastePosition(std::uint32_t position) const;
  int PastePrograms(std::uint32_t& position);
  int FindPastePosition() const;

  // The channel list's commands on its selected rows (each row with its item
  // data, the program index), each in one pass. Every refusal leaves the
  // database and the clipboard as they were.
  //
  // Copy: g_clipboard becomes one record per program that could be read, in
  // row order; the places in `rows` of those that could not go to `failed`.
  // The number of records taken; -5 for an unknown version.
  int CopyPrograms(const std::vector<db::listed_row>& rows, std::vector<std::size_t>& failed);
  // Cut: as Copy, then the rows whose programs were read are deleted as
  // DeletePrograms does; with the program table listed (not under the "Favs"
  // root) the records name no program (-1), as their programs leave the
  // table. 0 (the changed mark set), db::ROWS_REFUSED, -5.
  int CutPrograms(const std::vector<db::listed_row>& rows, std::vector<std::size_t>& failed);
  // Delete of the rows as the shown list decides (db::delete_listed_rows): a
  // favourite list loses the entry at each row, by its position. 0 (the
  // changed mark set), db::ROWS_REFUSED, -5.
  int DeletePrograms(const std::vector<db::listed_row>& rows);
  // The drag-and-drop move of the shown list's rows (g_viewFilter) to place
  // `target` of the list without them (db::move_listed_rows). 0 (the changed
  // mark set) or a refusal with nothing changed; -5.
  int MovePrograms(const std::vector<std::uint32_t>& rows, std::uint32_t target);

  int FindSatelliteByName(std::string_view name, std::uint32_t* index = nullptr) const;
  int FindTransponder(std::uint32_t sat_id, std::uint32_t frequency) const;
  int FindProviderByName(int table, std::uint32_t unused, std::string_view name) const;
  int GetFavouriteMask(std::uint32_t program, std::uint32_t& mask) const;
  // Table position of the satellite with the id; -1 when none.
  int FindSatelliteIndex(std::uint32_t sat_id) const;

  // The tree's provider and satellite branches (0; -5 for an unknown
  // version) and the newest provider appended to them.
  int FillTree(platform::TreeControl& tree) const;
  void AddLastProviderToTree(platform::TreeControl& tree) const;
  // 1 when the program does not belong to the tree selection in g_selKind,
  // g_selItemName and g_selParentName, else 0; -5 for an unknown version.
  int IsProgramOutsideSelection(std::uint32_t program) const;
  // The same test for a whole list: built once from the current selection,
  // then asked for every program. Empty for an unknown version.
  std::optional<db::selection_filter> SelectionFilter() const;
  // Layout A: sorts with the key (kSortByName sorts the TV programs by name)
  // and returns 0; -5 in every other layout and for an unknown version.
  int SortTvPrograms(std::uint32_t key);
  // Position of the next program of the shown list (g_viewFilter) whose field
  // matches the text; -1 unknown field, -2 none, -5 for an unknown version.
  int FindProgram(std::string_view text, int field, std::uint32_t start) const;

  // Text dumps for diagnosis; nothing happens when the file cannot be created.
  void DumpProgramsText(const std::string& path) const;
  void DumpHeaderText(const std::string& path) const;

  // The block image of the active version, or nullptr for an unknown version.
  db::all_tables_block* ActiveBlock() { return block_for(m_version); }
  const db::all_tables_block* ActiveBlock() const { return block_for(m_version); }

 private:
  db::all_tables_block* block_for(std::uint32_t version);
  const db::all_tables_block* block_for(std::uint32_t version) const;

  db::db_header m_header;
  int m_loaded = 0;
  int m_changed = 0;
  int m_loadedProgramCount = 0;
  std::uint32_t m_version = 0;
  // One image per layout for the whole run; loading one layout leaves the others.
  std::array<db::all_tables_block, db::kLayoutCount> m_images;
};

extern CStbDatabase g_database;
