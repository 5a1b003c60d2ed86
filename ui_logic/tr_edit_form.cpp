/*
 * Models the transponder edit and add dialogs in two variants. TrEdit2Model is opened from the
 * tree for a fixed satellite. TrEdit1Model is opened from the channel list and lets the user pick
 * the satellite and frequency in combos. Both keep a working transponder record and show it
 * through ShowRecord. On OK they read the form into a record in a fixed order (frequency, buttons,
 * symbol rate, ids) and stop at the first refused field after its message. They then append the
 * record to the transponder table or overwrite the edited row, and renew the checksum.
 * g_trFrequency carries frequencies between the tree and these dialogs.
 */
#include "ui_logic/tr_edit_form.h"

#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/number_text.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"

namespace {

using namespace db::ts_slot;

// The bounds are inclusive; they are passed to ReadDecimalIn and shown in the refusal message.
struct Range {
  int low;
  int high;
};

// A field is read up to this many characters.
constexpr std::size_t kFieldLimit = 11;

// A field's value: the number its text begins with (blanks and a sign before
// it allowed, whatever follows ignored) within the range; else the field's
// message with the text, and nothing. A negative number, a text without a
// number and one beyond any range are refused.
std::optional<std::uint32_t> ReadField(const std::string& field, Range range, const char* name) {
  // Longer text is cut to 11 characters; both the number read and the text quoted in the message
  // come from that cut.
  const std::string text = field.substr(0, kFieldLimit);
  const std::optional<std::int64_t> value = ReadDecimalIn(text, range.low, range.high);
  if (value) return static_cast<std::uint32_t>(*value);
  // For example, a frequency field holding "abc" gives "Unknown Frequency value: abc!" with "You
  // must enter value 1000..13000" on the next line.
  platform::ShowMessage("Unknown " + std::string(name) + " value: " + text + "!\nYou must enter value " +
                            std::to_string(range.low) + ".." + std::to_string(range.high),
                        platform::MB_ICONERROR);
  return std::nullopt;
}

constexpr Range kFrequencyRange{1000, 13000};
constexpr Range kSymbolRateRange{1000, 50000};
constexpr Range kIdRange{0, 65535};

bool ReadFrequency(const TrEditForm& form, db::table_record& rec) {
  const auto v = ReadField(form.frequency, kFrequencyRange, "Frequency");
  if (v) rec.slot[frequency] = *v;
  return v.has_value();
}

// The checked buttons' codes; a group with none checked keeps its code.
void ReadButtons(const TrEditForm& form, db::table_record& rec) {
  // The four polarisation buttons are their own codes 0 to 3.
  if (form.polarisation >= 0 && form.polarisation <= 3) rec.slot[polarisation] = form.polarisation;
  // form.fec holds a code, not a button index; FecButton serves only as the test that the code
  // belongs to one of the six buttons.
  if (form.fec >= 0 && FecButton(static_cast<std::uint32_t>(form.fec)) >= 0) rec.slot[fec] = form.fec;
}

bool ReadSymbolRate(const TrEditForm& form, db::table_record& rec) {
  const auto v = ReadField(form.symbol_rate, kSymbolRateRange, "Symbolrate");
  if (v) rec.slot[symbol_rate] = *v;
  return v.has_value();
}

bool ReadIds(const TrEditForm& form, db::table_record& rec) {
  const auto t = ReadField(form.tsid, kIdRange, "Transport Stream ID");
  if (!t) return false;
  rec.slot[tsid] = *t;
  const auto n = ReadField(form.nid, kIdRange, "Network ID");
  if (!n) return false;
  rec.slot[nid] = *n;
  const auto o = ReadField(form.onid, kIdRange, "Oryginal Network ID");
  if (!o) return false;
  rec.slot[onid] = *o;
  return true;
}

// A stored code that has no button shows as -1, so no radio is checked, and ReadButtons then keeps
// the stored code.
void ShowRecord(const db::table_record& rec, TrEditForm& form) {
  form.polarisation = PolarisationButton(rec.slot[polarisation]);
  form.fec = FecButton(rec.slot[fec]) >= 0 ? static_cast<int>(rec.slot[fec]) : -1;
  form.frequency = std::to_string(rec.slot[frequency]);
  form.symbol_rate = std::to_string(rec.slot[symbol_rate]);
  form.tsid = std::to_string(rec.slot[tsid]);
  form.nid = std::to_string(rec.slot[nid]);
  form.onid = std::to_string(rec.slot[onid]);
}

const char* Caption(int mode) { return mode == TR_EDIT ? "Edit transponder" : "Add transponder"; }

void RenewChecksum() { g_database.RenewChecksum(g_database.GetHeader()->version); }

}  // namespace

// Codes 0 to 3 are their own button index; any other code has no button.
int PolarisationButton(std::uint32_t code) { return code <= 3 ? static_cast<int>(code) : -1; }

// The button index is the position of the code in kFecButtonCodes, found by a linear search over
// its six entries.
int FecButton(std::uint32_t code) {
  for (int i = 0; i < 6; ++i) {
    if (static_cast<std::uint32_t>(kFecButtonCodes[i]) == code) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The tree's dialog

TrEdit2Model::TrEdit2Model(int value, int mode) : mode_(mode) {
  db::table_record sat;
  // value means different things per mode: the transponder's row in edit mode, the satellite id in
  // add mode.
  if (mode == TR_EDIT) {
    index_ = static_cast<std::uint32_t>(value);
    setup_result_ = g_database.GetRecord(db::TBL_TS, index_, working_);
    if (setup_result_ == 0) {
      // The table is switched to the satellite table only after the transponder read succeeds, so
      // a stored failure names the table whose read failed.
      setup_table_ = db::TBL_SAT;
      setup_result_ = g_database.GetRecord(
          db::TBL_SAT, static_cast<std::uint32_t>(g_database.FindSatelliteIndex(working_.slot[sat_id])), sat);
    }
  } else {
    // Only the satellite id comes from the caller; the carried byte of a new
    // transponder is 0 and the other fields come from the controls.
    working_.slot[sat_id] = static_cast<std::uint32_t>(value);
    working_.slot[aux] = 0;
    setup_table_ = db::TBL_SAT;
    setup_result_ = g_database.GetRecord(
        db::TBL_SAT, static_cast<std::uint32_t>(g_database.FindSatelliteIndex(working_.slot[sat_id])), sat);
  }
  // A failure leaves ready_ false; Ok then shows the same error again and refuses.
  if (CheckResult(setup_table_, setup_result_)) return;
  satellite_name_ = sat.name;
  ready_ = true;
}

TrEditForm TrEdit2Model::FormOf(const db::table_record& rec) const {
  TrEditForm form;
  form.caption = Caption(mode_);
  form.satellite = NameToWindow(satellite_name_);
  if (mode_ == TR_EDIT) {
    ShowRecord(rec, form);
  } else {
    form.polarisation = 0;
    form.fec = 0;
    // Add mode has no stored record to go back to, so restore is disabled and both radio groups
    // start at their first button.
    form.restore_enabled = false;
  }
  return form;
}

TrEditForm TrEdit2Model::InitialForm() {
  g_trFrequency = -1;
  return FormOf(working_);
}

TrEditForm TrEdit2Model::RestoredForm() const { return FormOf(working_); }

bool TrEdit2Model::Ok(const TrEditForm& form) {
  if (!ready_) {
    CheckResult(setup_table_, setup_result_);
    return false;
  }
  if (!ReadFrequency(form, working_)) return false;
  g_trFrequency = static_cast<int>(working_.slot[frequency]);
  ReadButtons(form, working_);
  if (!ReadSymbolRate(form, working_) || !ReadIds(form, working_)) return false;

  if (mode_ == TR_ADD) {
    std::uint32_t count = 0;
    if (CheckResult(db::TBL_TS, g_database.GetParam(db::PAR_TS_COUNT, count))) return false;
    // Inserting at position count appends the new transponder after the last one.
    const int result = g_database.EditRecord(db::TBL_TS, db::OP_INSERT, count, working_);
    if (result == db::RES_DUPLICATE_TS) {
      // The engine has named the duplicate already.
      g_trFrequency = -10;
      return false;
    }
    if (CheckResult(db::TBL_TS, result)) return false;
  } else {
    if (CheckResult(db::TBL_TS, g_database.EditRecord(db::TBL_TS, db::OP_SET, index_, working_))) return false;
  }
  RenewChecksum();
  // g_trFrequency is set again after the write, so it holds the frequency that was stored.
  g_trFrequency = static_cast<int>(working_.slot[frequency]);
  return true;
}

void TrEdit2Model::Cancel() { g_trFrequency = -1; }

// ---------------------------------------------------------------------------
// The channel list's dialog

TrEdit1Model::TrEdit1Model(int program_index, int mode) : program_index_(program_index), mode_(mode) {
  SetProgram();
}

// All state is reset first, so any failed read below leaves empty lists and no edited row.
void TrEdit1Model::SetProgram() {
  satellites_.Clear();
  frequencies_.Clear();
  satellite_pos_ = -1;
  frequency_pos_ = -1;
  edited_row_.reset();
  working_ = db::table_record{};
  db::table_record program;
  if (CheckResult(db::TBL_PROGRAM,
                  g_database.GetRecord(db::TBL_PROGRAM, static_cast<std::uint32_t>(program_index_), program))) {
    return;
  }
  // The program's ts_index is the row of its transponder in the transponder table.
  const std::uint32_t ts_row = program.slot[db::program_slot::ts_index];
  // Both modes start from the program's transponder: a new one takes its
  // carried byte from it.
  if (CheckResult(db::TBL_TS, g_database.GetRecord(db::TBL_TS, ts_row, working_))) return;
  db::table_record sat;
  const int sat_pos = g_database.FindSatelliteIndex(working_.slot[sat_id]);
  if (CheckResult(db::TBL_SAT, g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(sat_pos), sat))) return;
  const ComboBuild sats = BuildSatelliteList(satellites_, working_.slot[sat_id]);
  if (!sats.ok) return;
  satellite_pos_ = sats.preselect;
  // The program's transponder row is preselected. When it is not found, frequency_pos_ stays -1
  // and edited_row_ stays empty, so an edit OK refuses.
  const ComboBuild freqs = BuildFrequencyListAt(frequencies_, sat_pos, static_cast<int>(ts_row));
  if (!freqs.ok) {
    satellites_.Clear();
    return;
  }
  frequency_pos_ = freqs.preselect;
  if (frequency_pos_ >= 0) edited_row_ = static_cast<int>(ts_row);
}

TrEditForm TrEdit1Model::InitialForm() const {
  TrEditForm form;
  form.caption = Caption(mode_);
  form.restore_enabled = false;
  form.satellites = satellites_;
  form.satellite_sel = satellite_pos_;
  form.frequencies = frequencies_;
  if (mode_ == TR_EDIT) {
    ShowRecord(working_, form);
    form.frequency_sel = frequency_pos_;
  } else {
    form.polarisation = 0;
    form.fec = 0;
  }
  return form;
}

// A failed read clears both lists and forgets the edited row, so a later edit OK reports not found
// rather than overwriting another row.
void TrEdit1Model::LoadTransponder(int row, int position, TrEditForm& form) {
  db::table_record rec;
  if (CheckResult(db::TBL_TS, g_database.GetRecord(db::TBL_TS, static_cast<std::uint32_t>(row), rec))) {
    satellites_.Clear();
    frequencies_.Clear();
    edited_row_.reset();
    return;
  }
  working_ = rec;
  frequency_pos_ = position;
  edited_row_ = row;
  ShowRecord(working_, form);
  form.frequency_sel = position;
}

// In add mode, picking a frequency leaves the typed fields as they are; no record is loaded.
void TrEdit1Model::SelectFrequency(int position, TrEditForm& form) {
  if (mode_ != TR_EDIT) return;
  const std::optional<int> row = frequencies_.RowAt(position);
  if (row) LoadTransponder(*row, position, form);
}

void TrEdit1Model::SelectSatellite(int position, TrEditForm& form) {
  satellite_pos_ = position;
  form.satellite_sel = position;
  frequencies_.Clear();
  form.frequencies.Clear();
  form.frequency_sel = -1;
  frequency_pos_ = -1;
  edited_row_.reset();
  const std::optional<int> sat_row = satellites_.RowAt(position);
  if (!sat_row) return;
  db::table_record sat;
  if (CheckResult(db::TBL_SAT, g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(*sat_row), sat))) {
    satellites_.Clear();
    return;
  }
  if (!BuildFrequencyListAt(frequencies_, *sat_row, std::nullopt).ok) {
    satellites_.Clear();
    return;
  }
  form.frequencies = frequencies_;
  if (frequencies_.empty()) return;
  // The check above ensures item 0 exists; in edit mode the new satellite's first transponder
  // becomes the one edited.
  if (mode_ == TR_EDIT) LoadTransponder(*frequencies_.RowAt(0), 0, form);
}

bool TrEdit1Model::Ok(const TrEditForm& form) {
  // The fields are read into a copy, so a refused field leaves working_ and the shown record as
  // they were.
  db::table_record rec = working_;
  if (!ReadFrequency(form, rec)) return false;
  ReadButtons(form, rec);
  if (!ReadSymbolRate(form, rec)) return false;
  const std::optional<int> sat_row = satellites_.RowAt(satellite_pos_);
  if (!sat_row) {
    platform::ShowMessage("Error: Can not recognize choosed satellite!", platform::MB_ICONERROR);
    return false;
  }
  db::table_record sat;
  if (CheckResult(db::TBL_SAT, g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(*sat_row), sat))) {
    return false;
  }
  // The satellite id comes from the current selection, so an edit can move the transponder to
  // another satellite.
  rec.slot[sat_id] = sat.slot[db::sat_slot::sat_id];
  if (!ReadIds(form, rec)) return false;

  if (mode_ == TR_ADD) {
    std::uint32_t count = 0;
    if (CheckResult(db::TBL_TS, g_database.GetParam(db::PAR_TS_COUNT, count))) return false;
    const int result = g_database.EditRecord(db::TBL_TS, db::OP_INSERT, count, rec);
    if (result == db::RES_DUPLICATE_TS) {
      // On a duplicate, the lists and the working record are rebuilt from the program's
      // transponder, undoing the selections made in the dialog.
      SetProgram();
      return false;
    }
    if (CheckResult(db::TBL_TS, result)) return false;
  } else {
    if (!edited_row_) {
      // Edit mode without an edited row reports a not-found result through CheckResult and writes
      // nothing.
      CheckResult(db::TBL_TS, db::RES_NOT_FOUND);
      return false;
    }
    if (CheckResult(db::TBL_TS, g_database.EditRecord(db::TBL_TS, db::OP_SET,
                                                      static_cast<std::uint32_t>(*edited_row_), rec))) {
      return false;
    }
  }
  // working_ takes the new values only after the write has succeeded.
  working_ = rec;
  RenewChecksum();
  return true;
}
