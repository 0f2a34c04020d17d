// The background writer: request order, merging of a queued tail, outcomes on the main
// thread, and nothing lost when it is destroyed with writes still queued.
#include "engine/core/file_writer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/files.hpp"
#include "tests/game/support/scratch_dir.hpp"

namespace {

using eng::FileWriter;

// A disk that records each write and holds the first one until opened.
struct HeldDisk {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  bool first = true;
  std::vector<std::string> writes;  // "path=content"
  FileWriter::WriteFn Fn() {
    return [this](const std::string& path, const std::string& content, std::string* err) {
      std::unique_lock lock(m);
      writes.push_back(path + "=" + content);
      cv.notify_all();
      if (first) {
        first = false;
        cv.wait(lock, [this] { return open; });
      }
      if (path == "full") {
        *err = "full: No space left on device";
        return false;
      }
      return true;
    };
  }
  void WaitForFirst() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return !writes.empty(); });
  }
  void Open() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
};

TEST(FileWriter, WritesInRequestOrderMergingOnlyAQueuedTailOfTheSamePath) {
  HeldDisk disk;
  FileWriter w(disk.Fn());
  std::vector<std::string> heard;
  const auto caller = std::this_thread::get_id();
  bool otherThread = false;
  auto note = [&](std::string tag) {
    return [&, tag](const FileWriter::Result& r) {
      otherThread |= std::this_thread::get_id() != caller;
      heard.push_back(tag + (r.ok ? "" : " failed: " + r.err));
    };
  };
  w.Write("a", "1", note("a1"));
  disk.WaitForFirst();            // a=1 is being written and held
  w.Write("a", "2", note("a2"));  // queued
  w.Write("a", "3", note("a3"));  // replaces a=2, which never reaches the disk
  w.Write("b", "1", note("b1"));
  w.Write("a", "4", note("a4"));  // after b=1: a new write, so a=3 cannot land after it
  w.Write("full", "x", note("full"));
  EXPECT_TRUE(w.Pending("a"));
  EXPECT_TRUE(w.Pending("b"));
  EXPECT_FALSE(w.Pending("c"));
  w.EndFrame();
  EXPECT_TRUE(heard.empty());  // nothing finished yet
  disk.Open();
  w.Wait();
  EXPECT_EQ(disk.writes, (std::vector<std::string>{"a=1", "a=3", "b=1", "a=4", "full=x"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a3", "b1", "a4", "full failed: full: No space left on device"}));
  EXPECT_FALSE(otherThread);  // outcomes are heard on the thread that waits
  EXPECT_FALSE(w.Pending("a"));
}

TEST(FileWriter, DestructionWritesEveryQueuedFileFirst) {
  dichroma::test::ScratchDir dir("dichroma-writer");
  const std::string a = eng::files::Join(dir.path(), "a.json"), b = eng::files::Join(dir.path(), "b.json");
  int heard = 0;
  {
    // a slow disk: every write still queued when the writer goes
    FileWriter w([](const std::string& path, const std::string& content, std::string* err) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return eng::files::WriteAtomic(path, content, err);
    });
    for (int i = 0; i < 3; ++i) {
      w.Write(a, "a" + std::to_string(i), [&](const FileWriter::Result& r) { heard += r.ok; });
      w.Write(b, "b" + std::to_string(i), [&](const FileWriter::Result& r) { heard += r.ok; });
    }
  }
  EXPECT_EQ(eng::files::Read(a).value_or(""), "a2");
  EXPECT_EQ(eng::files::Read(b).value_or(""), "b2");
  EXPECT_EQ(heard, 6);
}

}  // namespace
