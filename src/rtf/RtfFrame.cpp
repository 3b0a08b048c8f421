#include "EmbeddedResources.h"
#include "driver/HelpGenerator.h"

namespace qm {

void THelpGenerator::WriteRtfText() { FRtfStream->Write(FRtfText); }

void THelpGenerator::WriteRtfHeader() {
  FRtfText =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\charset0 Arial;}"
      "{\\f1\\fnil\\charset0 Courier New;}}"
      "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
      "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
      "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
      "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red255\\green255\\blue0;"
      "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
      "\\red255\\green255\\blue255;}\r\n";
  WriteRtfText();
}

std::string THelpGenerator::LoadPictureRtf() { return std::string(resources::PictFile()); }

}  // namespace qm
