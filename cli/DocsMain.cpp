// quillmark-cli-docs: writes the manual page or the bash completion of
// quillmark-cli, for the build.
#include <exception>
#include <iostream>
#include <string>

#include "OptionDocs.h"
#include "text/FileStream.h"

#ifndef QM_VERSION
#define QM_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quillmark-cli-docs man|bash-completion OUTPUT\n";
    return 2;
  }
  const std::string what = argv[1];
  std::string text;
  if (what == "man") {
    text = qm::cli::ManualPage(QM_VERSION);
  } else if (what == "bash-completion") {
    text = qm::cli::BashCompletion();
  } else {
    std::cerr << "quillmark-cli-docs: unknown output \"" << what << "\"\n";
    return 2;
  }
  try {
    // Complete or absent: a failed build leaves no half page behind.
    qm::WriteFileAtomically(argv[2], text);
  } catch (const std::exception& e) {
    std::cerr << "quillmark-cli-docs: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
