#pragma once
#include <stdexcept>
#include <string>

namespace qm {

// The one error type of the program: its message is the text the user sees.
class EAppError : public std::runtime_error {
 public:
  explicit EAppError(const std::string& message) : std::runtime_error(message) {}
};

// A scan stopped on request between two classes.
class EScanCancelled : public EAppError {
 public:
  EScanCancelled() : EAppError("Scan cancelled") {}
};

// The system's reason for the last failed file operation ("No such file or directory").
std::string SystemReason(int error);

}  // namespace qm
