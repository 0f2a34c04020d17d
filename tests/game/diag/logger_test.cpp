/*
 * Checks the log file that Logger writes: record layout, buffering, counting of repeats, the size
 * limit and which messages are caught while scenes come and go. LogRig fixes the clock so that
 * time stamps can be compared as text; tests log through the runtime, destroy the logger to force
 * the buffer out, and split the file with Records. Order matters: the file is emptied when a
 * logger is created, and what is still buffered is not in it until the logger is destroyed. The
 * last test covers the component that copies a text to the clipboard.
 */
#include "game/diag/logger.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/files.hpp"
#include "engine/ui/clipboard.hpp"
#include "engine/ui/text.hpp"
#include "game/diag/copy_text.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma {
namespace {

const std::string kRule(51, '-');

std::string ReadLog() {
  std::ifstream f(Logger::FilePath(), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Gives 0 for a missing file as well as an empty one, so a 0 here does not show that the file
// exists.
uintmax_t LogSize() {
  std::error_code ec;
  auto n = std::filesystem::file_size(Logger::FilePath(), ec);
  return ec ? 0 : n;
}

struct Record {
  std::string head, trace;
};

// Splits the file into records of "head\ntrace\n<rule>\n\n".
std::vector<Record> Records(const std::string& text) {
  std::vector<Record> out;
  // The rule is matched with the line breaks around it, so dashes inside a line of a message do
  // not end a record. The break in front of the rule also ends the trace: a record with an empty
  // trace is head, empty line, rule.
  const std::string end = "\n" + kRule + "\n\n";
  size_t at = 0;
  while (at < text.size()) {
    const size_t stop = text.find(end, at);
    if (stop == std::string::npos) {
      ADD_FAILURE() << "unterminated record at byte " << at;
      break;
    }
    const std::string body = text.substr(at, stop - at);
    const size_t nl = body.find('\n');
    // A body holding no line break lacks the trace part altogether and gets "?"; an empty trace
    // yields an empty string, so the two can be told apart.
    out.push_back({body.substr(0, nl), nl == std::string::npos ? "?" : body.substr(nl + 1)});
    at = stop + end.size();
  }
  return out;
}

struct LogRig {
  test::GameRuntime g;
  LogRig() {
    // The clock stands still: stamps are the same for the whole test, and time moves on only
    // through the lengths given to Frame.
    g.rt.clock().SetSource([] { return eng::LocalTime{2026, 12, 22, 13, 5, 9, 0}; });
  }
  eng::Object* AddLogger() { return &g.rt.CreateObject("Logger")->AddComponent<Logger>()->object(); }
  // Destroy takes effect in the frame that follows, and the logger then writes what its buffer
  // still holds. o must not be used afterwards.
  void DestroyAndFlush(eng::Object* o) {
    g.rt.Destroy(o);
    g.rt.Frame(1.0 / 60);
  }
};

TEST(Logger, RecordsInOrderWithStartRecordsAfterEarlierMessages) {
  LogRig r;
  eng::Object* logger = r.AddLogger();
  r.g.rt.log().Message("abc");
  r.g.rt.Frame(1.0 / 60);  // start: the two start records
  // engine messages are copied too (an unknown mixer parameter warns)
  auto mixer = eng::AudioMixer::FromJson(nlohmann::json::parse(R"({"groups": [{"name": "Master"}]})"), "m");
  ASSERT_NE(mixer, nullptr);
  mixer->SetFloat("NoSuchVolume", 0);
  r.DestroyAndFlush(logger);

  const std::string text = ReadLog();
  // "abc" with an empty stack trace: bracketed time, empty line, rule, empty line
  const std::string first = "[2026-12-22 13:05:09] abc\n\n" + kRule + "\n\n";
  EXPECT_EQ(text.substr(0, first.size()), first);
  const auto recs = Records(text);
  ASSERT_EQ(recs.size(), 4u) << text;
  EXPECT_EQ(recs[0].head, "[2026-12-22 13:05:09] abc");
  EXPECT_EQ(recs[1].head, "[2026-12-22 13:05:09] MyGameTag: MyGameClass Start.");
  EXPECT_EQ(recs[2].head, "[2026-12-22 13:05:09] 测试错误");
  EXPECT_FALSE(recs[1].trace.empty()) << "errors carry their stack trace";
  EXPECT_FALSE(recs[2].trace.empty());
  EXPECT_NE(recs[3].head.find("NoSuchVolume"), std::string::npos);
}

TEST(Logger, BufferedUntilFullOrDestroyedThenDeaf) {
  LogRig r;
  eng::Object* logger = r.AddLogger();
  r.g.rt.Frame(1.0 / 60);
  // The number keeps the texts distinct; equal ones would be folded into a count and the 47
  // records expected below would not add up.
  for (int i = 0; i < 5; ++i) r.g.rt.log().Message("line " + std::to_string(i));
  EXPECT_EQ(LogSize(), 0u) << "a record reached the file on its own";
  // enough records to fill the buffer reach the file before the logger goes
  const std::string filler(200, 'x');
  // Each record is 22 bytes of stamp, 201 or 202 of text, 51 of rule and 4 line breaks, 278 or 279
  // in all, so the 40 come to 11150 bytes.
  for (int i = 0; i < 40; ++i) r.g.rt.log().Message(filler + std::to_string(i));
  const uintmax_t beforeDestroy = LogSize();
  EXPECT_GT(beforeDestroy, 0u);
  r.DestroyAndFlush(logger);
  const size_t afterDestroy = ReadLog().size();
  EXPECT_GT(afterDestroy, beforeDestroy) << "the buffer's rest is written at destruction";
  EXPECT_EQ(Records(ReadLog()).size(), 2u + 5u + 40u);
  r.g.rt.log().Message("after");
  r.g.rt.Frame(1.0 / 60);
  EXPECT_EQ(ReadLog().size(), afterDestroy);
}

// The metabolic spikes' lines: several spikes say "safe" together, "unsafe" a second later,
// every four seconds. Each text is written once a minute with a count of what followed.
TEST(Logger, RepeatsWithinAMinuteAreCountedThenWrittenAgain) {
  LogRig r;
  eng::Object* logger = r.AddLogger();
  r.g.rt.Frame(1.0 / 60);  // the two start records
  const double step = 0.5;
  int frames = 0;
  // The "safe" texts come at 0, 4, 8 s and so on. The first minute holds 15 rounds of 3, 45 texts:
  // one written and 44 counted. The second minute is the same; the last 30 s hold 8 rounds, 24
  // texts, one written and 23 counted. Frame 100 is at 50 s, so "once" falls before the first
  // count.
  for (double t = 0; t < 150; t += step, ++frames) {  // 2.5 minutes of running
    if (frames % 8 == 0)
      for (int spike = 0; spike < 3; ++spike) r.g.rt.log().Warning("safe");
    if (frames % 8 == 2)
      for (int spike = 0; spike < 3; ++spike) r.g.rt.log().Warning("unsafe");
    if (frames == 100) r.g.rt.log().Message("once");
    r.g.rt.Frame(step);
  }
  r.DestroyAndFlush(logger);
  std::vector<std::string> heads;
  for (const Record& rec : Records(ReadLog())) heads.push_back(rec.head.substr(rec.head.find("] ") + 2));
  heads.erase(heads.begin(), heads.begin() + 2);
  // 38 periods of 4 s, three spikes: 114 of each text, written at 0, 60 and 120 s, each after the
  // count of the minute before
  const std::vector<std::string> want = {"safe",
                                         "unsafe",
                                         "once",
                                         "(\"safe\" came 44 more times in the 60 s after it)",
                                         "safe",
                                         "(\"unsafe\" came 44 more times in the 60 s after it)",
                                         "unsafe",
                                         "(\"safe\" came 44 more times in the 60 s after it)",
                                         "safe",
                                         "(\"unsafe\" came 44 more times in the 60 s after it)",
                                         "unsafe",
                                         "(\"safe\" came 23 more times in the 60 s after it)",
                                         "(\"unsafe\" came 23 more times in the 60 s after it)"};
  EXPECT_EQ(heads, want);
}

// A record that comes once is never held back, and every watched text has its own count.
TEST(Logger, DistinctRecordsAreAllWrittenAndAFullWatchListStillCounts) {
  LogRig r;
  eng::Object* logger = r.AddLogger();
  r.g.rt.Frame(1.0 / 60);
  // Two texts more than the watch list holds, so entries have to make room. Each comes twice,
  // which gives one record and a count of 1.
  for (size_t i = 0; i < Logger::kRepeatKeys + 2; ++i) {
    r.g.rt.log().Message("text " + std::to_string(i));
    r.g.rt.log().Message("text " + std::to_string(i));  // counted
  }
  r.DestroyAndFlush(logger);
  const auto recs = Records(ReadLog());
  size_t written = 0, counts = 0;
  for (const Record& rec : recs) {
    // A count record has a bracket and a quote between the stamp and the text, so this pattern
    // matches only the texts themselves.
    if (rec.head.find("] text ") != std::string::npos) ++written;
    if (rec.head.find("came 1 more time in") != std::string::npos) ++counts;
  }
  EXPECT_EQ(written, Logger::kRepeatKeys + 2);
  EXPECT_EQ(counts, Logger::kRepeatKeys + 2) << "a text pushed off the list still has its count written";
}

TEST(Logger, AFullFileBecomesTheOldOneAndTheLogStaysBounded) {
  LogRig r;
  r.g.rt.log().SetQuiet(true);
  eng::Object* logger = r.AddLogger();
  r.g.rt.Frame(1.0 / 60);
  const std::string filler(1000, 'y');
  const size_t records = 3 * Logger::kMaxFileBytes / filler.size();  // three files' worth
  // With stamp, rule and line breaks each record takes over 1077 bytes for its 1000 of filler, so
  // the records need more room than the three files' worth of text they were reckoned from.
  for (size_t i = 0; i < records; ++i) r.g.rt.log().Message(filler + std::to_string(i));
  r.g.rt.log().Message("the last words");
  r.DestroyAndFlush(logger);
  const std::string old = eng::files::Join(r.g.rt.dataDir(), Logger::kOldFileName);
  std::error_code ec;
  EXPECT_LE(LogSize(), Logger::kMaxFileBytes);
  // file_size returns the largest uintmax_t value on failure, so a missing old file breaks this
  // bound too.
  EXPECT_LE(std::filesystem::file_size(old, ec), Logger::kMaxFileBytes);
  EXPECT_FALSE(ec) << "the old file is kept";
  // whole records in both files, the newest at the end of the current one
  const std::string text = ReadLog();
  EXPECT_NE(text.find("the last words"), std::string::npos);
  EXPECT_FALSE(Records(text).empty());
  std::ifstream f(old, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_FALSE(Records(s.str()).empty());
}

TEST(Logger, ASymlinkInTheLogsPlaceIsNotFollowed) {
  LogRig r;
  r.g.rt.log().SetQuiet(true);
  const std::string victim = eng::files::Join(r.g.rt.dataDir(), "elsewhere.txt");
  ASSERT_TRUE(eng::files::WriteAtomic(victim, "keep me"));
  // The link has to be there before the logger is created, because creation is when the file is
  // opened.
  std::filesystem::create_symlink(victim, Logger::FilePath());
  eng::Object* logger = r.AddLogger();
  r.g.rt.log().Message("abc");
  r.DestroyAndFlush(logger);
  EXPECT_EQ(*eng::files::Read(victim), "keep me");
  EXPECT_TRUE(r.g.rt.log().Contains("Logger: cannot open " + Logger::FilePath()));
}

TEST(Logger, EachNewLoggerEmptiesTheFile) {
  LogRig r;
  std::ofstream(Logger::FilePath()) << "from an earlier run\n";
  r.g.AddScene("A", [](eng::Runtime& rt, eng::Scene&) { rt.CreateObject("Logger")->AddComponent<Logger>(); });
  r.g.AddScene("B", [](eng::Runtime& rt, eng::Scene&) { rt.CreateObject("Logger")->AddComponent<Logger>(); });
  ASSERT_TRUE(r.g.rt.scenes().LoadSceneNow("A"));
  EXPECT_EQ(LogSize(), 0u);
  r.g.rt.Frame(1.0 / 60);
  r.g.rt.log().Message("scene A");
  ASSERT_TRUE(r.g.rt.scenes().LoadSceneNow("B"));  // A's logger flushes, B's empties
  r.g.rt.log().Message("scene B");
  r.g.rt.Frame(1.0 / 60);
  r.DestroyAndFlush(r.g.rt.Find("Logger"));
  const std::string text = ReadLog();
  EXPECT_EQ(text.find("earlier run"), std::string::npos);
  EXPECT_EQ(text.find("scene A"), std::string::npos);
  const auto recs = Records(text);
  // Scene B's message and the two start records. The message comes first because it was logged
  // before the frame that ran Start.
  ASSERT_EQ(recs.size(), 3u) << text;
  EXPECT_EQ(recs[0].head, "[2026-12-22 13:05:09] scene B");
}

struct Chatty : eng::Component {
  void Awake() override { runtime().log().Message("chatty awake"); }
};

TEST(Logger, HearsCreationStepsOfObjectsLoadedWithIt) {
  LogRig r;
  r.g.AddScene("A", [](eng::Runtime& rt, eng::Scene&) {
    // Chatty's object is made first, yet its Awake message must be in the file, so the logger has
    // to be listening before the scene's Awake steps run.
    rt.CreateObject("Chatty")->AddComponent<Chatty>();  // before the logger in the scene
    rt.CreateObject("Logger")->AddComponent<Logger>();
  });
  ASSERT_TRUE(r.g.rt.scenes().LoadSceneNow("A"));
  r.DestroyAndFlush(r.g.rt.Find("Logger"));
  const auto recs = Records(ReadLog());
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs[0].head, "[2026-12-22 13:05:09] chatty awake");
}

// Logs on its way out, as the settings panel does when it saves.
struct Leaving : eng::Component {
  void OnDisable() override { runtime().log().Message("leaving: disable"); }
  void OnDestroy() override { runtime().log().Error("leaving: destroy"); }
};

// The last two records of the file hold what Leaving logged, after the logger went first.
void ExpectLeavingRecordsLast(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  const auto recs = Records(text.str());
  // At least the two start records and Leaving's two. The assertion stops here on a shorter file,
  // before size() - 2 can wrap around.
  ASSERT_GE(recs.size(), 4u) << text.str();
  auto message = [](const Record& r) { return r.head.substr(r.head.find("] ") + 2); };
  EXPECT_EQ(message(recs[recs.size() - 2]), "leaving: disable");
  EXPECT_EQ(message(recs.back()), "leaving: destroy");
  EXPECT_FALSE(recs.back().trace.empty()) << "an error carries its stack trace";
}

void LoggerThenLeaving(eng::Runtime& rt, eng::Scene&) {
  rt.CreateObject("Logger")->AddComponent<Logger>();  // first, so its object goes first
  rt.CreateObject("Panel")->AddComponent<Leaving>();
}

TEST(Logger, WhatTheRestOfItsSceneLogsOnTheWayToAnotherSceneReachesTheFile) {
  LogRig r;
  r.g.AddScene("A", &LoggerThenLeaving);
  r.g.AddScene("Plain", [](eng::Runtime& rt, eng::Scene&) { rt.CreateObject("Quiet"); });
  ASSERT_TRUE(r.g.rt.scenes().LoadSceneNow("A"));
  r.g.rt.Frame(1.0 / 60);
  ASSERT_TRUE(r.g.rt.scenes().LoadSceneNow("Plain"));
  // Read without a frame in between: LoadSceneNow must have written the old scene's last records
  // by the time it returns.
  ExpectLeavingRecordsLast(Logger::FilePath());
  // and the logger is deaf from then on
  const uintmax_t size = LogSize();
  r.g.rt.log().Message("later");
  r.g.rt.Frame(1.0 / 60);
  EXPECT_EQ(LogSize(), size);
}

TEST(Logger, WhatTheRestOfItsSceneLogsAtTheEndOfTheRunReachesTheFile) {
  test::GameRuntime keep;  // a folder that outlives the runtime below
  const std::string data = eng::files::Join(keep.dir(), "data");
  std::string path;
  {
    eng::RuntimeOptions o = test::HeadlessOptions();
    o.dataDir = data;
    eng::Runtime rt(o);
    rt.log().SetQuiet(true);
    rt.scenes().SetBuildList({{"A", ""}});
    rt.scenes().RegisterBuilder("A", &LoggerThenLeaving);
    ASSERT_TRUE(rt.scenes().LoadSceneNow("A"));
    rt.Frame(1.0 / 60);
    // FilePath() takes no runtime, so it is asked while this one is alive; the records are read
    // after the block has destroyed it.
    path = Logger::FilePath();
  }
  ExpectLeavingRecordsLast(path);
}

TEST(CopyText, CopiesCurrentTextIncludingEmpty) {
  test::GameRuntime g;
  auto* text = g.rt.CreateObject("Log")->AddComponent<eng::Text>();
  auto* copy = g.rt.CreateObject("CopyButton")->AddComponent<copyText>();
  copy->group = text;
  for (const std::string value : {"第一行\nsecond", ""}) {
    // Without this the empty case would pass on a clipboard that was empty already, even if
    // copyGroup did nothing.
    eng::Clipboard::Set("stale");
    text->SetText(value);
    copy->copyGroup();
    EXPECT_EQ(eng::Clipboard::Get(), value);
  }
}

}  // namespace
}  // namespace dichroma
