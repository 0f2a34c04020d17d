// Preference values outside int are damage: ignored with a warning, never wrapped
// (4294967297 once read back as 1).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/runtime.hpp"

namespace {

TEST(PreferencesRange, KeepsIntsAndIgnoresWiderIntegers) {
  eng::Runtime rt;
  const std::string file = eng::files::Join(rt.dataDir(), "range.json");
  ASSERT_TRUE(eng::files::WriteAtomic(
      file, R"({"big":4294967297,"huge":18446744073709551615,"low":-2147483649,)"
            R"("max":2147483647,"min":-2147483648})"));
  eng::Log log;
  log.SetQuiet(true);
  eng::Preferences prefs(file, &log);
  EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
  EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
  for (const char* key : {"big", "huge", "low"}) {
    EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_TRUE(log.Contains(file + ": /" + key + ": not an integer")) << key;
  }
  // The file was readable, so it stays where it is.
  EXPECT_TRUE(eng::files::Exists(file));
}

}  // namespace
