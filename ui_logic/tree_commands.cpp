/*
 * Answers the tree's commands from g_database without a window: where a new frequency item goes,
 * renaming provider and satellite items, and tooltip texts. RenameTreeItem first turns the typed
 * window text into code-page bytes with StorableName, then writes through the provider or
 * satellite table and reports a failure with CheckResult. ItemTipText picks a tip by the item's
 * place in the tree and reads satellite or transponder rows on each call, so a tip follows edits
 * made since the tree was built.
 */
#include "ui_logic/tree_commands.h"

#include "database/decimal_text.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/number_text.h"
#include "ui_logic/sat_edit_form.h"
#include "ui_logic/window_text.h"

namespace {

// Names are cut to this many bytes; one code-page byte is one character, so this is also 15
// characters.
constexpr std::size_t kNameLimit = 15;

// The text at an index into a table, or the raw value as a signed number when it is past the end:
// a DiSEqC code of 9 with 7 texts shows "9", and 0xFFFFFFFF shows "-1".
std::string TextOf(const char* const* texts, std::size_t count, std::uint32_t value) {
  return value < count ? texts[value] : std::to_string(static_cast<std::int32_t>(value));
}

std::string SatelliteTip(const std::string& name) {
  using namespace db::sat_slot;
  std::uint32_t index = 0;
  // A satellite name that is not in the table, or a row that cannot be read, gives no tip.
  if (g_database.FindSatelliteByName(name, &index) < 0) return {};
  db::table_record rec;
  if (g_database.GetRecord(db::TBL_SAT, index, rec) != 0) return {};
  static const char* const kDiseqc[] = {"OFF", "A", "B", "C", "D", "Tone Burst A", "Tone Burst B"};
  static const char* const kTone[] = {"Auto", "On", "Off"};
  static const char* const kPositioner[] = {"No", "Yes"};
  // A tip is window text (UTF-8): "\xC2\xB0" is the degree sign, and the
  // east/west byte is a character of the code page like a name's.
  const std::string degree = FormatDegreeTenths(rec.slot[position] & 0xFFFF) + "\xC2\xB0 " +
                             EastWestText(static_cast<char>(rec.slot[east_west]));
  return "Degree: " + degree + ", Lower LO: " + std::to_string(rec.slot[lo_low]) +
         ", Upper LO: " + std::to_string(rec.slot[lo_high]) + " \nDiSEqC: " + TextOf(kDiseqc, 7, rec.slot[diseqc]) +
         ", 22Khz: " + TextOf(kTone, 3, rec.slot[tone]) + ", Positioner: " + TextOf(kPositioner, 2, rec.slot[positioner]);
}

std::string TransponderTip(const TreeItemTexts& item) {
  using namespace db::ts_slot;
  const int sat_id = g_database.FindSatelliteByName(item.parent);
  if (sat_id < 0) return {};
  // The item text begins with the frequency, so "11023 V" gives 11023; a negative result gives no
  // tip.
  const int frequency_text = db::leading_decimal(item.text);
  if (frequency_text < 0) return {};
  // The row is found by satellite id and frequency, so the tip shows the row's stored values, not
  // the item's text.
  const int row = g_database.FindTransponder(static_cast<std::uint32_t>(sat_id), static_cast<std::uint32_t>(frequency_text));
  if (row < 0) return {};
  db::table_record rec;
  if (g_database.GetRecord(db::TBL_TS, static_cast<std::uint32_t>(row), rec) != 0) return {};
  static const char* const kPol[] = {"Horizontal", "Vertical", "Circular Left", "Circular Right"};
  static const char* const kFec[] = {"AUTO", "1/2", "2/3", "3/4", "4/5", "5/6", "6/7", "7/8"};
  return "Freq: " + std::to_string(rec.slot[frequency]) + ", Symb: " + std::to_string(rec.slot[symbol_rate]) +
         " kS/s, FEC: " + TextOf(kFec, 8, rec.slot[fec]) + ", Pol: " + TextOf(kPol, 4, rec.slot[polarisation]) +
         ",\nNet ID: " + std::to_string(rec.slot[nid]) + ", Oryginal Net ID: " + std::to_string(rec.slot[onid]) +
         ", Transport Stream ID: " + std::to_string(rec.slot[tsid]);
}

}  // namespace

// A linear scan that stops at the first child not below f, so an equal frequency goes before the
// existing item: for children "10714 H" and "11023 V", f = 11000 gives 1.
std::size_t FrequencyItemPlace(const std::vector<std::string>& children, int f) {
  std::size_t i = 0;
  while (i < children.size() && db::leading_decimal(children[i]) < f) ++i;
  return i;
}

bool IsFixedTreeItem(const std::string& text) {
  if (text == kFavsRoot || text == kProvidersRoot || text == kSatellitesRoot) return true;
  // Each of "Fav 1" to "Fav 9" is built and compared, so "Fav 0" and "Fav 10" are not fixed.
  for (int k = 1; k <= 9; ++k) {
    if (text == "Fav " + std::to_string(k)) return true;
  }
  return false;
}

bool IsRenamableTreeItem(const TreeItemTexts& item) {
  return !IsFixedTreeItem(item.text) && (item.parent == kProvidersRoot || item.parent == kSatellitesRoot);
}

RenameResult RenameTreeItem(const TreeItemTexts& item, const std::string& new_text, std::string& new_name) {
  // Fixed items are refused with a message before anything else, so they never reach the database.
  if (IsFixedTreeItem(item.text)) {
    platform::ShowMessage("You cannot change name of this tree element.");
    return RenameResult::kRefused;
  }
  // Any other item that cannot be renamed, such as a transponder, is left without a message.
  if (!IsRenamableTreeItem(item)) return RenameResult::kUnchanged;
  // A character the code page cannot hold is refused before anything is
  // cut or written: the item keeps its name.
  std::string typed;
  if (!StorableName(new_text, typed)) return RenameResult::kRefused;
  if (typed == item.text) return RenameResult::kUnchanged;
  // substr keeps a shorter name whole; the cut name is both what is written and what is handed
  // back.
  const std::string name = typed.substr(0, kNameLimit);
  if (item.parent == kProvidersRoot) {
    const int index = g_database.FindProviderByName(db::TBL_PROVIDER, 0, item.text);
    db::table_record rec;
    rec.name = name;
    // A provider that is not found passes its negative index to CheckResult as the result, so it
    // is reported like a failed write.
    const int result = index < 0 ? index
                                 : g_database.EditRecord(db::TBL_PROVIDER, db::OP_SET,
                                                         static_cast<std::uint32_t>(index), rec);
    if (CheckResult(db::TBL_PROVIDER, result)) return RenameResult::kFailed;
  } else {
    std::uint32_t index = 0;
    db::table_record rec;
    // The satellite row is read first so that SetSatellite gets back its other slots with only the
    // name changed; a failed find or read is reported and nothing is written.
    int result = g_database.FindSatelliteByName(item.text, &index);
    if (result >= 0) result = g_database.GetRecord(db::TBL_SAT, index, rec);
    if (CheckResult(db::TBL_SAT, result < 0 ? result : 0)) return RenameResult::kFailed;
    rec.name = name;
    g_database.SetSatellite(index, rec);
  }
  // new_name is set only here, so on every other result the caller keeps the item's old text.
  new_name = name;
  return RenameResult::kRenamed;
}

bool HasItemTip(const TreeItemTexts& item) {
  if (item.text == kFavsRoot || item.text == kProvidersRoot || item.text == kSatellitesRoot) return true;
  // An item with this text gets no tip, even where its parent or grandparent would give one.
  if (item.text == kEmptySatellite) return false;
  return item.parent == kSatellitesRoot || item.grandparent == kSatellitesRoot;
}

std::string ItemTipText(const TreeItemTexts& item) {
  if (!HasItemTip(item)) return {};
  if (item.text == kProvidersRoot) return "List of providers.";
  if (item.text == kSatellitesRoot) return "List of satellites.";
  if (item.text == kFavsRoot) return "User favourite channels.";
  // Any item left has the satellites root as grandparent: a transponder under a satellite.
  if (item.parent == kSatellitesRoot) return SatelliteTip(item.text);
  return TransponderTip(item);
}
