/*
 * Writes the HTML Help inputs for a built site, a contents file (.hhc), an index (.hhk) and a
 * project (.hhp), from a TSiteMap through a TSiteSink, and runs chmcmd to compile them into a
 * .chm. Sitemap text passes through AppendAscii, so it is pure ASCII with character references;
 * project option values pass through OptionText. BuildChm writes its own temporary .hhp that names
 * a temporary .chm and runs chmcmd in the site folder under a time limit. It renames the result
 * onto NAME.chm only after a clean exit with a non-empty file, otherwise returning a message and
 * deleting the temporary.
 */
#include "compiler/HtmlHelpProject.h"


#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Unicode.h"

extern char** environ;

namespace qm::compiler {
namespace {

// Contents and index files are read in the system's ANSI code page by HTML
// Help Workshop: everything outside ASCII goes as a character reference.
void AppendAscii(std::string& out, std::string_view text) {
  // ASCII bytes are escaped or copied; controls below 0x20 become spaces. Other bytes are decoded
  // as UTF-8 and written as decimal references: "é" (C3 A9) gives (0xC3 & 0x1F) << 6 | 0x29 = 233,
  // written "&#233;".
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case 0x7f: break;
        default: out += c < 0x20 ? ' ' : static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The lead byte sets the length. A stray continuation byte gets length 1 and becomes U+FFFD.
    // The mask 0x7f >> length keeps the lead's payload bits.
    int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    std::uint32_t code = length == 1 ? 0xfffd : c & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      unsigned char next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      if ((next & 0xc0) != 0x80) {
        code = 0xfffd;
        // A sequence cut short yields U+FFFD and consumes only the bytes that matched. The
        // offending byte is then read again as a new character.
        length = k;
        break;
      }
      code = code << 6 | (next & 0x3f);
    }
    // C1 controls (U+0080 to U+009F) are dropped, as DEL is.
    if (code < 0x80 || code > 0x9f) out += "&#" + std::to_string(code) + ";";
    i += static_cast<size_t>(length);
  }
}

// An empty "local" writes no Local parameter, leaving an entry that only labels its branch.
void SitemapEntry(std::string& out, const std::string& indent, const std::string& name, const std::string& local) {
  out += indent + "<LI> <OBJECT type=\"text/sitemap\">\n" + indent + "\t<param name=\"Name\" value=\"";
  AppendAscii(out, name);
  out += "\">\n";
  if (!local.empty()) {
    out += indent + "\t<param name=\"Local\" value=\"";
    AppendAscii(out, local);
    out += "\">\n";
  }
  out += indent + "\t</OBJECT>\n";
}

void HhcNodes(std::string& out, const TSiteMap& map, const std::vector<TTocNode>& nodes, int depth) {
  // Each nesting level adds one tab. A node's children are written as a nested list right after
  // its own entry.
  std::string indent(static_cast<size_t>(depth), '\t');
  out += indent + "<UL>\n";
  for (const TTocNode& node : nodes) {
    // The compiled contents hold only pages of this help; a heading without
    // a page of its own still opens its branch.
    SitemapEntry(out, indent, node.Label, node.Topic >= 0 ? map.Topics[node.Topic].Page : std::string());
    if (!node.Children.empty()) HhcNodes(out, map, node.Children, depth + 1);
  }
  out += indent + "</UL>\n";
}

const char* const kSitemapHead =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
    "<meta name=\"GENERATOR\" content=\"Quillmark\">\n</HEAD><BODY>\n";

// A value of the project's options: in quotes there, on one line, and
// without the controls the other files drop.
std::string OptionText(const std::string& text) {
  // DroppedControlAt gives the byte length of a control to skip, or 0. Double quotes become
  // apostrophes because the title sits inside quotes in [WINDOWS].
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (const size_t length = DroppedControlAt(text, i)) i += length - 1;
    else if (c == '"') out += '\'';
    else out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return out;
}

}  // namespace

// "compiled" is the output file the project names, which lets BuildChm point chmcmd at a temporary
// file. Lines end in CRLF. [FILES] lists every site file with backslashes.
std::string HhpText(const TSiteMap& map, const std::string& name, const std::string& compiled,
                    const std::vector<std::string>& siteFiles) {
  std::string title = OptionText(map.SiteTitle());
  std::string out = "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=" + compiled +
                    "\r\nContents file=" + name + ".hhc\r\nIndex file=" + name +
                    ".hhk\r\nDefault topic=" + kStartPage +
                    "\r\nDefault Window=main\r\nDisplay compile progress=No\r\nFull-text search=Yes\r\n"
                    "Language=0x409 English (United States)\r\nTitle=" + title + "\r\n\r\n[WINDOWS]\r\nmain=\"" +
                    title + "\",\"" + name + ".hhc\",\"" + name + ".hhk\",\"" + kStartPage + "\",\"" + kStartPage +
                    "\",,,,,0x23520,,0x387e,,,,,,,,0\r\n\r\n[FILES]\r\n";
  for (const std::string& file : siteFiles) {
    std::string windowsName = file;
    for (char& c : windowsName)
      if (c == '/') c = '\\';
    out += windowsName + "\r\n";
  }
  return out;
}

std::string HhcText(const TSiteMap& map) {
  std::string out = kSitemapHead;
  out += "<OBJECT type=\"text/site properties\">\n\t<param name=\"Window Styles\" value=\"0x800025\">\n</OBJECT>\n";
  // With no contents tree, the contents hold one entry, the site's title, pointing at the start
  // page.
  if (map.Contents.empty()) {
    out += "<UL>\n";
    SitemapEntry(out, "", map.SiteTitle(), kStartPage);
    out += "</UL>\n";
  } else {
    HhcNodes(out, map, map.Contents, 0);
  }
  out += "</BODY></HTML>\n";
  return out;
}

std::string HhkText(const TSiteMap& map) {
  std::string out = kSitemapHead;
  out += "<UL>\n";
  auto entry = [&](const std::string& name, const std::vector<int>& topics) {
    // One entry per keyword; with several topics the viewer lets the reader choose.
    out += "<LI> <OBJECT type=\"text/sitemap\">\n\t<param name=\"Name\" value=\"";
    AppendAscii(out, name);
    out += "\">\n";
    for (int topic : topics) {
      // Per-topic Name parameters are written only when there are several topics, so the viewer
      // offers a choice by title.
      if (topics.size() > 1) {
        out += "\t<param name=\"Name\" value=\"";
        AppendAscii(out, map.Topics[topic].Title);
        out += "\">\n";
      }
      out += "\t<param name=\"Local\" value=\"";
      AppendAscii(out, map.Topics[topic].Page);
      out += "\">\n";
    }
    out += "\t</OBJECT>\n";
  };
  for (const TKeyword& keyword : map.Keywords) {
    if (keyword.Topics.size() <= kMaxIndexEntryTopics) {
      entry(keyword.Text, keyword.Topics);
      continue;
    }
    // chmcmd crashes on an entry of a few hundred topics (every method of a
    // library under "Methods"), and no reader wants to pick from such a
    // list: the topics go by title into entries of equal size, each named
    // by the titles it spans.
    std::vector<int> topics = keyword.Topics;
    // The sort folds ASCII case, and stable_sort keeps the keyword's order for equal titles.
    std::stable_sort(topics.begin(), topics.end(), [&](int a, int b) {
      return AsciiLowerCase(map.Topics[a].Title) < AsciiLowerCase(map.Topics[b].Title);
    });
    // Ceiling division. With 250 topics and a limit of 100 there are 3 parts, ending at 83, 166
    // and 250, so 83, 83 and 84 topics each. Every part fits the limit and none is empty.
    const size_t parts = (topics.size() + kMaxIndexEntryTopics - 1) / kMaxIndexEntryTopics;
    for (size_t part = 0, begin = 0; part < parts; ++part) {
      const size_t end = topics.size() * (part + 1) / parts;
      std::vector<int> slice(topics.begin() + static_cast<std::ptrdiff_t>(begin),
                             topics.begin() + static_cast<std::ptrdiff_t>(end));
      entry(keyword.Text + " (" + map.Topics[slice.front()].Title + " to " + map.Topics[slice.back()].Title + ")",
            slice);
      begin = end;
    }
  }
  out += "</UL>\n</BODY></HTML>\n";
  return out;
}

// The .hhp written here names NAME.chm, the file a user compiling it later expects.
void WriteHtmlHelpProject(const TSiteMap& map, const std::string& name, const std::vector<std::string>& siteFiles,
                          TSiteSink& sink) {
  sink.Put(name + ".hhc", HhcText(map));
  sink.Put(name + ".hhk", HhkText(map));
  sink.Put(name + ".hhp", HhpText(map, name, name + ".chm", siteFiles));
}

std::optional<std::string> FindProgram(const std::string& name) {
  std::string found = FindProgramOnPath(name);
  // An empty result from FindProgramOnPath means not found.
  if (found.empty()) return std::nullopt;
  return found;
}

// "shown" is the folder name used in messages, which may differ from the folder chmcmd runs in.
TChmBuild BuildChm(const TSiteMap& map, const std::string& folder, const std::string& name,
                   const std::vector<std::string>& siteFiles, const std::string& shown, int timeLimitSeconds) {
  TChmBuild build;
  std::optional<std::string> chmcmd = FindProgram("chmcmd");
  if (!chmcmd) {
    build.Message = kChmcmdHint;
    return build;
  }
  build.Found = true;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  // The delivered NAME.hhp names NAME.chm; this run's copy names a temporary file.
  std::string tempChm = "." + name + ".chm.tmp" + std::to_string(ProcessId());
  std::string tempHhp = "." + name + ".build" + std::to_string(ProcessId()) + ".hhp";
  // The temporary project names the temporary .chm, so chmcmd never writes NAME.chm itself. An
  // earlier NAME.chm stays until a good build replaces it.
  WriteFileAtomically(base + tempHhp, HhpText(map, name, tempChm, siteFiles));

  const std::string program = *chmcmd;
  TProgramRun run = RunProgramInFolder({program, tempHhp}, base, timeLimitSeconds);
  build.Output = std::move(run.Output);
  // The temporary project is removed whatever the run's outcome.
  RemoveFileQuietly(base + tempHhp);

  std::string chm = base + name + ".chm";
  std::string shownBase = shown;
  if (!shownBase.empty() && shownBase.back() != '/') shownBase += '/';
  bool produced = run.SpawnError == 0 && IsNonEmptyFile(base + tempChm);
  // Spawn failure is tested first, then the time limit before a signal, so a stopped run gets the
  // timeout message. Any other unclean end counts as a failure, as does a missing or empty output.
  if (run.SpawnError != 0) {
    build.Message = "Cannot run " + program + ". " + SystemReason(run.SpawnError);
  } else if (run.TimedOut) {
    build.Message = "chmcmd did not finish \"" + shownBase + name + ".hhp\" within " + std::to_string(timeLimitSeconds) +
                    (timeLimitSeconds == 1 ? " second" : " seconds") + " and was stopped; --chm-timeout SEC allows more";
  } else if (run.Signal != 0) {
    build.Message = "chmcmd did not compile \"" + shownBase + name + ".hhp\": it was killed by " +
                    SignalName(run.Signal) + kChmcmdCrashHint;
  } else if (!run.Exited || run.ExitCode != 0 || !produced) {
    build.Message = "chmcmd did not compile \"" + shownBase + name + ".hhp\"" +
                    (run.Exited ? " (exit code " + std::to_string(run.ExitCode) + ")" : std::string());
  } else {
    try {
      // Only this rename replaces NAME.chm. If it fails, the error text becomes the message.
      RenameFile(base + tempChm, chm);
      build.Built = true;
    } catch (const EAppError& error) {
      build.Message = error.what();
    }
  }
  // Any failure, a failed rename included, removes the temporary .chm.
  if (!build.Built) RemoveFileQuietly(base + tempChm);
  return build;
}

}  // namespace qm::compiler
