#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/table_ids.h"
#include "ui_logic/combo_items.h"

// The channel edit dialog without its window: it adds a program to the
// program table or edits one (name, provider, transponder, PIDs, service id,
// flags, TV or radio kind, favourite lists).

enum ChannelEditMode : int {
  CH_EDIT_ADD = 4,
  CH_EDIT_EDIT = 8,
};

inline constexpr int kFavouriteChecks = 9;

// The dialog's fields as its controls show them, in window text
// (ui_logic/window_text.h).
struct ChannelEditForm {
  std::string caption;         // "Edit program" or "Add program"
  std::string name;            // without the leading character-table byte
  std::string provider_text;   // the provider combo's text, typed or chosen
  int provider_pos = -1;       // combo positions; -1 for no selection
  int transponder_pos = -1;
  int satellite_pos = -1;
  std::string video_pid, audio_pid, pcr_pid, service_id;
  bool pids_enabled = false;   // the PID edits take input only for an SCPC program
  std::array<bool, kFavouriteChecks> fav{};  // "FAV1" to "FAV9"
  bool scrambled = false, scpc = false, locked = false, user = false;
  bool tv = false, radio = false;
  bool kind_enabled = true;    // the TV and Radio buttons
};

// Refusal texts of the dialog's OK.
inline constexpr const char* kPidAutoText = "PIDs for SCPC program can not be 'Auto'";
inline constexpr const char* kPidReservedText = "PIDs for SCPC program can not be 'Reserved'";
inline constexpr const char* kVideoPidText = "Video PID error!\nExpected digit 17..8190";
inline constexpr const char* kAudioPidText = "Audio PID error!\nExpected digit 17..8190";
inline constexpr const char* kPcrPidText = "PCR PID error!\nExpected digit 17..8190";
inline constexpr const char* kServiceIdText = "Service ID error!\nExpected digit 0..65535";
inline constexpr const char* kNoTransponderText = "Transponder error!\nChoose a transponder frequency";

class ChannelEditModel {
 public:
  // Reads the rows of the program (index -1: the click hit no program) and
  // builds the item lists. A failed read is reported and leaves the lists
  // empty.
  void SetProgram(int programIndex, int mode);

  // The form the dialog opens with, preselections from the tree included
  // when adding (which may rebuild the transponder list).
  ChannelEditForm InitialForm();

  // The satellite combo's choice changed: the transponder list is built
  // again for it and its first transponder chosen.
  void OnSelchangeSatellite(ChannelEditForm& form);
  // The SCPC check box changed: the PID edits show "0" and take input, or
  // show "Auto" and take none.
  static void OnScpc(ChannelEditForm& form);

  // Checks the form and the room in every table the program goes into
  // (the program table when adding, the provider table for a typed
  // provider, each favourite list it joins), then stores the program, a new
  // provider and its favourite lists and renews the checksum. True when the
  // dialog may close; false after a refusal, shown in a message box, which
  // leaves the database exactly as it was (a write refused after the checks
  // is undone) and keeps the item lists, so the dialog can be confirmed
  // again.
  bool Ok(const ChannelEditForm& form);
  // The dialog closes without OK: the item lists go.
  void Cancel() { FreeItemLists(); }

  // Whether an OK has written to the database: only one that stored the
  // program does (a refused OK leaves the database as it was).
  bool database_changed() const { return stored_; }
  // Whether an OK stored the program.
  bool stored() const { return stored_; }
  // The field whose text the last OK refused because the code page cannot
  // hold one of its characters; the dialog puts the keyboard there.
  enum class Field { none, name, provider };
  Field refused_field() const { return refused_field_; }
  int mode() const { return mode_; }
  int program_index() const { return program_index_; }

  const ComboItemList& satellites() const { return satellite_list_; }
  const ComboItemList& providers() const { return provider_list_; }
  const ComboItemList& transponders() const { return transponder_list_; }

  // Kind of the tree selection: 1 a provider, 2 a satellite, 3 a transponder,
  // 4 anything else.
  static int GetTreeContext();
  // 1 when favourite list k (0 to 8) holds the program, else 0.
  static int IsInFavourite(int programIndex, int k);

 private:
  bool CheckResult(int table, int result);
  void FreeItemLists();
  int BuildTransponderList(int satellitePos, int transponderIndex);

  int program_index_ = 0;
  int mode_ = CH_EDIT_EDIT;
  std::string name_;  // the stored name without its character-table byte
  std::uint8_t prefix_ = 0;
  int provider_pos_ = -1, satellite_pos_ = -1, transponder_pos_ = -1;
  db::table_record provider_rec_, transponder_rec_, satellite_rec_, program_rec_;
  ComboItemList satellite_list_, transponder_list_, provider_list_;
  bool stored_ = false;
  Field refused_field_ = Field::none;
};
