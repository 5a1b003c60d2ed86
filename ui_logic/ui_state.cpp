/*
 * Defines the shared window-state globals with their start-up values, which reset_ui_state
 * restores.
 */
#include "ui_logic/ui_state.h"

std::uint8_t g_editOps = 0;
std::uint8_t g_fileLoaded = 0;
std::uint8_t g_downloaded = 0;
int g_rebuildTree = 1;
int g_treeAddProvider = 1;
int g_contextOnEmpty = 0;
int g_trFrequency = 0;
std::string g_satName;

// Sets the same values as the initialisers above, so a reset equals a fresh start.
void reset_ui_state() {
  g_editOps = 0;
  g_fileLoaded = 0;
  g_downloaded = 0;
  g_rebuildTree = 1;
  g_treeAddProvider = 1;
  g_contextOnEmpty = 0;
  g_trFrequency = 0;
  g_satName.clear();
}
