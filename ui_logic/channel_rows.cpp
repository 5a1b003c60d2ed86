#include "ui_logic/channel_rows.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

#include "database/edit_state.h"
#include "database/records.h"
#include "database/stb_database.h"
#include "database/table_ids.h"
#include "database/tree_lists.h"
#include "platform/message_box.h"
#include "ui_logic/window_text.h"

const std::array<ChannelColumnInfo, kChannelColumns> kChannelColumnInfo = {{
    {"Ch No", 42},
    {"Channel Name", 130},
    {"Stat.", 42},
    {"Provider", 130},
    {"Satellite", 130},
    {"Tr. Frequency", 80},
    {"Symbolrate", 65},
    {"Pol.", 40},
    {"FEC", 50},
    {"FAVs", 70},
}};

std::string_view RowTexts::view(std::size_t column) const {
  if (column >= end_.size()) return {};
  const std::size_t begin = Begin(column);
  return std::string_view(joined_).substr(begin, end_[column] - begin);
}

void RowTexts::Set(std::size_t column, std::string_view text) {
  if (column >= end_.size()) return;
  const std::size_t begin = Begin(column);
  const std::size_t old_size = end_[column] - begin;
  joined_.replace(begin, old_size, text);
  for (std::size_t c = column; c < end_.size(); ++c) {
    end_[c] = static_cast<std::uint32_t>(end_[c] - old_size + text.size());
  }
}

namespace {

using db::table_record;

constexpr int kFavLists = 9;

struct ShownRange {
  bool programs = true;  // the program table, else favourite list `list`
  int list = 0;
  std::uint32_t start = 0, end = 0;
};

// The positions the filter's mode bit picks from a table of total entries of
// which the first tv are TV programs.
void PickMode(std::uint32_t total, std::uint32_t tv, ShownRange& range) {
  if (tv > total) tv = total;
  if (g_viewFilter & VF_TV_RADIO) {
    range.start = 0, range.end = total;
  } else if (g_viewFilter & VF_TV) {
    range.start = 0, range.end = tv;
  } else if (g_viewFilter & VF_RADIO) {
    range.start = tv, range.end = total;
  } else {
    range.start = range.end = 0;
  }
}

bool ChooseRange(ShownRange& range) {
  if (g_viewFilter & VF_PROGRAMS) {
    std::uint32_t total = 0, tv = 0;
    g_database.GetParam(db::PAR_PROGRAM_COUNT, total);
    g_database.GetParam(db::PAR_TV_COUNT, tv);
    range.programs = true;
    PickMode(total, tv, range);
    return true;
  }
  range.programs = false;
  range.list = -1;
  for (int k = 0; k < kFavLists; ++k) {
    if (g_viewFilter & (VF_FAV1 << k)) {
      range.list = k;
      break;
    }
  }
  if (range.list < 0) {
    platform::ShowMessage("Program executing error:\nUnknown FAV list!", platform::MB_ICONERROR);
    return false;
  }
  table_record rec;
  rec.slot[db::fav_slot::position] = 0;
  if (CheckResult(db::TBL_FAV, g_database.GetRecord(db::TBL_FAV, range.list, rec))) return false;
  PickMode(rec.slot[db::fav_slot::count], rec.slot[db::fav_slot::tv_count], range);
  return true;
}

// Texts shared by every row of one build.
struct BuildContext {
  // A damaged database can fail the same read on every row; one box per
  // build tells the user, the rows go on being built.
  bool Check(int table, int result) {
    if (result == 0) return false;
    if (!reported) CheckResult(table, result);
    reported = true;
    return true;
  }
  bool reported = false;
  std::uint32_t tv = 0;
  // Favourite membership per program index, bit k for list k, read once per
  // build instead of once per row.
  std::vector<std::uint16_t> fav_mask;
  bool favs_read = false;

  // What one build has read of a provider, and of a transponder with its
  // satellite: many programs share them, and the database does not change
  // while the rows are built, so each is read and formatted once per build.
  struct ProviderTexts {
    int result = 0;
    std::string name;
  };
  struct TransponderTexts {
    int result = 0;  // of the transponder's read
    std::string frequency, symbol_rate;
    const char* pol = "";
    const char* fec = "";
    int sat_result = 0;  // of the satellite's search and read
    std::string sat_name;
  };
  // By table index, sized by the tables' counts; an index beyond them is read
  // each time (and fails as the database decides).
  std::vector<std::optional<ProviderTexts>> providers;
  std::vector<std::optional<TransponderTexts>> transponders;
  std::unordered_map<std::uint32_t, int> sat_indexes;  // by satellite id
};

void ReadFavouriteMasks(BuildContext& ctx) {
  std::uint32_t programs = 0, lists = 0;
  g_database.GetParam(db::PAR_PROGRAM_COUNT, programs);
  g_database.GetParam(db::PAR_FAV_LISTS, lists);
  ctx.fav_mask.assign(programs, 0);
  for (std::uint32_t k = 0; k < lists && k < static_cast<std::uint32_t>(kFavLists); ++k) {
    table_record rec;
    rec.slot[db::fav_slot::position] = 0;
    if (ctx.Check(db::TBL_FAV, g_database.GetRecord(db::TBL_FAV, k, rec))) return;
    const std::uint32_t count = rec.slot[db::fav_slot::count];
    for (std::uint32_t j = 0; j < count; ++j) {
      rec.slot[db::fav_slot::position] = j;
      if (ctx.Check(db::TBL_FAV, g_database.GetRecord(db::TBL_FAV, k, rec))) return;
      const std::uint32_t entry = rec.slot[db::fav_slot::entry];
      if (entry < ctx.fav_mask.size()) ctx.fav_mask[entry] |= static_cast<std::uint16_t>(1u << k);
    }
  }
  ctx.favs_read = true;
}

const char* PolarisationText(std::uint32_t code) {
  static const char* const kTexts[] = {"H", "V", "L", "R"};
  return code < 4 ? kTexts[code] : " ";
}

const char* FecText(std::uint32_t code) {
  static const char* const kTexts[] = {"Auto", "1/2", "2/3", "3/4", "4/5", "5/6", "6/7", "7/8"};
  return code < 8 ? kTexts[code] : "    ";
}

BuildContext::ProviderTexts ReadProvider(std::uint32_t provider_index) {
  BuildContext::ProviderTexts texts;
  table_record rec;
  texts.result = g_database.GetRecord(db::TBL_PROVIDER, provider_index, rec);
  texts.name = NameToWindow(rec.name);
  return texts;
}

// Reads a transponder and its satellite and formats their texts.
BuildContext::TransponderTexts ReadTransponder(std::uint32_t ts_index, BuildContext& ctx) {
  BuildContext::TransponderTexts texts;
  table_record ts;
  texts.result = g_database.GetRecord(db::TBL_TS, ts_index, ts);
  if (texts.result != 0) return texts;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(ts.slot[db::ts_slot::frequency]));
  texts.frequency = buf;
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(ts.slot[db::ts_slot::symbol_rate]));
  texts.symbol_rate = buf;
  texts.pol = PolarisationText(ts.slot[db::ts_slot::polarisation]);
  texts.fec = FecText(ts.slot[db::ts_slot::fec]);

  const std::uint32_t sat_id = ts.slot[db::ts_slot::sat_id];
  auto found = ctx.sat_indexes.find(sat_id);
  if (found == ctx.sat_indexes.end()) found = ctx.sat_indexes.emplace(sat_id, g_database.FindSatelliteIndex(sat_id)).first;
  const int sat_index = found->second;
  table_record sat;
  // A satellite id that no row has gives -1, read as the row beyond every
  // table: the box names the read's own refusal.
  texts.sat_result = g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(sat_index), sat);
  texts.sat_name = NameToWindow(sat.name);
  return texts;
}

// The texts of table row index as read: from the build's cache, read into it
// at the first use; an index beyond the cache is read into scratch each time.
template <class Texts, class Read>
const Texts& ReadOnce(std::vector<std::optional<Texts>>& cache, std::uint32_t index, Texts& scratch,
                      Read read) {
  if (index >= cache.size()) return scratch = read();
  std::optional<Texts>& slot = cache[index];
  if (!slot) slot = read();
  return *slot;
}

// Fills the ten texts of item, whose key is still the shown position. A
// failed read stops the filling; the texts not reached stay empty.
void FormatItemTexts(ChannelListItem& item, BuildContext& ctx) {
  table_record prog;
  if (ctx.Check(db::TBL_PROGRAM,
                  g_database.GetRecord(db::TBL_PROGRAM, static_cast<std::uint32_t>(item.program_index), prog)))
    return;
  item.text.Reserve(88);  // a row's ten texts, mostly
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", item.key + 1);
  item.text.Set(COL_CH_NO, buf);
  const std::string& name = prog.name;
  const bool selector = !name.empty() && static_cast<signed char>(name[0]) >= 1 &&
                        static_cast<signed char>(name[0]) <= 31;
  item.text.Set(COL_NAME, NameToWindow(selector ? std::string_view(name).substr(1) : std::string_view(name)));

  std::string status = "     ";
  const std::uint32_t flags = prog.slot[db::program_slot::flags];
  status[0] = static_cast<std::uint32_t>(item.program_index) < ctx.tv ? 'T' : 'R';
  if (flags & db::PF_LOCKED) status[2] = 'L';
  if (flags & db::PF_SCPC) status[3] = 'S';
  if (flags & db::PF_SCRAMBLED) status[4] = 'C';
  item.text.Set(COL_STATUS, status);

  const std::uint32_t provider_index = prog.slot[db::program_slot::provider_index];
  BuildContext::ProviderTexts provider_scratch;
  const BuildContext::ProviderTexts& provider = ReadOnce(
      ctx.providers, provider_index, provider_scratch, [&] { return ReadProvider(provider_index); });
  if (ctx.Check(db::TBL_PROVIDER, provider.result)) return;
  item.text.Set(COL_PROVIDER, provider.name);

  const std::uint32_t ts_index = prog.slot[db::program_slot::ts_index];
  BuildContext::TransponderTexts ts_scratch;
  const BuildContext::TransponderTexts& t =
      ReadOnce(ctx.transponders, ts_index, ts_scratch, [&] { return ReadTransponder(ts_index, ctx); });
  if (ctx.Check(db::TBL_TS, t.result)) return;
  item.text.Set(COL_FREQUENCY, t.frequency);
  item.text.Set(COL_SYMBOL_RATE, t.symbol_rate);
  item.text.Set(COL_POL, t.pol);
  item.text.Set(COL_FEC, t.fec);

  if (ctx.Check(db::TBL_SAT, t.sat_result)) return;
  item.text.Set(COL_SATELLITE, t.sat_name);

  if (!ctx.favs_read) return;
  std::string favs = "         ";
  const auto index = static_cast<std::size_t>(item.program_index);
  const std::uint16_t mask = index < ctx.fav_mask.size() ? ctx.fav_mask[index] : 0;
  for (int k = 0; k < kFavLists; ++k) {
    if (mask & (1u << k)) favs[static_cast<std::size_t>(k)] = static_cast<char>('1' + k);
  }
  item.text.Set(COL_FAVS, favs);
}

}  // namespace

bool CheckResult(int table, int result) {
  if (result == 0) return false;
  char buf[48];
  std::snprintf(buf, sizeof buf, "Error: %d->(%d)", table, result);
  platform::ShowMessage(buf, platform::MB_OK);
  return true;
}

bool BuildChannelItems(std::vector<ChannelListItem>& items) {
  items.clear();
  ShownRange range;
  if (!ChooseRange(range)) return false;

  BuildContext ctx;
  g_database.GetParam(db::PAR_TV_COUNT, ctx.tv);
  ReadFavouriteMasks(ctx);
  std::uint32_t providers = 0, transponders = 0;
  g_database.GetParam(db::PAR_PROVIDER_COUNT, providers);
  g_database.GetParam(db::PAR_TS_COUNT, transponders);
  ctx.providers.resize(providers);
  ctx.transponders.resize(transponders);

  // The favourite lists are always shown with no selection kind, so only the
  // program table is ever filtered by the tree's selection.
  const db::all_tables_block* block = g_database.ActiveBlock();
  const bool filtered = g_selKind != 0 && block != nullptr;
  std::unique_ptr<db::selection_filter> filter;
  if (filtered) filter = std::make_unique<db::selection_filter>(*block, db::current_tree_selection());

  items.reserve(range.end - range.start);
  for (std::uint32_t p = range.start; p < range.end; ++p) {
    if (filtered && filter->outside(p) != 0) continue;
    // Built in place: a row's ten texts are not moved once more.
    ChannelListItem& item = items.emplace_back();
    item.key = static_cast<int>(p);
    if (range.programs) {
      item.program_index = static_cast<int>(p);
    } else {
      table_record rec;
      rec.slot[db::fav_slot::position] = p;
      if (ctx.Check(db::TBL_FAV, g_database.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(range.list), rec))) {
        items.pop_back();
        return false;
      }
      item.program_index = static_cast<int>(rec.slot[db::fav_slot::entry]);
    }
    FormatItemTexts(item, ctx);
    item.key = static_cast<int>(items.size()) - 1;
  }
  return true;
}

std::string MakeShortString(const std::string& text, int width, int offset,
                            const std::function<int(const std::string&)>& extent) {
  if (text.empty() || extent(text) + offset <= width) return text;
  static const std::string kMarker = "...";
  const int marker = extent(kMarker);
  // Cut by characters: a row's texts are window text (UTF-8).
  const std::size_t length = WindowTextLength(text);
  std::size_t keep = length > 1 ? length - 1 : 1;
  for (; keep > 1; --keep) {
    if (extent(std::string(WindowTextPrefix(text, keep))) + offset + marker <= width) break;
  }
  return std::string(WindowTextPrefix(text, keep)) + kMarker;
}
