#include "ui_logic/channel_edit_model.h"

#include <cctype>
#include <optional>

#include "database/edit_state.h"
#include "database/records.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/number_text.h"
#include "ui_logic/refusal_texts.h"
#include "ui_logic/window_text.h"

namespace {

namespace ps = db::program_slot;

constexpr std::int64_t kPidLow = 17, kPidHigh = 8190;
constexpr std::uint32_t kAutoPid = 0x7FFF, kReservedPid = 0x1FFF;
// A stored name holds 15 characters and its terminator, or a
// character-table byte, 14 characters and the terminator.
constexpr std::size_t kNameChars = 15;
// A new provider is stored with at most this many characters.
constexpr std::size_t kProviderChars = 15;

bool IsTableByte(char c) { return c >= 1 && c <= 31; }

bool BeginsWithNoCase(const std::string& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// What a PID edit shows while it takes no input.
std::string PidShown(std::uint32_t pid, bool video) {
  if (pid == kAutoPid) return "Auto";
  if (video && pid == kReservedPid) return "Reserved";
  return std::to_string(pid);
}

std::uint32_t TvCount() {
  std::uint32_t tv = 0;
  g_database.GetParam(db::PAR_TV_COUNT, tv);
  return tv;
}

// Whether the table whose row count is count_param takes one more row; else
// shows the text. A count that cannot be read is left to the write, whose
// refusal is then reported.
bool HasRoom(int count_param, std::size_t capacity, const std::string& full_text) {
  std::uint32_t count = 0;
  if (g_database.GetParam(count_param, count) != 0 || count < capacity) return true;
  platform::ShowMessage(full_text, platform::MB_ICONERROR);
  return false;
}

}  // namespace

bool ChannelEditModel::CheckResult(int table, int result) {
  if (!::CheckResult(table, result)) return false;
  FreeItemLists();
  return true;
}

void ChannelEditModel::FreeItemLists() {
  satellite_list_.Clear();
  transponder_list_.Clear();
  provider_list_.Clear();
}

int ChannelEditModel::BuildTransponderList(int satellitePos, int transponderIndex) {
  transponder_list_.Clear();
  transponder_pos_ = -1;
  if (satellitePos < 0) return 0;
  const ComboBuild build = BuildFrequencyListAt(transponder_list_, satellitePos, transponderIndex);
  if (!build.ok) {
    FreeItemLists();
    return -1;
  }
  transponder_pos_ = build.preselect;
  return 0;
}

void ChannelEditModel::SetProgram(int programIndex, int mode) {
  program_index_ = programIndex;
  mode_ = mode;
  stored_ = false;
  FreeItemLists();
  provider_pos_ = satellite_pos_ = transponder_pos_ = -1;
  name_.clear();
  prefix_ = 0;
  program_rec_ = provider_rec_ = transponder_rec_ = satellite_rec_ = db::table_record{};
  const bool has_program = programIndex != -1;
  if (has_program) {
    const auto index = static_cast<std::uint32_t>(programIndex);
    if (CheckResult(db::TBL_PROGRAM, g_database.GetRecord(db::TBL_PROGRAM, index, program_rec_))) return;
    if (CheckResult(db::TBL_TS, g_database.GetRecord(db::TBL_TS, program_rec_.slot[ps::ts_index],
                                                     transponder_rec_))) {
      return;
    }
    const int sat_pos = g_database.FindSatelliteIndex(transponder_rec_.slot[db::ts_slot::sat_id]);
    if (CheckResult(db::TBL_PROVIDER, g_database.GetRecord(db::TBL_PROVIDER,
                                                           program_rec_.slot[ps::provider_index],
                                                           provider_rec_))) {
      return;
    }
    if (CheckResult(db::TBL_SAT, g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(sat_pos),
                                                      satellite_rec_))) {
      return;
    }
  } else {
    program_index_ = 0;
  }
  const std::optional<int> provider_row =
      has_program && mode == CH_EDIT_EDIT
          ? std::optional<int>(static_cast<int>(program_rec_.slot[ps::provider_index]))
          : std::nullopt;
  if (mode == CH_EDIT_ADD) program_rec_ = provider_rec_ = db::table_record{};

  const std::optional<std::uint32_t> sat_id =
      has_program ? std::optional<std::uint32_t>(satellite_rec_.slot[db::sat_slot::sat_id]) : std::nullopt;
  ComboBuild build = BuildSatelliteList(satellite_list_, sat_id);
  if (!build.ok) return FreeItemLists();
  satellite_pos_ = build.preselect;
  build = BuildProviderList(provider_list_, provider_row);
  if (!build.ok) return FreeItemLists();
  provider_pos_ = build.preselect;
  BuildTransponderList(satellite_pos_, static_cast<int>(program_rec_.slot[ps::ts_index]));

  if (mode == CH_EDIT_EDIT) {
    const std::string& stored = program_rec_.name;
    if (!stored.empty() && IsTableByte(stored[0])) {
      prefix_ = static_cast<std::uint8_t>(stored[0]);
      name_ = stored.substr(1);
    } else {
      name_ = stored;
    }
  }
}

int ChannelEditModel::GetTreeContext() {
  if (!g_selParentName.empty() && g_selParentName == "Providers") return 1;
  if (!g_selParentName.empty() && g_selParentName == "Satellites") return 2;
  if (g_selParentName.empty() || g_selParentName == "Favs" || g_selItemName == "Providers") return 4;
  return 3;
}

int ChannelEditModel::IsInFavourite(int programIndex, int k) {
  db::table_record rec;
  rec.slot[db::fav_slot::position] = 0;
  if (::CheckResult(db::TBL_FAV, g_database.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(k), rec))) {
    return 0;
  }
  const std::uint32_t count = rec.slot[db::fav_slot::count];
  for (std::uint32_t j = 0; j < count; ++j) {
    rec.slot[db::fav_slot::position] = j;
    if (::CheckResult(db::TBL_FAV, g_database.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(k), rec))) {
      return 0;
    }
    if (rec.slot[db::fav_slot::entry] == static_cast<std::uint32_t>(programIndex)) return 1;
  }
  return 0;
}

ChannelEditForm ChannelEditModel::InitialForm() {
  ChannelEditForm form;
  const bool add = mode_ == CH_EDIT_ADD;
  if (!add) {
    form.kind_enabled = false;
  } else if (g_viewFilter & VF_RADIO) {
    form.kind_enabled = false;
    form.radio = true;
  } else if (g_viewFilter & VF_TV) {
    form.kind_enabled = false;
    form.tv = true;
  }
  form.caption = add ? "Add program" : "Edit program";
  form.name = NameToWindow(name_);
  form.satellite_pos = satellite_pos_;
  if (!add && provider_list_.RowAt(provider_pos_)) {
    form.provider_pos = provider_pos_;
    form.provider_text = provider_list_.items()[static_cast<std::size_t>(provider_pos_)].text;
  }
  form.transponder_pos = transponder_pos_;
  form.service_id = std::to_string(program_rec_.slot[ps::service_id]);

  const bool below_tv = static_cast<std::uint32_t>(program_index_) < TvCount();
  if (!add) {
    for (int k = 0; k < kFavouriteChecks; ++k) {
      form.fav[static_cast<std::size_t>(k)] = IsInFavourite(program_index_, k) == 1;
    }
    const std::uint32_t flags = program_rec_.slot[ps::flags];
    form.scrambled = (flags & db::PF_SCRAMBLED) != 0;
    form.scpc = (flags & db::PF_SCPC) != 0;
    form.locked = (flags & db::PF_LOCKED) != 0;
    form.user = (flags & db::PF_USER) != 0;
    form.tv = below_tv;
    form.radio = !below_tv;
  } else if (g_viewFilter & VF_TV_RADIO) {
    form.tv = below_tv;
    form.radio = !below_tv;
  }

  const std::uint32_t video = program_rec_.slot[ps::video_pid];
  const std::uint32_t audio = program_rec_.slot[ps::audio_pid];
  const std::uint32_t pcr = program_rec_.slot[ps::pcr_pid];
  form.pids_enabled = form.scpc;
  if (form.scpc) {
    form.video_pid = std::to_string(video);
    form.audio_pid = std::to_string(audio);
    form.pcr_pid = std::to_string(pcr);
  } else if (add) {
    form.video_pid = form.audio_pid = form.pcr_pid = "Auto";
  } else {
    form.video_pid = PidShown(video, true);
    form.audio_pid = PidShown(audio, false);
    form.pcr_pid = PidShown(pcr, false);
  }

  if (add) {
    // A combo without a matching item keeps the selection it had.
    switch (GetTreeContext()) {
      case 1: {
        const int pos = provider_list_.PositionOfText(NameToWindow(g_selItemName));
        if (pos >= 0) {
          form.provider_pos = pos;
          form.provider_text = provider_list_.items()[static_cast<std::size_t>(pos)].text;
        }
        break;
      }
      case 2: {
        const int pos = satellite_list_.PositionOfText(NameToWindow(g_selItemName));
        if (pos >= 0) form.satellite_pos = pos;
        OnSelchangeSatellite(form);
        break;
      }
      case 3: {
        const int pos = satellite_list_.PositionOfText(NameToWindow(g_selParentName));
        if (pos >= 0) form.satellite_pos = pos;
        OnSelchangeSatellite(form);
        const int ts = transponder_list_.PositionOfText(g_selItemName);
        if (ts >= 0) form.transponder_pos = ts;
        break;
      }
      default:
        break;
    }
  }
  return form;
}

void ChannelEditModel::OnSelchangeSatellite(ChannelEditForm& form) {
  BuildTransponderList(satellites().RowAt(form.satellite_pos) ? form.satellite_pos : -1, 0);
  form.transponder_pos = transponder_list_.empty() ? -1 : 0;
}

void ChannelEditModel::OnScpc(ChannelEditForm& form) {
  const char* text = form.scpc ? "0" : "Auto";
  form.video_pid = form.audio_pid = form.pcr_pid = text;
  form.pids_enabled = form.scpc;
}

bool ChannelEditModel::Ok(const ChannelEditForm& form) {
  db::table_record rec = program_rec_;
  std::uint32_t index = static_cast<std::uint32_t>(program_index_);
  refused_field_ = Field::none;

  // The name and the provider are typed as window text and stored in the
  // code page; a character it cannot hold refuses the OK, so that nothing is
  // stored with a character silently lost.
  std::string name;
  if (!StorableName(form.name, name)) {
    refused_field_ = Field::name;
    return false;
  }
  // A name the user did not touch is written back as it was, all 16
  // characters of a full name included. A new one is stored with at most 15
  // bytes (the character-table byte counted), so that byte 15 is the
  // terminator.
  if (name != name_) {
    std::string stored;
    if (prefix_ != 0) stored.push_back(static_cast<char>(prefix_));
    stored += name.substr(0, kNameChars - stored.size());
    rec.name = stored.substr(0, stored.find('\0'));
  }

  // A listed provider is found by its whole text (a full 16-character name
  // among them), else by the text cut to what a new provider keeps, so that
  // a long name typed again finds the provider its first OK appended. A new
  // one is appended only once every check below has passed.
  std::optional<int> provider_row = provider_list_.RowOfText(form.provider_text);
  std::string new_provider;
  if (!provider_row) {
    if (!StorableName(form.provider_text, new_provider)) {
      refused_field_ = Field::provider;
      return false;
    }
    new_provider = new_provider.substr(0, kProviderChars);
    new_provider = new_provider.substr(0, new_provider.find('\0'));
    provider_row = provider_list_.RowOfText(NameToWindow(new_provider));
  }

  const std::optional<int> ts_row = transponder_list_.RowAt(form.transponder_pos);
  if (!ts_row) {
    platform::ShowMessage(kNoTransponderText, platform::MB_ICONERROR);
    return false;
  }
  rec.slot[ps::ts_index] = static_cast<std::uint32_t>(*ts_row);

  std::uint32_t flags = rec.slot[ps::flags];
  const auto set_flag = [&flags](bool on, std::uint16_t bit) { flags = on ? (flags | bit) : (flags & ~bit); };
  set_flag(form.scrambled, db::PF_SCRAMBLED);
  set_flag(form.scpc, db::PF_SCPC);
  set_flag(form.locked, db::PF_LOCKED);
  set_flag(form.user, db::PF_USER);
  rec.slot[ps::flags] = flags;

  if (form.scpc) {
    struct Pid {
      const std::string& text;
      int slot;
      const char* error;
      bool video;
    };
    const Pid pids[] = {{form.video_pid, ps::video_pid, kVideoPidText, true},
                        {form.audio_pid, ps::audio_pid, kAudioPidText, false},
                        {form.pcr_pid, ps::pcr_pid, kPcrPidText, false}};
    for (const Pid& pid : pids) {
      if (BeginsWithNoCase(pid.text, "auto")) {
        platform::ShowMessage(kPidAutoText);
        return false;
      }
      if (pid.video && BeginsWithNoCase(pid.text, "reserved")) {
        platform::ShowMessage(kPidReservedText);
        return false;
      }
      const std::optional<std::int64_t> value = ReadDecimalIn(pid.text, kPidLow, kPidHigh);
      if (!value) {
        platform::ShowMessage(pid.error, platform::MB_ICONERROR);
        return false;
      }
      rec.slot[static_cast<std::size_t>(pid.slot)] = static_cast<std::uint32_t>(*value);
    }
  }

  const std::optional<std::int64_t> service_id = ReadDecimalIn(form.service_id, 0, 65535);
  if (!service_id) {
    platform::ShowMessage(kServiceIdText, platform::MB_ICONERROR);
    return false;
  }
  rec.slot[ps::service_id] = static_cast<std::uint32_t>(*service_id);

  const std::uint32_t tv_count = TvCount();
  std::optional<int> kind;
  if (form.tv) {
    kind = 0;
    if (index >= tv_count) index = 0;
  } else if (form.radio) {
    kind = 1;
    if (index < tv_count) index = tv_count;
  }

  // Room in every table the OK writes to, before anything is written: a
  // refusal leaves the database as it was and the dialog as it is, so the
  // user can change what was refused and confirm again.
  if (mode_ == CH_EDIT_ADD && !HasRoom(db::PAR_PROGRAM_COUNT, db::kMaxPrograms, ProgramTableFullText())) {
    return false;
  }
  if (!provider_row && !HasRoom(db::PAR_PROVIDER_COUNT, db::kMaxProviders, ProviderTableFullText())) {
    return false;
  }
  // The lists the program joins or leaves. A new program is in none yet;
  // a list that already holds the program is not written, so it keeps it
  // even when it is full.
  std::array<bool, kFavouriteChecks> change{};
  for (int k = 0; k < kFavouriteChecks; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const bool member = mode_ == CH_EDIT_EDIT && IsInFavourite(static_cast<int>(index), k) == 1;
    change[kk] = form.fav[kk] != member;
    if (!change[kk] || !form.fav[kk]) continue;
    db::table_record list;
    list.slot[db::fav_slot::position] = 0;
    if (g_database.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(k), list) != 0) continue;
    // The engine takes an entry only while the list keeps a free slot.
    const std::uint32_t count = list.slot[db::fav_slot::count];
    if (count + 1 >= db::kMaxFavEntries) {
      platform::ShowMessage(FavouriteListFullText(k, count), platform::MB_ICONERROR);
      return false;
    }
  }

  // Every check has passed: from here on the database is written. A write
  // the database still refuses undoes every write of this OK.
  const CStbDatabase::Checkpoint before = g_database.TakeCheckpoint();
  const auto refused = [&before](int table, int result, int k = -1) {
    g_database.RestoreCheckpoint(before);
    platform::ShowMessage(EditWriteRefusedText(table, result, k), platform::MB_ICONERROR);
    return false;
  };
  if (provider_row) {
    rec.slot[ps::provider_index] = static_cast<std::uint32_t>(*provider_row);
  } else {
    std::uint32_t n = 0;
    int result = g_database.GetParam(db::PAR_PROVIDER_COUNT, n);
    db::table_record provider;
    provider.name = new_provider;
    if (result == 0) result = g_database.EditRecord(db::TBL_PROVIDER, db::OP_INSERT, n, provider);
    if (result != 0) return refused(db::TBL_PROVIDER, result);
    rec.slot[ps::provider_index] = n;
  }

  if (kind) g_newProgramKind = *kind;
  const int op = mode_ == CH_EDIT_ADD ? db::OP_INSERT : db::OP_SET;
  if (const int result = g_database.EditRecord(db::TBL_PROGRAM, op, index, rec); result != 0) {
    return refused(db::TBL_PROGRAM, result);
  }

  for (int k = 0; k < kFavouriteChecks; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (!change[kk]) continue;
    db::table_record fav;
    fav.slot[db::fav_slot::entry] = index;  // a list edit names its program in the entry slot
    const int result = g_database.EditRecord(db::TBL_FAV, form.fav[kk] ? db::OP_INSERT : db::OP_DELETE,
                                             static_cast<std::uint32_t>(k), fav);
    if (result != 0) return refused(db::TBL_FAV, result, k);
  }

  FreeItemLists();
  g_database.RenewChecksum(g_database.GetHeader()->version);
  stored_ = true;
  return true;
}
