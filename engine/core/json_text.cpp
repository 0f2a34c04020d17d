/*
 * Guards nlohmann's parser and explains its failures: a linear bracket scan refuses deep nesting
 * first, and only then is the text parsed, with the parser's exception turned into a message.
 * Separate helpers range-check a number and turn a byte offset into a line and column. No state is
 * kept between calls.
 */
#include "engine/core/json_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace eng {

size_t JsonTooDeep(const std::string& text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[[" returns 2, the offset of the third bracket; exactly maxDepth levels
      // still pass.
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

std::string ContentNumberProblem(double d) {
  // NaN and both infinities fail isfinite; the limit itself is accepted.
  if (std::isfinite(d) && std::fabs(d) <= kMaxContentNumber) return "";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%g is outside %g..%g", d, -kMaxContentNumber, kMaxContentNumber);
  return buf;
}

std::string JsonSyntaxProblem(const std::string& text) {
  if (JsonTooDeep(text) != std::string::npos) return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  try {
    const auto parsed = nlohmann::json::parse(text);
    if (parsed.is_discarded()) return "not valid JSON";
  } catch (const nlohmann::json::exception& e) {
    // drop the library's "[json.exception.parse_error.101] " tag
    std::string what = e.what();
    // rfind from position 0 is a prefix test, so a message without the tag stays whole.
    if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    return what;
  }
  return "";
}

void LineColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
  line = 1;
  column = 1;
  const size_t stop = std::min(offset, text.size());
  for (size_t i = 0; i < stop; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

}  // namespace eng
