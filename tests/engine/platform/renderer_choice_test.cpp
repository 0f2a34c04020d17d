/*
 * Checks how the program chooses between an accelerated and a software renderer, using plain
 * strings and flags so that no window or graphics driver is needed. The choice has two steps:
 * FirstRenderer decides from the option, the hint and the GPU device what to start with, and
 * KeepAccelerated decides from that start and the names SDL reported whether the result stays. The
 * other tests cover what feeds or follows this choice: telling CPU drivers by name, finding GPU
 * devices in a directory, window flags and the frame rate for software drawing.
 */
#include "engine/platform/renderer_choice.hpp"

#include <SDL_video.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using eng::RendererMode;
using eng::RendererStart;

namespace fs = std::filesystem;

// The whole choice, from the option, SDL_RENDER_DRIVER and whether a GPU device exists to
// the renderer kept once SDL reported what it made ("" GL text: not OpenGL).
TEST(RendererChoice, OptionHintDeviceAndReportedDriverGiveTheRenderer) {
  struct Case {
    RendererMode mode;
    const char* hint;
    bool gpu;
    RendererStart start;
    const char* sdlName;
    const char* gl;
    bool keep;
  };
  const char* llvm = "llvmpipe (LLVM 15.0.6, 256 bits)";
  // The same llvmpipe name is dropped after Probe and kept after Accelerated, so the name alone
  // does not decide: whoever forces acceleration gets it even on the CPU. A hint of opengl also
  // counts as forcing and skips the device check, and the hint is compared without regard to case.
  // Rows that start with Software never ask a driver, so their names are empty.
  const Case cases[] = {
      // the default: OpenGL only where it runs on a GPU
      {RendererMode::Auto, "", true, RendererStart::Probe, "opengl", llvm, false},
      {RendererMode::Auto, "", true, RendererStart::Probe, "opengl", "softpipe", false},
      {RendererMode::Auto, "", true, RendererStart::Probe, "opengles2", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
       true},
      {RendererMode::Auto, "", true, RendererStart::Probe, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
      {RendererMode::Auto, "", true, RendererStart::Probe, "direct3d11", "", true},
      {RendererMode::Auto, "", true, RendererStart::Probe, "software", "", false},
      // no GPU device: no OpenGL driver is even loaded
      {RendererMode::Auto, "", false, RendererStart::Software, "", "", false},
      // forced by the option, over the hint and the device
      {RendererMode::Software, "", true, RendererStart::Software, "", "", false},
      {RendererMode::Software, "opengl", true, RendererStart::Software, "", "", false},
      {RendererMode::Accelerated, "", false, RendererStart::Accelerated, "opengl", llvm, true},
      {RendererMode::Accelerated, "software", true, RendererStart::Accelerated, "opengl", llvm, true},
      // forced by SDL_RENDER_DRIVER alone
      {RendererMode::Auto, "software", true, RendererStart::Software, "", "", false},
      {RendererMode::Auto, "SOFTWARE", true, RendererStart::Software, "", "", false},
      {RendererMode::Auto, "opengl", false, RendererStart::Accelerated, "opengl", llvm, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(eng::RendererModeName(c.mode)) + " hint '" + c.hint + "' gpu " + (c.gpu ? "yes" : "no") +
                 " -> " + c.sdlName + " on '" + c.gl + "'");
    const RendererStart start = eng::FirstRenderer(c.mode, c.hint, c.gpu);
    EXPECT_EQ(start, c.start);
    // The start just computed is passed on, not the expected one, so the two steps are tested as
    // one chain.
    EXPECT_EQ(eng::KeepAccelerated(start, c.sdlName, c.gl), c.keep);
  }
}

TEST(RendererChoice, CpuDriversAreToldFromGpuOnes) {
  for (const char* cpu :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "Gallium 0.4 on softpipe", "Software Rasterizer", "Mesa DRI swrast",
        "SWR (LLVM 15.0.6, 256 bits)", "Google SwiftShader", "GDI Generic", "Apple Software Renderer"})
    EXPECT_TRUE(eng::IsSoftwareGl(cpu)) << cpu;
  // "LLVM" in a name proves nothing: the Radeon driver mentions it and runs on a GPU, while SWR
  // mentions it and runs on the CPU. The empty name means that OpenGL is not in use and must not
  // count as a software driver.
  for (const char* gpu :
       {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
        "NVIDIA GeForce GTX 1050 Ti/PCIe/SSE2", "Apple M1", "virgl (Mesa 22.3)", "Adreno (TM) 640", "Mali-G78", ""})
    EXPECT_FALSE(eng::IsSoftwareGl(gpu)) << gpu;
}

TEST(RendererChoice, ModeNamesAndWindowFlags) {
  for (RendererMode m : {RendererMode::Auto, RendererMode::Software, RendererMode::Accelerated})
    EXPECT_EQ(eng::ParseRendererMode(eng::RendererModeName(m)), m);
  // Option names must match exactly, in case and length, unlike the hint, where "SOFTWARE" is
  // accepted.
  for (const char* bad : {"", "gpu", "Software", "opengl", "soft"}) EXPECT_FALSE(eng::ParseRendererMode(bad)) << bad;

  // The flag has to be known when the window is created, as SDL may have to recreate a window that
  // lacks what its renderer needs.
  EXPECT_EQ(eng::WindowFlagsForDriver("opengl"), SDL_WINDOW_OPENGL);
  EXPECT_EQ(eng::WindowFlagsForDriver("opengles2"), SDL_WINDOW_OPENGL);
  EXPECT_EQ(eng::WindowFlagsForDriver("metal"), SDL_WINDOW_METAL);
  EXPECT_EQ(eng::WindowFlagsForDriver("direct3d11"), 0u);
  EXPECT_EQ(eng::WindowFlagsForDriver("software"), 0u);
  EXPECT_EQ(eng::WindowFlagsForDriver(""), 0u);
}

TEST(RendererChoice, SoftwareFramesAreCappedAtTheDisplayRate) {
  struct Case {
    int target, displayHz, expected;
  };
  // The smaller of the two rates wins, so 144 on a 165 Hz display stays 144. A target of 0 or less
  // means none, and a display rate of 0 or less counts as 60: {144, 0} gives 60, and so does {0,
  // -5}, where both are missing.
  const Case cases[] = {
      {144, 60, 60},                                                 // the title asks for 144: a 60 Hz display shows 60
      {144, 144, 144}, {144, 165, 144}, {30, 60, 30}, {-1, 75, 75},  // no target (vsync wanted): the display's rate
      {-1, 0, 60},                                                   // display rate unknown (Xvfb, some drivers): 60
      {144, 0, 60},    {0, -5, 60},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eng::SoftwareFrameRate(c.target, c.displayHz), c.expected) << c.target << " at " << c.displayHz << " Hz";
}

#if defined(__linux__) && !defined(__ANDROID__)
TEST(RendererChoice, GpuDevicesAreSeenUnderDev) {
  // The process id keeps test runs going on at the same time out of each other's directory; what
  // an earlier run left there is removed first.
  const fs::path dev = fs::path(::testing::TempDir()) / ("dichroma_dev_" + std::to_string(::getpid()));
  fs::remove_all(dev);
  fs::create_directories(dev);
  auto touch = [&](const std::string& name) {
    fs::create_directories((dev / name).parent_path());
    // The temporary stream creates the file and closes it at the end of the statement. Ordinary
    // empty files are enough, as the check goes by names.
    std::ofstream(dev / name) << "";
  };
  EXPECT_FALSE(eng::GpuDevicePresent(dev.string()));  // a container without devices
  fs::create_directories(dev / "dri" / "by-path");
  touch("nvidia-uvm");  // NVIDIA's compute side alone draws nothing
  // A dri folder holding no device node, just by-path, must not count as a GPU either.
  EXPECT_FALSE(eng::GpuDevicePresent(dev.string()));
  for (const char* node : {"dri/renderD128", "dri/card0", "nvidia0", "dxg"}) {
    touch(node);
    EXPECT_TRUE(eng::GpuDevicePresent(dev.string())) << node;
    // Each node is removed again so that the next one has to be recognised on its own.
    fs::remove(dev / node);
  }
  // A directory that does not exist is an answer of no, not an error.
  EXPECT_FALSE(eng::GpuDevicePresent((dev / "missing").string()));
  fs::remove_all(dev);
}
#endif
