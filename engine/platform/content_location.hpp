#pragma once
// Where the program finds its content when no --content-dir or DICHROMA_CONTENT names it:
// beside its own executable as installed (bin/dichroma -> share/dichroma/content), so an
// installed or moved tree runs from any working folder; else the development tree the
// program was built from.
#include <string>
#include <vector>

namespace eng {

// The folders looked in, in order, for an executable in exeDir ("/usr/bin/"):
// exeDir + relativeFromBin, then the fallback (the source tree of a development build).
std::vector<std::string> ContentCandidates(const std::string& exeDir, const std::string& relativeFromBin,
                                           const std::string& fallback);

// The first candidate holding a project.json; the last candidate when none does (the
// program then names the missing project file).
std::string FindContentDir(const std::vector<std::string>& candidates);

// The folder of the running executable, with a trailing '/' ("" when unknown).
std::string ExecutableDir();

}  // namespace eng
