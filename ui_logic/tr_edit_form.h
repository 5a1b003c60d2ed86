#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/table_ids.h"
#include "ui_logic/combo_items.h"

// FEC codes that have a radio button, in button order ("Auto", "1/2", "2/3",
// "3/4", "5/6", "7/8"); codes 4 and 6 have none.
inline constexpr int kFecButtonCodes[] = {0, 1, 2, 3, 5, 7};
inline constexpr const char* kFecButtonTexts[] = {"Auto", "1/2", "2/3", "3/4", "5/6", "7/8"};
inline constexpr const char* kPolarisationTexts[] = {"Horizontal", "Vertical", "Circular Left",
                                                     "Circular Right"};

// Modes of the transponder edit dialogs.
enum : int { TR_ADD = 1, TR_EDIT = 2 };

// The fields of both transponder edit dialogs as their controls show them,
// in window text (ui_logic/window_text.h).
struct TrEditForm {
  std::string caption;
  std::string satellite;                  // the tree's dialog: the satellite, shown only
  ComboItemList satellites;               // the list's dialog: the satellite combo
  int satellite_sel = -1;
  ComboItemList frequencies;              // the list's dialog: the frequency combo
  int frequency_sel = -1;
  std::string frequency;                  // the list's dialog: the frequency combo's text
  std::string symbol_rate;
  std::string tsid;
  std::string nid;
  std::string onid;
  int polarisation = -1;                  // 0 to 3 checked, -1 none
  int fec = -1;                           // code of the checked FEC button, -1 none
  bool restore_enabled = true;
};

// The radio buttons of a transponder's codes: -1 where no button stands for it.
int PolarisationButton(std::uint32_t code);
int FecButton(std::uint32_t code);

// The tree's transponder dialog without its window, over g_database: add a
// transponder to a satellite (TR_ADD, value the satellite id) or edit one
// (TR_EDIT, value its table row). It hands its outcome to the tree in
// g_trFrequency.
class TrEdit2Model {
 public:
  // The set-up: reads the transponder and its satellite; a failed read is
  // shown as "Error: %d->(%d)" and OK is then refused.
  TrEdit2Model(int value, int mode);

  // The controls' first values; sets g_trFrequency to -1.
  TrEditForm InitialForm();
  // "Restore" (edit mode only): the controls from the working record.
  TrEditForm RestoredForm() const;
  // The OK steps: true when the transponder was stored (g_trFrequency then
  // holds its frequency); false after a refusal, which leaves the database
  // as it was and the fields that passed in the working record.
  bool Ok(const TrEditForm& form);
  void Cancel();

  const db::table_record& working() const { return working_; }

 private:
  TrEditForm FormOf(const db::table_record& rec) const;

  int mode_;
  bool ready_ = false;
  int setup_table_ = db::TBL_TS;
  int setup_result_ = 0;
  std::uint32_t index_ = 0;
  db::table_record working_;
  std::string satellite_name_;
};

// The channel list's transponder dialog without its window: the satellite
// and the frequency are chosen in combos. In edit mode OK writes the
// transponder that the controls show, the one picked last.
class TrEdit1Model {
 public:
  TrEdit1Model(int program_index, int mode);

  TrEditForm InitialForm() const;
  // A new item of the frequency combo: in edit mode its transponder fills
  // the controls and becomes the one OK writes.
  void SelectFrequency(int position, TrEditForm& form);
  // A new item of the satellite combo: its frequencies fill the frequency
  // combo; in edit mode its first transponder fills the controls.
  void SelectSatellite(int position, TrEditForm& form);
  bool Ok(const TrEditForm& form);

  // The row OK writes in edit mode; none when no transponder is chosen.
  std::optional<int> edited_row() const { return edited_row_; }

 private:
  void SetProgram();
  void LoadTransponder(int row, int position, TrEditForm& form);

  int program_index_;
  int mode_;
  db::table_record working_;
  ComboItemList satellites_;
  ComboItemList frequencies_;
  int satellite_pos_ = -1;
  int frequency_pos_ = -1;
  std::optional<int> edited_row_;
};
