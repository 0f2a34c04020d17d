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

TEST(PreferencesRange, KeepsIntsAndKeepsAFileWithWiderIntegersAside) {
  eng::Runtime rt;
  const std::string file = eng::files::Join(rt.dataDir(), "range.json");
  ASSERT_TRUE(eng::files::WriteAtomic(file, R"({"big":4294967297,"huge":18446744073709551615,"low":-2147483649,)"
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
  // The values the store cannot hold are not dropped by the next write: the original is
  // kept aside, the readable counters stay in use.
  EXPECT_FALSE(eng::files::Exists(file));
  auto aside = eng::files::Read(file + ".bad");
  ASSERT_TRUE(aside.has_value());
  EXPECT_NE(aside->find("4294967297"), std::string::npos);
  EXPECT_TRUE(log.Contains(file + ": cannot read the preferences"));
}

}  // namespace
