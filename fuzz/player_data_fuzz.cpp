// Save files: any text is either a record or a message; a record read from a file holds
// only finite numbers and writes back as text that reads as the same record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "game/flow/player_data.hpp"

using dichroma::PlayerData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  PlayerData::Data d;
  std::string err;
  if (!PlayerData::FromJson(text, d, err)) {
    FUZZ_CHECK(!err.empty(), "a rejected save file has a reason");
    return 0;
  }
  // A value the writer cannot store (it writes a non-finite float as 0.0) must not be read.
  bool finite = std::isfinite(d.currentSpeed) && std::isfinite(d.SFXVolume) && std::isfinite(d.BGMVolume);
  for (const auto& [k, v] : d.Evaluation) finite = finite && std::isfinite(v);
  FUZZ_CHECK(finite, "a record read from text holds only finite numbers");
  const std::string saved = PlayerData::ToJson(d);
  PlayerData::Data again;
  std::string err2;
  FUZZ_CHECK(PlayerData::FromJson(saved, again, err2), err2.c_str());
  FUZZ_CHECK(PlayerData::ToJson(again) == saved, "the written record reads back unchanged");
  (void)d.ToString();
  // Out-of-range values are brought into range once, for good.
  (void)PlayerData::BringIntoRange(d, 20);
  FUZZ_CHECK(PlayerData::BringIntoRange(d, 20).empty(), "a record brought into range stays there");
  FUZZ_CHECK(d.currentLevel >= 0 && d.currentLevel < 20 && d.deathCount >= 0, "levels and counts in range");
  return 0;
}
