#include "ui_logic/sat_edit_form.h"

#include <string_view>

#include "database/predefined_satellites.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/number_text.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"

namespace {

// The stored position is 16 bits of tenths of a degree: 0 to 6553,5. A
// receiver's database may hold any of them, so the dialog takes every value
// the field can hold and refuses only what it cannot.
constexpr unsigned kMaxPosition = 0xFFFF;
constexpr int kMinLo = 3350;
constexpr int kMaxLo = 14900;
constexpr std::size_t kNameLimit = 15;
// The degree and LO texts are read up to this many characters.
constexpr std::size_t kTextLimit = 15;

int StandardLoItem(unsigned value) {
  for (std::size_t i = 0; i < kLoValues.size(); ++i) {
    if (kLoValues[i] == value) return static_cast<int>(i);
  }
  return -1;
}

// Selects the box's item of a standard value; another value leaves the box.
void SelectLoItem(LoBoxForm& box, unsigned value) {
  const int item = StandardLoItem(value);
  if (item < 0) return;
  box.selection = item;
  box.text = item == 0 ? box.item0 : std::to_string(kLoValues[item]);
}

}  // namespace

std::string EastWestText(char byte) {
  return byte == '\0' ? std::string() : NameToWindow(std::string_view(&byte, 1));
}

LoBoxForm LoBoxFor(unsigned value) {
  LoBoxForm box;
  const int item = StandardLoItem(value);
  box.item0 = item < 0 ? std::to_string(value) : "0";
  box.selection = item < 0 ? 0 : item;
  box.text = box.selection == 0 ? box.item0 : std::to_string(kLoValues[box.selection]);
  return box;
}

SatEditModel::SatEditModel(const std::string& name) {
  std::uint32_t index = 0;
  int result = g_database.FindSatelliteByName(name, &index);
  if (result >= 0) result = g_database.GetRecord(db::TBL_SAT, index, rec_);
  if (CheckResult(db::TBL_SAT, result < 0 ? result : 0)) return;
  index_ = index;
  has_satellite_ = true;
}

SatEditForm SatEditModel::InitialForm() const {
  using namespace db::sat_slot;
  SatEditForm form;
  if (!has_satellite_) return form;
  g_satName = rec_.name;
  form.name = NameToWindow(rec_.name);
  form.degree = FormatDegreeTenths(rec_.slot[position]);
  form.east_west = EastWestText(static_cast<char>(rec_.slot[east_west]));
  form.lower_lo = LoBoxFor(rec_.slot[lo_low]);
  form.upper_lo = LoBoxFor(rec_.slot[lo_high]);
  const std::int32_t d = static_cast<std::int32_t>(rec_.slot[diseqc]);
  form.diseqc = d >= 0 && d <= 6 ? d : -1;
  const std::int32_t t = static_cast<std::int32_t>(rec_.slot[tone]);
  form.tone = t >= 0 && t <= 2 ? t : -1;
  form.positioner = rec_.slot[positioner] == 1;
  return form;
}

bool SatEditModel::FillDefaults(SatEditForm& form) const {
  // A name the code page cannot hold names no predefined satellite.
  const NameBytes name = NameFromWindow(form.name);
  const std::int16_t row = name.ok() ? db::find_preset_sat(name.bytes.substr(0, kNameLimit)) : -1;
  if (row < 0) {
    platform::ShowMessage("Cannot find predefined sat parameters.");
    return false;
  }
  const std::uint16_t r = static_cast<std::uint16_t>(row);
  form.degree = FormatDegreeTenths(db::preset_sat_position(r));
  form.east_west = db::preset_sat_east_west(r) == 'E' ? "E" : "W";
  SelectLoItem(form.lower_lo, db::preset_sat_lo_low(r));
  SelectLoItem(form.upper_lo, db::preset_sat_lo_high(r));
  const int d = db::preset_sat_diseqc(r);
  if (d >= 0 && d <= 6) form.diseqc = d;
  const int t = db::preset_sat_tone(r);
  if (t >= 0 && t <= 2) form.tone = t;
  const int p = db::preset_sat_positioner(r);
  if (p == 0 || p == 1) form.positioner = p == 1;
  return true;
}

bool SatEditModel::ReadLo(const LoBoxForm& box, const char* message, std::uint32_t& value) const {
  if (box.selection > 0 && box.selection < static_cast<int>(kLoValues.size())) {
    value = kLoValues[box.selection];
    return true;
  }
  if (box.selection == 0) {
    // Item 0 stands for the satellite's own value, which it shows.
    const std::optional<std::int64_t> own = ReadDecimalIn(box.item0, 0, 0xFFFF);
    value = own ? static_cast<std::uint32_t>(*own) : 0;
    return true;
  }
  // A typed value: the number the text begins with ("10600 MHz" is 10600),
  // made positive. A text without a number is 0 and so out of range.
  const std::optional<std::int64_t> typed = ReadDecimal(std::string_view(box.text).substr(0, kTextLimit));
  const std::int64_t v = typed.value_or(0);
  // Negated only where that cannot overflow; anything below -kMaxLo is out.
  const std::int64_t magnitude = v >= 0 ? v : (v < -kMaxLo ? kMaxLo + 1 : -v);
  if (magnitude < kMinLo || magnitude > kMaxLo) {
    platform::ShowMessage(message);
    return false;
  }
  value = static_cast<std::uint32_t>(magnitude);
  return true;
}

bool SatEditModel::Ok(const SatEditForm& form) {
  using namespace db::sat_slot;
  refused_field_ = Field::none;
  if (!has_satellite_) {
    CheckResult(db::TBL_SAT, db::RES_NOT_FOUND);
    return false;
  }
  db::table_record rec = rec_;
  // The name is typed as window text and stored in the code page; a
  // character it cannot hold refuses the OK before anything is written.
  std::string name;
  if (!StorableName(form.name, name)) {
    refused_field_ = Field::name;
    return false;
  }
  // An unchanged name keeps all its characters; a new one is cut to 15.
  if (name != rec_.name) rec.name = name.substr(0, kNameLimit);

  // The number the text begins with, its sign dropped; refused only beyond
  // what the stored field holds, so that every stored position passes again.
  const std::optional<unsigned> pos =
      ReadDegreeTenths(std::string_view(form.degree).substr(0, kTextLimit), kMaxPosition);
  if (!pos) {
    platform::ShowMessage("Degree Range expected 0...6553,5");
    return false;
  }
  rec.slot[position] = *pos;
  // East or west is the byte of the text's first character in the code page,
  // refused as a name is when the code page has none; an empty box keeps the
  // stored byte.
  if (!form.east_west.empty()) {
    std::string byte;
    if (!StorableName(WindowTextPrefix(form.east_west, 1), byte)) {
      refused_field_ = Field::east_west;
      return false;
    }
    rec.slot[east_west] = static_cast<std::uint32_t>(static_cast<std::int8_t>(byte.at(0)));
  }

  std::uint32_t upper = 0;
  std::uint32_t lower = 0;
  if (!ReadLo(form.upper_lo, "LNB Upper LO Range expected 3350...14900", upper)) return false;
  if (!ReadLo(form.lower_lo, "LNB Lower LO Range expected 3350...14900", lower)) return false;
  rec.slot[lo_high] = upper;
  rec.slot[lo_low] = lower;
  if (form.diseqc >= 0 && form.diseqc <= 6) rec.slot[diseqc] = static_cast<std::uint32_t>(form.diseqc);
  if (form.tone >= 0 && form.tone <= 2) rec.slot[tone] = static_cast<std::uint32_t>(form.tone);
  rec.slot[positioner] = form.positioner ? 1 : 0;

  g_database.SetSatellite(index_, rec);
  rec_ = rec;
  g_satName = rec.name;
  return true;
}
