// The real program's diagnostics: the log file's stack traces and its last records, and a
// map module that lacks its MapModuel failing the run with a message naming the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/app_runner.hpp"
#include "tests/game/support/scratch_dir.hpp"
#include "tests/hardening/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using dichroma::test::ScratchDir;

// Runs the built game headless as a child process and judges it afterwards by its exit code, its
// captured stderr and the log in its data folder. Run puts the shared arguments ahead of the
// test's own, so Data and LogFile look at the folder the child was given. LogFile is only useful
// after Run, and gives an empty string when the log cannot be read, so the searches then fail.
// scratch_ must stay declared before dir_, which is initialised from it.
class DiagnosticsRun : public ::testing::Test {
 protected:
  dichroma::test::ProgramResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), {"--headless", "--data-dir", Data()});
    return dichroma::test::RunProgram(args, env, dir_);
  }
  std::string Data() const { return eng::files::Join(dir_, "data"); }
  std::string LogFile() const { return eng::files::Read(eng::files::Join(Data(), "MyLogs.txt")).value_or(""); }
  ScratchDir scratch_{"dichroma-diag"};
  const std::string dir_ = scratch_.path();
};

TEST_F(DiagnosticsRun, StackTracesInTheLogFileNameFunctionsFilesAndLines) {
  const auto r = Run({"--scene", "L_1", "--frames", "30"});
  ASSERT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
  const std::string log = LogFile();
  // the logger's start-up error, with the frame that logged it first
  const std::string head = "] MyGameTag: MyGameClass Start.\n";
  const size_t at = log.find(head);
  ASSERT_NE(at, std::string::npos) << log.substr(0, 2000);
  // The line after the head, without its newline: the head is 32 bytes, so with at = 100 and the
  // next newline at 190 this takes 58 bytes from 132.
  const std::string frame = log.substr(at + head.size(), log.find('\n', at + head.size()) - at - head.size());
  // Searching back from position 0 makes this a prefix test; the line number is left out, so edits
  // to the logger do not break it.
  EXPECT_EQ(frame.rfind("dichroma::Logger::Start() (game/diag/logger.cpp:", 0), 0u) << frame;
  EXPECT_NE(log.find("eng::Runtime::Frame("), std::string::npos);
}

TEST_F(DiagnosticsRun, TheMenuSavingItsSettingsOnTheWayOutIsInTheLogFile) {
  // past the title screen, where the settings panel opens, then the end of the run
  const std::string input = eng::files::Join(dir_, "input.txt");
  ASSERT_TRUE(eng::files::WriteAtomic(input, "20 key Space\n"));
  const auto r = Run({"--scene", "Menu", "--frames", "90", "--input", input});
  ASSERT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
  const std::string log = LogFile();
  ASSERT_NE(log.find("MyGameClass Start."), std::string::npos) << log.substr(0, 2000);
  EXPECT_NE(log.find("] 保存设置\n"), std::string::npos) << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
}

TEST_F(DiagnosticsRun, AMapModuleWithoutMapModuelFailsTheRunNamingTheMap) {
  // The module is damaged in a copy, which the child is pointed to by an environment entry, so the
  // real content stays intact for other tests.
  const std::string content = eng::files::Join(dir_, "content");
  fs::copy(DICHROMA_CONTENT_DIR, content, fs::copy_options::recursive);
  const std::string map = eng::files::Join(content, "maps/L_1/L_1_b.tmj");
  nlohmann::json j = nlohmann::json::parse(eng::files::Read(map).value_or("null"));
  auto& props = j["properties"];
  const size_t before = props.size();
  props.erase(
      std::remove_if(props.begin(), props.end(), [](const nlohmann::json& p) { return p["name"] == "components"; }),
      props.end());
  // Exactly one property must have gone, for example 5 before and 4 now; otherwise the run would
  // not exercise the missing component.
  ASSERT_EQ(props.size() + 1, before) << "L_1_b has no components property to take away";
  ASSERT_TRUE(eng::files::WriteAtomic(map, j.dump(1)));

  const auto r = Run({"--scene", "L_1", "--frames", "30"}, {std::string(eng::kContentEnv) + "=" + content});
  ASSERT_TRUE(r.exited) << r.How();
  EXPECT_EQ(r.code, 1) << r.err;
  bool named = false;
  std::istringstream lines(r.err);
  // Both texts must stand on the same stderr line, so that the message itself ties the map to what
  // it lacks.
  for (std::string l; std::getline(lines, l);)
    named = named || (l.find("maps/L_1/L_1_b.tmj") != std::string::npos &&
                      l.find("components = MapModuel") != std::string::npos);
  EXPECT_TRUE(named) << r.err;
}

}  // namespace
