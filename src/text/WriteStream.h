#pragma once
#include <string>
#include <string_view>

namespace qm {

// Where topic text goes: a file for the program, a string for the tests.
class TWriteStream {
 public:
  virtual ~TWriteStream() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Makes everything written final; a failure raises the error.
  virtual void Close() {}
};

class TStringStream : public TWriteStream {
 public:
  void Write(std::string_view bytes) override { FData.append(bytes); }
  const std::string& Data() const { return FData; }

 private:
  std::string FData;
};

}  // namespace qm
