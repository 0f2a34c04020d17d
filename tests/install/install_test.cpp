// The game as a packager ships it: `cmake --install` into a scratch prefix and the .deb
// that CPack makes, installed into a scratch root; the installed program runs headless
// from any working folder and finds its own content.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/files.hpp"
#include "tests/game/support/scratch_dir.hpp"

namespace fs = std::filesystem;

namespace {

using dichroma::test::ScratchDir;

// Runs a shell command; its output goes to `log`. Returns the exit status.
int Sh(const std::string& cmd, const std::string& log) {
  const int rc = std::system((cmd + " >'" + log + "' 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool Have(const char* tool) { return Sh(std::string("command -v ") + tool, "/dev/null") == 0; }

class Install : public ::testing::Test {
 protected:
  void SetUp() override { log_ = P("log.txt"); }
  std::string P(const std::string& n) const { return eng::files::Join(dir_, n); }
  std::string Log() const { return eng::files::Read(log_).value_or(""); }

  // Runs an installed program from "/" with no content override; the state file's scene,
  // after checking the content came from the installed tree under `root`.
  std::string RunInstalled(const std::string& program, const std::string& tag, const std::string& root) {
    const std::string state = P("state-" + tag + ".json");
    const std::string cmd = "cd / && env -u DICHROMA_CONTENT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + program +
                            "' --headless --frames 30 --state '" + state + "' --data-dir '" + P("data-" + tag) + "'";
    EXPECT_EQ(Sh(cmd, log_), 0) << cmd << "\n" << Log();
    auto j = nlohmann::json::parse(eng::files::Read(state).value_or("null"), nullptr, false);
    if (!j.is_object()) return std::string("(no state: ") + Log() + ")";
    EXPECT_EQ(j["contentDir"].get<std::string>().rfind(root, 0), 0u) << j["contentDir"];
    return j["scene"]["name"].get<std::string>();
  }
  ScratchDir scratch_{"dichroma-install"};
  const std::string dir_ = scratch_.path();
  std::string log_;
};

TEST_F(Install, TheInstalledTreeRunsFromAnyFolderAndWhenMoved) {
  const std::string prefix = P("usr");
  ASSERT_EQ(Sh("cmake --install '" DICHROMA_BINARY_DIR "' --prefix '" + prefix + "'", log_), 0) << Log();
  for (const char* f :
       {"bin/dichroma", "share/dichroma/content/project.json", "share/dichroma/content/catalogue.json",
        "share/applications/io.dichroma.Dichroma.desktop", "share/metainfo/io.dichroma.Dichroma.metainfo.xml",
        "share/icons/hicolor/scalable/apps/io.dichroma.Dichroma.svg",
        "share/icons/hicolor/48x48/apps/io.dichroma.Dichroma.png",
        "share/icons/hicolor/256x256/apps/io.dichroma.Dichroma.png"})
    EXPECT_TRUE(fs::exists(fs::path(prefix) / f)) << f;
  EXPECT_FALSE(fs::is_empty(fs::path(prefix) / "share/dichroma/content/sounds/sfx")) << "the generated sounds ship";
  // files, not the build folder's links back into the source tree
  for (const auto& e : fs::recursive_directory_iterator(fs::path(prefix) / "share/dichroma/content"))
    EXPECT_FALSE(e.is_symlink()) << e.path();
  EXPECT_EQ(RunInstalled(prefix + "/bin/dichroma", "installed", prefix), "Menu");
  // a moved tree finds its content from the program's own folder
  fs::rename(prefix, P("elsewhere"));
  EXPECT_EQ(RunInstalled(P("elsewhere/bin/dichroma"), "moved", P("elsewhere")), "Menu");
  // the metadata validates where the validators are installed
  if (Have("desktop-file-validate")) {
    EXPECT_EQ(
        Sh("desktop-file-validate '" + P("elsewhere/share/applications/io.dichroma.Dichroma.desktop") + "'", log_), 0)
        << Log();
  }
  if (Have("appstreamcli")) {
    EXPECT_EQ(
        Sh("appstreamcli validate --no-net '" + P("elsewhere/share/metainfo/io.dichroma.Dichroma.metainfo.xml") + "'",
           log_),
        0)
        << Log();
  }
}

TEST_F(Install, TheDebianPackageDeclaresItsDependenciesInstallsAndRuns) {
  if (!Have("cpack") || !Have("dpkg") || !Have("dpkg-shlibdeps")) GTEST_SKIP() << "no cpack, dpkg or dpkg-dev";
  ASSERT_EQ(Sh("cd '" DICHROMA_BINARY_DIR "' && cpack -G DEB -B '" + P("pkg") + "'", log_), 0) << Log();
  std::string deb;
  for (const auto& e : fs::directory_iterator(P("pkg")))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << Log();
  ASSERT_EQ(Sh("dpkg-deb -f '" + deb + "' Depends", P("depends.txt")), 0);
  const std::string depends = eng::files::Read(P("depends.txt")).value_or("");
  for (const char* d : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0", "libbox2d",
                        "fonts-wqy-microhei"})
    EXPECT_NE(depends.find(d), std::string::npos) << d << " missing from Depends: " << depends;
  // a scratch root with an empty package database: dpkg installs the package there (its
  // dependencies are this machine's, so they are not checked inside the scratch root)
  const std::string root = P("root");
  fs::create_directories(root + "/var/lib/dpkg/info");
  fs::create_directories(root + "/var/lib/dpkg/updates");
  ASSERT_TRUE(eng::files::WriteAtomic(root + "/var/lib/dpkg/status", ""));
  ASSERT_EQ(Sh("dpkg --root='" + root + "' --force-depends --force-not-root --log=/dev/null -i '" + deb + "'", log_), 0)
      << Log();
  EXPECT_EQ(Sh("dpkg --root='" + root + "' -s dichroma", log_), 0) << Log();
  EXPECT_EQ(RunInstalled(root + "/usr/bin/dichroma", "deb", root), "Menu");
}

}  // namespace
