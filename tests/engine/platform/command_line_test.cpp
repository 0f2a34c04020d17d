/*
 * Checks how CommandLine::Parse turns arguments into options or an error text. It is called both
 * with argc and argv, where the program name comes first, and with a plain list that has no
 * program name. Successful cases compare the option fields, while rejected ones look for a
 * fragment of the message, so the rest of the wording may change freely. The usage text is checked
 * against the same set of options.
 */
#include "engine/platform/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::CommandLine;

TEST(CommandLine, EmptyGivesDefaults) {
  auto r = CommandLine::Parse(std::vector<std::string>{});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(r.options.headless);
  // -1 means that no count was given; it cannot clash with user input because zero and negative
  // counts are rejected.
  EXPECT_EQ(r.options.frames, -1);
  EXPECT_FALSE(r.options.randomSeed.has_value());
  EXPECT_DOUBLE_EQ(r.options.frameDt, 1.0 / 60.0);
  EXPECT_FALSE(r.options.sizeGiven);
  EXPECT_EQ(r.options.renderer, eng::RendererMode::Auto);
}

TEST(CommandLine, EveryOptionIsRead) {
  // Mixes both spellings, "--name value" and "--name=value", and places flags between them to show
  // that a flag does not swallow the next argument.
  const char* argv[] = {"dichroma",     "--headless",
                        "--data-dir",   "/tmp/d",
                        "--scene",      "L1_x",
                        "--frames",     "120",
                        "--input",      "in.txt",
                        "--screenshot", "s.png",
                        "--state",      "st.json",
                        "--log-stdout", "--random-seed",
                        "4294967295",   "--frame-dt=0.02",
                        "--autoplay",   "--size",
                        "844x390",      "--renderer=software",
                        "--help"};
  auto r = CommandLine::Parse(static_cast<int>(std::size(argv)), argv);
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.scene, "L1_x");
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.screenshotFile, "s.png");
  EXPECT_EQ(o.stateFile, "st.json");
  EXPECT_TRUE(o.logStdout);
  ASSERT_TRUE(o.randomSeed.has_value());
  // This is 2^32 - 1, the largest 32-bit seed; the rejection table tries the next number up.
  EXPECT_EQ(*o.randomSeed, 4294967295u);
  EXPECT_DOUBLE_EQ(o.frameDt, 0.02);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.size.w, 844);
  EXPECT_EQ(o.size.h, 390);
  EXPECT_TRUE(o.sizeGiven);
  EXPECT_EQ(o.renderer, eng::RendererMode::Software);
  EXPECT_TRUE(o.help);
}

TEST(CommandLine, SceneMayBeAnIndexAndLaterOptionsWin) {
  auto r = CommandLine::Parse({"--scene", "3", "--frames", "5", "--frames=7"});
  ASSERT_TRUE(r.ok()) << r.error;
  // The index stays text here; the parser does not resolve it to a scene.
  EXPECT_EQ(r.options.scene, "3");
  EXPECT_EQ(r.options.frames, 7);
}

TEST(CommandLine, BadArgumentsAreRejectedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // A following "--" option is not taken as a value, so "--frames --headless" lacks one, whereas
  // "-3" is taken and then refused as a number. Limits are probed from outside: a width of 8 is
  // below 16, 10000 is above 8192, and a frame time of 2 exceeds 1. The words nan and inf are
  // included because common number parsers accept them.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"headless"}, "unknown option 'headless'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "--headless"}, "--frames needs a value"},
      {{"--state="}, "--state needs a value"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--frames", "abc"}, "--frames needs a whole number"},
      {{"--frames", "0"}, "got '0'"},
      {{"--frames", "-3"}, "got '-3'"},
      {{"--frames", "1.5"}, "got '1.5'"},
      {{"--frames", "99999999999"}, "got '99999999999'"},
      {{"--random-seed", "4294967296"}, "--random-seed needs a whole number"},
      {{"--random-seed", "x1"}, "--random-seed"},
      {{"--frame-dt", "0"}, "--frame-dt needs seconds"},
      {{"--frame-dt", "-0.01"}, "got '-0.01'"},
      {{"--frame-dt", "fast"}, "got 'fast'"},
      {{"--frame-dt", "0.02s"}, "got '0.02s'"},
      {{"--frame-dt", "nan"}, "got 'nan'"},
      {{"--frame-dt", "inf"}, "got 'inf'"},
      {{"--frame-dt", "2"}, "at most 1"},
      {{"--size", "844"}, "--size needs WIDTHxHEIGHT"},
      {{"--renderer", "gpu"}, "--renderer needs auto, software or accelerated, got 'gpu'"},
      {{"--renderer"}, "--renderer needs a value"},
      {{"--size", "844x"}, "got '844x'"},
      {{"--size", "8x390"}, "from 16 to 8192"},
      {{"--size", "10000x390"}, "got '10000x390'"},
      {{"--headless=yes"}, "--headless takes no value"},
  };
  for (const auto& c : cases) {
    auto r = CommandLine::Parse(c.args);
    // Used only in failure messages, to tell which row went wrong.
    std::string shown = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_FALSE(r.ok()) << shown;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << shown << " -> " << r.error;
  }
}

TEST(CommandLine, UsageNamesEveryOption) {
  std::string u = CommandLine::Usage();
  // This list is kept by hand, so a new option is covered only once it is added here.
  for (const char* opt :
       {"--headless", "--data-dir", "--scene", "--frames", "--input", "--screenshot", "--state", "--log-stdout",
        "--random-seed", "--frame-dt", "--autoplay", "--size", "--renderer", "--help"})
    EXPECT_NE(u.find(opt), std::string::npos) << opt;
}
