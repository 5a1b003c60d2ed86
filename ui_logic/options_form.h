#pragma once

#include "database/editor_config.h"

// The options dialog's fields as the dialog shows them.
struct OptionsForm {
  bool open_last = false;  // "Open last edited"

  static OptionsForm FromConfig(const editor_config& config);
  // The OK of the dialog: the reopening flag from the form, the other flag
  // bits unchanged.
  void ApplyTo(editor_config& config) const;
};
