#pragma once

#include <cstdint>

#include "database/editor_config.h"

// The port settings dialog's fields as the dialog shows them.
struct PortForm {
  int port_choice = 0;  // the checked radio button: 0 "COM1" to 3 "COM4", -1 none
  int baud_choice = 0;  // the selected baud item: 0 "115200", 1 "57600", -1 none
};

// The baud-rate table: item index, text and rate.
struct BaudItem {
  const char* text;
  std::uint32_t rate;
};
inline constexpr BaudItem kBaudItems[] = {{"115200", 115200}, {"57600", 57600}};
inline constexpr int kPortCount = 4;

// The port settings dialog without its window, over a settings record.
class PortModel {
 public:
  explicit PortModel(editor_config& config) : config_(config) {}

  // What the dialog shows when it opens: the configured port (a number
  // outside 1 to 4 shows COM1) and baud rate (57600 selects "57600",
  // anything else "115200"). Writes nothing.
  PortForm Initial() const;
  // "Set Default": COM1 and "115200", stored only by a later OK.
  static PortForm Defaults();
  // OK: the chosen port and baud rate into the record. With no port checked
  // the port stays, except that one outside 1 to 4 becomes 1 (the dialog
  // showed COM1); with no baud item selected the rate is 115200. The dialog
  // may always close.
  bool Ok(const PortForm& form);

 private:
  editor_config& config_;
};
