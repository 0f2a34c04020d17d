#pragma once
// Checks on JSON text before it is parsed. nlohmann's values recurse once per nesting
// level, so a few hundred kilobytes of "[[[[" would overflow the stack; content files
// nest a handful of levels.
#include <cstddef>
#include <string>

namespace eng {

inline constexpr int kMaxJsonDepth = 256;

// Largest magnitude of a number in content (positions, sizes, speeds, times). JSON takes
// 1e39, which is infinity as a float, and Box2D aborts on what follows; the game's content
// stays under 1e5.
inline constexpr double kMaxContentNumber = 1e6;
// Pixels per world unit a picture or map may use (the game's are 100).
inline constexpr double kMinPixelsPerUnit = 1e-3;
inline constexpr double kMaxPixelsPerUnit = 1e5;

// "" when d is a content number, else why not ("1e+39 is outside -1e+06..1e+06").
std::string ContentNumberProblem(double d);

// Offset of the first bracket nested deeper than maxDepth (strings skipped), or npos.
size_t JsonTooDeep(const std::string& text, int maxDepth = kMaxJsonDepth);

// Why text is not JSON, as the parser says it ("parse error at line 1, column 17: syntax
// error while parsing value - number overflow parsing '1e400'"); "" when it parses.
std::string JsonSyntaxProblem(const std::string& text);

// 1-based line and column of a byte offset in text.
void LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column);

}  // namespace eng
