/*
 * Moves the reopening flag between the settings record and the options dialog's checkbox, leaving
 * every other flag bit as it was.
 */
#include "ui_logic/options_form.h"

OptionsForm OptionsForm::FromConfig(const editor_config& config) {
  OptionsForm form;
  form.open_last = (config.flags & CFG_OPEN_LAST) != 0;
  return form;
}

void OptionsForm::ApplyTo(editor_config& config) const {
  config.flags = static_cast<std::uint8_t>(open_last ? (config.flags | CFG_OPEN_LAST)
                                                     : (config.flags & ~CFG_OPEN_LAST));
}
