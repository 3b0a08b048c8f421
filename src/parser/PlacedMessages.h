#pragma once
#include <string>

#include "services/WindowServices.h"

namespace qm {

// A sink of the parser's own that is also told where a message arose: the
// character of the text being read that it is about, from which the parser
// finds the unit's line.
class IPlacedMessageSink : public IMessageSink {
 public:
  virtual void ShowInformationAt(const std::string& text, const char* at) = 0;
};

// A message of the scanning primitives about the character At: with its
// place where the sink takes one. Messages are rare, so the cast costs nothing.
inline void ReportAt(IMessageSink* messages, const char* text, const char* at) {
  if (messages == nullptr) return;
  if (auto* placed = dynamic_cast<IPlacedMessageSink*>(messages))
    placed->ShowInformationAt(text, at);
  else
    messages->ShowInformation(text);
}

}  // namespace qm
