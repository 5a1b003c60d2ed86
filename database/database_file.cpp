#include "database/database_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "database/edit_state.h"
#include "database/editor_config.h"
#include "database/program_moves.h"
#include "database/stb_database.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"

namespace db {

void purge_unused_providers(all_tables_block& b) {
  const std::size_t count = b.provider_count();
  const std::size_t programs = b.program_count();
  if (count == 0 || count > kMaxProviders || programs > kMaxPrograms) return;

  std::vector<bool> used(count, false);
  for (std::size_t i = 0; i < programs; ++i) {
    const std::uint16_t p = st_program::provider_index.get(b.program(i));
    if (p < count) used[p] = true;
  }

  // removed_below[q]: how many unused providers stand below old position q.
  // A program's index drops by that many; one beyond the table drops by all.
  std::vector<std::uint16_t> removed_below(count + 1, 0);
  for (std::size_t q = 0; q < count; ++q) {
    removed_below[q + 1] = static_cast<std::uint16_t>(removed_below[q] + (used[q] ? 0 : 1));
  }
  const std::uint16_t removed = removed_below[count];
  if (removed == 0) return;

  for (std::size_t i = 0; i < programs; ++i) {
    std::uint8_t* r = b.program(i);
    const std::uint16_t p = st_program::provider_index.get(r);
    st_program::provider_index.set(r, static_cast<std::uint16_t>(p - removed_below[std::min<std::size_t>(p, count)]));
  }
  // Cut and copied programs keep naming their providers; one whose provider
  // was removed names none, so that a paste refuses it rather than putting
  // the program under another provider.
  for (program_info& info : g_clipboard) {
    const std::uint16_t p = info.provider_index;
    if (p >= count) continue;
    info.provider_index = used[p] ? static_cast<std::uint16_t>(p - removed_below[p]) : 0xFFFF;
  }

  // Names move down one slot per removed provider, as the receiver does it, so
  // the slots left behind the new count hold what the receiver leaves there.
  std::size_t live = count;
  std::size_t pos = 0;
  for (std::size_t q = 0; q < count; ++q) {
    if (used[q]) {
      ++pos;
      continue;
    }
    if (pos + 1 < live) {
      std::memmove(b.provider(pos), b.provider(pos + 1), (live - pos - 1) * provider_name::size);
    }
    --live;
  }
  b.set_provider_count(static_cast<std::uint16_t>(live));
}

}  // namespace db

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int CStbDatabase::Load(const std::string& path) {
  // Only a regular file can hold a database; a FIFO or a device would block
  // the open or the reads, or feed endless bytes.
  FilePtr f(platform::OpenRegularFileForReading(path));
  if (!f) return -1;

  std::uint8_t head[db::kHeaderSize];
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) return -2;
  const db::db_header header = db::decode_header(head);

  const db::block_layout* layout = db::layout_for_version(header.version);
  if (layout == nullptr) {
    f.reset();
    platform::ShowMessage("Unknown database version", platform::MB_OK, 0);
    return -5;
  }

  // The file is read and verified in scratch storage: the database in memory
  // stays as it was until the new one has passed every check.
  db::all_tables_block scratch(*layout);
  const std::size_t got = std::fread(scratch.data(), 1, scratch.size(), f.get());
  f.reset();
  if (got != scratch.size()) return -3;
  if (db::byte_sum16(scratch.data(), scratch.size()) != header.byte_sum) return -4;
  if (!db::tables_checksum_ok(scratch.data(), scratch.size())) return -4;
  if (!scratch.counters_within_capacity()) return kLoadDamagedCounters;

  db::all_tables_block& image = m_images[static_cast<int>(layout->id)];
  std::memcpy(image.data(), scratch.data(), scratch.size());
  m_header = header;
  m_loaded = 1;
  m_version = header.version;
  m_loadedProgramCount = image.program_count();
  PurgeUnusedProviders();
  // The clipboard stays, but its indexes meant rows of the earlier database.
  db::rebase_clipboard(image);
  remember_last_file(path);
  m_changed = 1;
  return 0;
}

int CStbDatabase::Save(const std::string& path, int* error) {
  if (error != nullptr) *error = 0;
  db::all_tables_block* b = ActiveBlock();
  if (b == nullptr) {
    // Nothing that names a layout is held: writing would produce a file that
    // no reader accepts, so nothing is written.
    platform::ShowMessage("Unknown database version", platform::MB_OK, 0);
    return -1;
  }

  // The last line of defence against an engine fault: a block that Load
  // would refuse is not written, so the file on disk stays one that opens.
  if (!b->counters_within_capacity()) {
    platform::ShowMessage("The database in memory is damaged: it was not saved.",
                          platform::MB_ICONERROR, 0);
    return -1;
  }

  db::update_tables_checksum(*b);
  m_header.byte_sum = ByteSum16(b->data(), static_cast<std::uint32_t>(b->size()));
  m_header.length = static_cast<std::uint32_t>(b->size());
  const auto head = db::encode_header(m_header);

  const platform::FileWriteResult written =
      platform::WriteFile(path, {{head.data(), head.size()}, {b->data(), b->size()}},
                          platform::WhenFolderRefuses::kRefuse);
  if (written.outcome != platform::FileWrite::kReplaced && error != nullptr) *error = written.error;
  if (written.outcome == platform::FileWrite::kFolderRefused) return kSaveFolderNotWritable;
  if (written.outcome != platform::FileWrite::kReplaced) return -1;
  m_changed = 0;
  remember_last_file(path);
  return 0;
}
