#pragma once
// A runtime with a fresh record, reset again after the test; File() is the save's path.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "game/flow/player_data.hpp"

namespace dichroma::test {

class PlayerDataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerData::Reset();
    rt.log().SetQuiet(true);
  }
  void TearDown() override { PlayerData::Reset(); }
  std::string File() const { return eng::files::Join(rt.dataDir(), PlayerData::kFileName); }
  std::string Saved() const { return *eng::files::Read(File()); }
  eng::Runtime rt;
};

}  // namespace dichroma::test
