// Stack traces through elfutils' libdw: glibc's backtrace for the return addresses, a
// Dwfl session for the names (symbol tables) and the file:line (DWARF). The session is
// opened for a trace with an address not described before and closed after it: for this
// game's 120 MB unstripped program it holds 6 MB of line tables and 14 MB of mapped debug
// sections, which the logger's two start-up errors would otherwise keep for the whole run.
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "engine/core/stack_trace.hpp"

namespace eng {

namespace {

constexpr int kMaxFrames = 32;

// Frames of the log and of this file, dropped from the top of a trace.
bool IsLogFrame(std::string_view name) {
  return name.starts_with("eng::Log::") || name.starts_with("eng::CaptureStackTrace");
}

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(name);
}

// Source paths below the source tree are written relative to it; so are the paths a
// compiler cache made relative to the build folder ("../game/x.cpp").
std::string_view ShortPath(std::string_view file) {
#ifdef DICHROMA_SOURCE_ROOT
  constexpr std::string_view root = DICHROMA_SOURCE_ROOT "/";
  if (file.starts_with(root)) file.remove_prefix(root.size());
#endif
  while (file.starts_with("../")) file.remove_prefix(3);
  return file;
}

class Session {
 public:
  Session() {
    callbacks_.find_elf = dwfl_linux_proc_find_elf;
    // Only the debug information inside each module: separate debug files of the system's
    // libraries (and debuginfod downloads) cost 15 MiB or more for lines of libc.
    callbacks_.find_debuginfo = [](Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                                   char**) { return -1; };
    callbacks_.debuginfo_path = nullptr;
    dwfl_ = dwfl_begin(&callbacks_);
    Report();
  }
  ~Session() {
    if (dwfl_) dwfl_end(dwfl_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The module holding pc; the module list is read again once when none does (a
  // library loaded since, such as an audio driver).
  Dwfl_Module* ModuleOf(Dwarf_Addr pc) {
    if (!dwfl_) return nullptr;
    Dwfl_Module* m = dwfl_addrmodule(dwfl_, pc);
    if (!m) {
      Report();
      m = dwfl_addrmodule(dwfl_, pc);
    }
    return m;
  }

 private:
  void Report() {
    dwfl_report_begin(dwfl_);
    dwfl_linux_proc_report(dwfl_, getpid());
    dwfl_report_end(dwfl_, nullptr, nullptr);
  }
  Dwfl_Callbacks callbacks_{};
  Dwfl* dwfl_ = nullptr;
};

// "function (file:line)", or what of it the module knows.
std::string Describe(Session& s, Dwarf_Addr pc, std::string* functionOut) {
  char buf[64];
  Dwfl_Module* m = s.ModuleOf(pc);
  if (!m) {
    std::snprintf(buf, sizeof buf, "0x%" PRIx64, static_cast<uint64_t>(pc));
    return buf;
  }
  std::string out;
  if (const char* sym = dwfl_module_addrname(m, pc)) {
    *functionOut = Demangle(sym);
    out = *functionOut;
  } else {
    std::snprintf(buf, sizeof buf, "0x%" PRIx64, static_cast<uint64_t>(pc));
    out = buf;
  }
  int lineNo = 0;
  const char* file = nullptr;
  if (Dwfl_Line* line = dwfl_module_getsrc(m, pc))
    file = dwfl_lineinfo(line, nullptr, &lineNo, nullptr, nullptr, nullptr);
  if (file) {
    out += " (";
    out += ShortPath(file);
    out += ":" + std::to_string(lineNo) + ")";
  } else {
    const char* mod = dwfl_module_info(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (mod) {
      const char* slash = std::strrchr(mod, '/');
      out += " in ";
      out += slash ? slash + 1 : mod;
    }
  }
  return out;
}

// The log may be written from a loader thread too; the session is not thread-safe.
std::mutex& TraceMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<Session>& OpenSession() {
  static std::unique_ptr<Session> s;
  return s;
}
int holds = 0;

void CloseSession() {
  if (!OpenSession()) return;
  OpenSession().reset();
#ifdef __GLIBC__
  // the line tables are thousands of small blocks: hand their pages back now
  malloc_trim(0);
#endif
}

}  // namespace

const char* StackTraceBackend() { return "libdw"; }

void HoldStackTraceTables() {
  std::lock_guard lock(TraceMutex());
  ++holds;
}

void LetGoStackTraceTables() {
  std::lock_guard lock(TraceMutex());
  if (holds > 0 && --holds == 0) CloseSession();
}

bool StackTraceTablesHeld() {
  std::lock_guard lock(TraceMutex());
  return OpenSession() != nullptr;
}

std::string CaptureStackTrace() {
  void* frames[kMaxFrames];
  const int n = backtrace(frames, kMaxFrames);
  std::lock_guard lock(TraceMutex());
  // Call sites repeat (the same warning from the same place): each address is looked up
  // once, which makes a repeated trace about a hundred times cheaper (2 µs, not 200).
  struct Frame {
    std::string text;
    bool inLog;
  };
  static std::unordered_map<Dwarf_Addr, Frame> described;
  if (described.size() > 16384) described.clear();
  std::string out;
  bool inLog = true;
  for (int i = 0; i < n; ++i) {
    // a return address points after its call: look up the call itself
    const Dwarf_Addr pc = reinterpret_cast<Dwarf_Addr>(frames[i]) - (i > 0 ? 1 : 0);
    auto it = described.find(pc);
    if (it == described.end()) {
      std::string function;
      if (!OpenSession()) OpenSession() = std::make_unique<Session>();
      std::string text = Describe(*OpenSession(), pc, &function);
      it = described.emplace(pc, Frame{std::move(text), IsLogFrame(function)}).first;
    }
    if (inLog && (i == 0 || it->second.inLog)) continue;
    inLog = false;
    out += it->second.text;
    out += '\n';
  }
  if (holds == 0) CloseSession();
  return out;
}

}  // namespace eng
