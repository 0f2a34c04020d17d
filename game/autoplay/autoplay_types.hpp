#pragma once
// Registers the autoplay classes and, with --autoplay, makes the autoplayer.
namespace eng {
class Runtime;
class TypeRegistry;
}  // namespace eng
namespace dichroma {
void RegisterAutoplayTypes(eng::TypeRegistry& reg);
// Adds "autoplay" (what the autoplayer pressed) to the --state summary when it runs.
void RegisterAutoplayState();
// Makes the autoplayer when the program runs with --autoplay.
void InstallAutoplay(eng::Runtime& rt);
}  // namespace dichroma
