#include "ui_logic/text_export.h"

#include "database/edit_state.h"
#include "platform/atomic_file.h"
#include "ui_logic/window_text.h"

namespace {

constexpr std::array<std::size_t, kChannelColumns> kFieldWidth = {6, 16, 6, 16, 16, 13, 11, 5, 4, 10};
constexpr const char* kHeader =
    "Ch No|Channel Name   |Stat.|Provider       |Satellite      |Tr.Frequency|Symbolrate|Pol.|Fec|FAVs     |";

std::string ModeText(std::uint32_t filter) {
  if (filter & VF_RADIO) return "[RADIO DISPLAY MODE]";
  if (filter & VF_TV) return "[TV DISPLAY MODE]";
  if (filter & VF_TV_RADIO) return "[TV/RADIO DISPLAY MODE]";
  return "";
}

// The file is written as a text file: every line feed goes out as a carriage
// return and a line feed, as the tools that read the export expect.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string ExportSelectionTitle(const std::string& sel_item, const std::string& sel_parent) {
  if (sel_item == "Favs") return "Content of all Favs";
  if (sel_parent == "Providers") return "Contents of provider " + sel_item;
  if (sel_item == "Providers") return "Contents of all providers";
  if (sel_item == "Satellites") return "Contents of all channels in database";
  if (sel_parent == "Satellites") return "Contents of all channels from " + sel_item + " satellite";
  return "Contents of all channels from " + sel_parent + " satellite of " + sel_item + " transponder.";
}

std::string FormatChannelExport(const ExportInput& input, int* result) {
  std::string out = ExportSelectionTitle(input.sel_item, input.sel_parent);
  // The file name is file-system bytes; the line holds it in the names'
  // code page, so that the whole file reads as Windows-1252.
  out += ", extracted from " + WindowTextToCodePage(PathToWindow(input.file_name)) + " file. " +
         ModeText(input.view_filter) + "\n";
  out += std::string(103, '_') + "\n";
  out += std::string(kHeader) + "\n";
  out += std::string(103, '-') + "\n";
  if (!input.rows.empty() && input.rows[0][COL_NAME] == kNoChannelsText) {
    out += "      ---NO CHANNELS---\n";
    *result = kExportNoChannels;
    return WithCrLf(out);
  }
  for (const auto& row : input.rows) {
    for (int c = 0; c < kChannelColumns; ++c) {
      const std::size_t width = kFieldWidth[static_cast<std::size_t>(c)];
      // The list shows window text; the file holds each name's bytes as the
      // database does (a Windows-1252 text file), every other text is ASCII.
      // The list hands out at most 31 characters of a text.
      std::string field = NameFromWindow(row[static_cast<std::size_t>(c)]).bytes.substr(0, 31);
      field.resize(width - 1, ' ');
      out += field;
      out += ',';
    }
    out += '\n';
  }
  *result = kExportWritten;
  return WithCrLf(out);
}

int WriteChannelExport(const std::string& path, const ExportInput& input,
                       platform::FileWriteResult* written_out) {
  int result = kExportWritten;
  const std::string text = FormatChannelExport(input, &result);
  const platform::ByteRange bytes{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  // Replaced whole where the folder allows it; written into the chosen file
  // where the folder takes no new file, and always into a pipe or a device.
  const platform::FileWriteResult written =
      platform::WriteFile(path, {bytes}, platform::WhenFolderRefuses::kWriteInPlace);
  if (written_out != nullptr) *written_out = written;
  return written.written() ? result : kExportCannotCreate;
}
