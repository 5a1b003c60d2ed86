/*
 * Maps the port dialog's radio and baud choices to and from the settings record it holds by
 * reference; Ok writes straight into that record.
 */
#include "ui_logic/port_form.h"

namespace {

bool ValidPort(int port) { return port >= 1 && port <= kPortCount; }

}  // namespace

PortForm PortModel::Initial() const {
  PortForm form;
  form.port_choice = ValidPort(config_.port) ? config_.port - 1 : 0;
  form.baud_choice = config_.baud == kBaudItems[1].rate ? 1 : 0;
  return form;
}

PortForm PortModel::Defaults() { return PortForm{0, 0}; }

bool PortModel::Ok(const PortForm& form) {
  if (form.port_choice >= 0 && form.port_choice < kPortCount) {
    config_.port = static_cast<std::uint8_t>(form.port_choice + 1);
  } else if (!ValidPort(config_.port)) {
    config_.port = 1;
  }
  // Any baud choice other than 1, including -1, falls to item 0, which is 115200.
  const int item = form.baud_choice == 1 ? 1 : 0;
  config_.baud = kBaudItems[item].rate;
  return true;
}
