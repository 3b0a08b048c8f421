#include "rtf/TopicId.h"

namespace qm {

namespace {

bool IsIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

}  // namespace

void AppendTopicId(std::string& out, std::string_view name) {
  if (name.empty()) {
    out += '_';  // an empty id would be no id at all
    return;
  }
  const size_t start = out.size();
  out.append(name);
  for (size_t i = start; i < out.size(); ++i)
    if (!IsIdChar(out[i])) out[i] = '_';
}

std::string TopicId(std::string_view name) {
  std::string out;
  AppendTopicId(out, name);
  return out;
}

bool IsTopicId(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!IsIdChar(c)) return false;
  return true;
}

}  // namespace qm
