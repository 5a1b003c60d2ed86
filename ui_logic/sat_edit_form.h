#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/table_ids.h"

// The LO items of both LO boxes: item 0 shows the box's own value, items 1
// to 7 the standard oscillators.
inline constexpr std::array<unsigned, 8> kLoValues = {0, 5150, 9750, 10000, 10600, 10750, 11300, 11475};
inline constexpr std::array<const char*, 7> kDiseqcTexts = {"OFF", "A", "B", "C", "D", "Tone Burst A",
                                                           "Tone Burst B"};
inline constexpr std::array<const char*, 3> kToneTexts = {"AUTO", "ON", "OFF"};
inline constexpr std::array<const char*, 2> kEastWestTexts = {"E", "W"};

// One LO box: the selected item (-1 when a value was typed) and the box's text.
struct LoBoxForm {
  std::string item0;   // text of item 0: the satellite's own non-standard value, else "0"
  int selection = -1;  // 0 to 7, or -1
  std::string text;    // the text the box shows (typed, or the selected item's)
};

// The satellite dialog's fields as its controls show them, in window text
// (ui_logic/window_text.h).
struct SatEditForm {
  std::string name;
  std::string degree;
  std::string east_west;  // the E/W box's text ("E", "W", another stored or typed character, or empty)
  LoBoxForm lower_lo;
  LoBoxForm upper_lo;
  int diseqc = -1;        // item 0 to 6, -1 none
  int tone = -1;          // item 0 to 2, -1 none
  bool positioner = false;
};

// The satellite dialog without its window, over g_database: the row of the
// satellite named
// at construction, the "Default" fill from the predefined satellites and the
// OK that writes the row. Nothing reaches the database unless the whole OK
// passes.
class SatEditModel {
 public:
  // Looks the satellite up by its exact name and reads its row; a failure is
  // shown as "Error: 500->(%d)" and leaves the model without a satellite.
  explicit SatEditModel(const std::string& name);

  bool has_satellite() const { return has_satellite_; }
  std::uint32_t index() const { return index_; }
  // The controls' first values; sets g_satName to the row's name.
  SatEditForm InitialForm() const;
  // "Default": the predefined satellite of the name in the form fills the
  // other fields; false after "Cannot find predefined sat parameters.".
  bool FillDefaults(SatEditForm& form) const;
  // The field whose characters the code page cannot hold.
  enum class Field { none, name, east_west };

  // The OK steps: true when the row was written and the dialog may close
  // (g_satName then holds the stored name); false after a range message or
  // a character the code page cannot hold (refused_field() then names its
  // field), with nothing written.
  bool Ok(const SatEditForm& form);
  Field refused_field() const { return refused_field_; }

 private:
  bool ReadLo(const LoBoxForm& box, const char* message, std::uint32_t& value) const;

  bool has_satellite_ = false;
  Field refused_field_ = Field::none;
  std::uint32_t index_ = 0;
  db::table_record rec_;
};

// The E/W box's text for the stored byte: its character in the code page
// ("E", "W", or what the receiver or an earlier OK stored), empty for 0.
std::string EastWestText(char byte);

// Writes the LO box for value: its item when value is a standard one (0 is
// item 0), else item 0 showing the value.
LoBoxForm LoBoxFor(unsigned value);
