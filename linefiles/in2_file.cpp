#include "in2_file.h"

#include <charconv>

namespace balanceamento {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1a'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole trimmed text as an integer (an optional minus, then digits).
std::optional<std::int64_t> Integer(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Hands out the non-blank lines of a text in order.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Next() {
    while (position_ < text_.size()) {
      const std::size_t end = std::min(text_.find('\n', position_), text_.size());
      const std::string_view line = Trim(text_.substr(position_, end - position_));
      position_ = end + 1;
      if (!line.empty()) return line;
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<In2Line> ReadIn2(std::string_view bytes) {
  Lines lines(bytes);
  const std::optional<std::string_view> countLine = lines.Next();
  const std::optional<std::int64_t> count = countLine ? Integer(*countLine) : std::nullopt;
  if (!count || *count < 1) return std::nullopt;

  In2Line line;
  for (std::int64_t k = 0; k < *count; ++k) {
    const std::optional<std::string_view> text = lines.Next();
    const std::optional<std::int64_t> time = text ? Integer(*text) : std::nullopt;
    if (!time || *time < 0) return std::nullopt;
    line.times.push_back(*time);
  }
  for (;;) {
    const std::optional<std::string_view> text = lines.Next();
    if (!text) return std::nullopt;  // no end mark
    const std::size_t comma = text->find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<std::int64_t> from = Integer(text->substr(0, comma));
    const std::optional<std::int64_t> to = Integer(text->substr(comma + 1));
    if (!from || !to) return std::nullopt;
    if (*from == -1 && *to == -1) return line;
    if (*from < 1 || *to < 1 || *from > *count || *to > *count) return std::nullopt;
    line.arcs.emplace_back(static_cast<std::int32_t>(*from), static_cast<std::int32_t>(*to));
  }
}

std::string In2AsLineFile(const In2Line& line) {
  std::vector<std::string> predecessors(line.times.size());
  for (const auto& [from, to] : line.arcs) {
    std::string& field = predecessors[static_cast<std::size_t>(to - 1)];
    if (!field.empty()) field += ',';
    field += std::to_string(from);
  }
  std::string text;
  for (std::size_t k = 0; k < line.times.size(); ++k) {
    text += std::to_string(k + 1);
    text += "\t\t";
    text += std::to_string(line.times[k]);
    text += '\t';
    text += predecessors[k].empty() ? "-" : predecessors[k];
    text += '\n';
  }
  text += '\n';
  return text;
}

}  // namespace balanceamento
