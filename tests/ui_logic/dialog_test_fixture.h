#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tests/ui_logic/logic_test_support.h"

namespace ui_test {

// The dialogs' model tests: the small database loaded into g_database, every
// message box recorded (answered with Yes), and the block's bytes to compare.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    Load(SmallDatabase());
  }
  void Load(const fixture::BlockBuilder& builder) {
    ASSERT_EQ(g_database.Load(WriteDatabase(dir_.file("db.qcf"), builder)), 0);
  }
  static std::vector<std::uint8_t> Block() {
    const db::all_tables_block* b = g_database.ActiveBlock();
    return std::vector<std::uint8_t>(b->data(), b->data() + b->size());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : messages_.boxes) texts.push_back(box.text);
    return texts;
  }

  ScratchDir dir_;
  testing_support::MessageRecorder messages_{platform::IDYES};
};

}  // namespace ui_test
