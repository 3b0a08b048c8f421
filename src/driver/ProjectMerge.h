#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/OutputSink.h"

namespace qm {

// Help projects written safely: names checked before they are listed, the
// template filled in one pass, an existing project merged (only its file
// list replaced), and saves of one project taking turns.

// Why Name cannot be listed in a project's [FILES] section ("a control
// character", "\";\"", "\"%\"", "\"=\"", "\"[\" at its start", "blanks at its start or
// end"); empty when it can.
std::string ProjectEntryProblem(std::string_view name);
// Error: "Cannot list "%s" in the help project: its name holds %s."
void CheckProjectEntry(std::string_view name);
// A project's file name (written into the project as the help file's) must
// hold no control character and no ";".
// Error: "Cannot use "%s" as a help project: %s."
void CheckProjectPath(const std::string& path);

// Template with every "%files" (any case) replaced by ListText and every
// "%helpfile" by HelpFile in one pass: nothing inserted is searched again.
// The result split into lines, each ended by CR LF.
std::string FillProjectTemplate(std::string_view projectTemplate, std::string_view listText,
                                std::string_view helpFile);

// The file list of a project's text, as the program reads it: the lines of
// its last [FILES] section, trimmed, without comments and empty lines.
std::vector<std::string> ProjectFileList(std::string_view text);

// Existing (a project's text) with the lines of its last [FILES] section
// replaced by Files, in place of the first one; every other line, comments
// of that section included, kept as it was, in order. Lines end in CR LF.
// Error (Path names the file): the text has no [FILES] section.
std::string MergeProjectText(const std::string& path, std::string_view existing,
                             const std::vector<std::string>& files);

// The Delphi version a project records for its topic files, on a comment
// line the help compilers pass over: "; Quillmark Delphi version: 12".
// ProjectVersion: the first such line's number when it is 5, 6, 7 or 12.
std::optional<int> ProjectVersion(std::string_view text);
// Text with that line saying Version: the first one replaced, or a new one
// before the first section. Lines end in CR LF.
std::string WithProjectVersion(std::string_view text, int version);

// The list of the project at Path (empty when it does not exist), after
// checking that it is a help project: an existing file must be named *.hpj
// and be empty or hold a [FILES] section.
std::vector<std::string> ReadProjectList(const std::string& path);

// Writes the project at Path with List as its file list (each name listed
// once, in order). An existing project is merged (MergeProjectText), a new
// or empty one is made from the program's template. Opened is the list the
// project had when it was opened (null for a new project): entries another
// run added to the file since then are kept. Runs on one folder take turns
// on a lock, and the file is read again under it.
// Errors: a name that cannot be listed, a file that is not a help project
// (see ReadProjectList), or a failed read or write.
// Sink: where the text goes (the program's files when null). Version, when
// given, is recorded in the project (WithProjectVersion); else the project's
// own line, if any, stays as it was.
void SaveProjectFile(const std::string& path, const std::vector<std::string>& list,
                     const std::vector<std::string>* opened, IOutputSink* sink = nullptr,
                     std::optional<int> version = std::nullopt);
// The text SaveProjectFile writes when the file holds Current now (List's
// names already checked).
std::string SavedProjectText(const std::string& path, std::string_view current, const std::vector<std::string>& list,
                             const std::vector<std::string>* opened, std::optional<int> version = std::nullopt);
// The list and the recorded version of the project at Path, checked as
// ReadProjectList checks it.
struct TProjectContents {
  std::vector<std::string> Files;
  std::optional<int> Version;
};
TProjectContents ReadProject(const std::string& path);

}  // namespace qm
