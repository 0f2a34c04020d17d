/*
 * Builds the ordered list of content folders, picks the one to use by looking for project.json,
 * and finds the executable's folder that the list can start from.
 */
#include "engine/platform/content_location.hpp"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "engine/core/files.hpp"

namespace eng {

std::vector<std::string> ContentCandidates(const std::string& exeDir, const std::string& relativeFromBin,
                                           const std::string& fallback) {
  std::vector<std::string> out;
  // An empty part drops this candidate, so the list holds two, one or no folders.
  if (!exeDir.empty() && !relativeFromBin.empty()) out.push_back(files::Join(exeDir, relativeFromBin));
  if (!fallback.empty()) out.push_back(fallback);
  return out;
}

std::string FindContentDir(const std::vector<std::string>& candidates) {
  for (const auto& c : candidates)
    if (files::Exists(files::Join(c, "project.json"))) return c;
  return candidates.empty() ? std::string() : candidates.back();
}

std::string ExecutableDir() {
  // /proc/self/exe on Linux, so it follows the real location of a symlinked program
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "";
  // SDL_GetBasePath hands its string to the caller, so it is freed once copied; SDL_free accepts
  // null.
  SDL_free(base);
  return dir;
}

}  // namespace eng
