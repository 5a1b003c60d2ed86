#include "database/tree_lists.h"

#include <algorithm>
#include <array>
#include <vector>

#include "database/decimal_text.h"
#include "database/edit_state.h"
#include "database/table_queries.h"

namespace db {
namespace {

using platform::kNoTreeItem;
using platform::TreeItem;

// Rows of a table as far as both its count and its capacity reach, so that a
// damaged counter never leads a walk outside the table.
std::size_t rows(std::uint16_t count, std::size_t capacity) {
  return std::min<std::size_t>(count, capacity);
}

// The second root; the third follows it. The tree view builds "Favs",
// "Providers", "Satellites" in this order and the engine knows them by place.
TreeItem providers_root(const platform::TreeControl& tree) {
  return tree.NextSibling(tree.FirstRoot());
}

// Transponder positions grouped by their satellite byte, each group in
// table order, so the tree is filled in one pass over the transponders
// instead of one per satellite.
class transponders_by_sat {
 public:
  explicit transponders_by_sat(const all_tables_block& b) {
    const std::size_t n = rows(b.ts_count(), kMaxTransponders);
    for (std::size_t i = 0; i < n; ++i) ++start_[st_ts::sat_id.get(b.ts(i)) + 1u];
    for (std::size_t s = 1; s < start_.size(); ++s) start_[s] += start_[s - 1];
    std::array<std::uint16_t, 257> next = start_;
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      order_[next[st_ts::sat_id.get(b.ts(i))]++] = static_cast<std::uint16_t>(i);
    }
  }

  // The transponders of the satellite with the id, compared as numbers: a
  // satellite whose id is above 255 owns none.
  template <typename Visit>
  void for_each_of(std::uint16_t sat_id, Visit visit) const {
    if (sat_id > 0xFF) return;
    for (std::size_t k = start_[sat_id]; k < start_[sat_id + 1u]; ++k) visit(order_[k]);
  }

 private:
  std::array<std::uint16_t, 257> start_{};  // group s covers order_[start_[s] .. start_[s+1])
  std::vector<std::uint16_t> order_;
};

void fill_providers(const all_tables_block& b, platform::TreeControl& tree, TreeItem root) {
  const std::size_t n = rows(b.provider_count(), kMaxProviders);
  for (std::size_t i = 0; i < n; ++i) tree.AppendChild(root, read_name(b.provider(i)));
}

void fill_satellites(const all_tables_block& b, platform::TreeControl& tree, TreeItem root) {
  const transponders_by_sat groups(b);
  const std::size_t n = rows(b.sat_count(), kMaxSats);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* sat = b.sat(i);
    const TreeItem item = tree.AppendChild(root, read_name(sat + st_sat::name));
    bool any = false;
    groups.for_each_of(st_sat::sat_id.get(sat), [&](std::uint16_t t) {
      tree.AppendChild(item, std::to_string(st_ts::frequency.get(b.ts(t))));
      any = true;
    });
    if (!any) tree.AppendChild(item, "Empty");
  }
}

TreeItem last_child(const platform::TreeControl& tree, TreeItem parent) {
  TreeItem last = kNoTreeItem;
  for (TreeItem c = tree.FirstChild(parent); c != kNoTreeItem; c = tree.NextSibling(c)) last = c;
  return last;
}

// The kind bit that decides: the bits are tested in the order satellite,
// transponder, provider, "Favs" root and the first one set counts (the tree
// sets at most one); 0 when none is set.
std::uint8_t deciding_kind(std::uint8_t kind) {
  for (std::uint8_t bit : {SEL_SATELLITE, SEL_TRANSPONDER, SEL_PROVIDER, SEL_FAVS_ROOT}) {
    if (kind & bit) return bit;
  }
  return 0;
}

// Calls visit with the entries of the nine lists in turn, until it returns
// true; whether it did.
template <typename Visit>
bool for_each_fav_entry(const all_tables_block& b, Visit visit) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t n = rows(b.fav_count(k), kMaxFavEntries);
    for (std::size_t j = 0; j < n; ++j) {
      if (visit(b.fav_entry(k, j))) return true;
    }
  }
  return false;
}

}  // namespace

tree_selection current_tree_selection() { return {g_selKind, g_selItemName, g_selParentName}; }

selection_filter::selection_filter(const all_tables_block& b, const tree_selection& selection)
    : b_(&b) {
  // Texts count up to a zero byte, as the tree's do.
  const std::string item(terminated(selection.item));
  const std::string parent(terminated(selection.parent));
  switch (deciding_kind(selection.kind)) {
    case SEL_SATELLITE:
      test_ = test::satellite;
      sat_id_ = find_satellite_by_name(b, item);  // the first one with the name; -1 none
      break;
    case SEL_TRANSPONDER:
      test_ = test::transponder;
      sat_id_ = find_satellite_by_name(b, parent);
      // "Empty" and every other text without a leading number is frequency 0.
      frequency_ = leading_decimal(item);
      break;
    case SEL_PROVIDER:
      test_ = test::provider;
      provider_ = item;
      break;
    case SEL_FAVS_ROOT:
      test_ = test::favs;
      for_each_fav_entry(b, [this](std::uint16_t program) {
        if (program < kMaxPrograms) in_favs_.set(program);
        return false;
      });
      break;
    default:
      break;
  }
}

bool selection_filter::on_selected_transponders(const std::uint8_t* program) const {
  if (sat_id_ < 0) return false;
  const std::uint16_t t = st_program::ts_index.get(program);
  if (t >= rows(b_->ts_count(), kMaxTransponders)) return false;
  const std::uint8_t* ts = b_->ts(t);
  if (st_ts::sat_id.get(ts) != sat_id_) return false;
  return test_ != test::transponder || st_ts::frequency.get(ts) == frequency_;
}

bool selection_filter::of_selected_provider(const std::uint8_t* program) const {
  const std::uint16_t p = st_program::provider_index.get(program);
  if (p >= rows(b_->provider_count(), kMaxProviders)) return false;
  return name_equals(b_->provider(p), provider_);
}

int selection_filter::outside(std::uint32_t program) const {
  if (test_ == test::none) return 0;
  if (program >= rows(b_->program_count(), kMaxPrograms)) return 1;
  switch (test_) {
    case test::favs:
      return in_favs_.test(program) ? 0 : 1;
    case test::provider:
      return of_selected_provider(b_->program(program)) ? 0 : 1;
    default:
      return on_selected_transponders(b_->program(program)) ? 0 : 1;
  }
}

int program_not_in_selection(const all_tables_block& b, std::uint32_t program) {
  // For one program, the lists are searched for it alone rather than for
  // the membership of every program a filter works out.
  if (deciding_kind(g_selKind) == SEL_FAVS_ROOT) {
    if (program >= rows(b.program_count(), kMaxPrograms)) return 1;
    return for_each_fav_entry(b, [program](std::uint16_t e) { return e == program; }) ? 0 : 1;
  }
  return selection_filter(b, current_tree_selection()).outside(program);
}

int fill_tree_lists(const all_tables_block& b, platform::TreeControl& tree) {
  const TreeItem providers = providers_root(tree);
  if (providers == kNoTreeItem) return 0;
  fill_providers(b, tree, providers);
  const TreeItem satellites = tree.NextSibling(providers);
  if (satellites != kNoTreeItem) fill_satellites(b, tree, satellites);
  return 0;
}

void tree_add_last_provider(const all_tables_block& b, platform::TreeControl& tree) {
  const std::size_t n = rows(b.provider_count(), kMaxProviders);
  if (n == 0) return;
  const TreeItem root = providers_root(tree);
  if (root == kNoTreeItem) return;
  const std::string name = read_name(b.provider(n - 1));
  // Only the newest provider is looked at: one that was added before it
  // shows once the tree is rebuilt.
  const TreeItem last = last_child(tree, root);
  if (last != kNoTreeItem && tree.ItemText(last) == name) return;
  tree.AppendChild(root, name);
}

}  // namespace db
