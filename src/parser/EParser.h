#pragma once
#include <string>
#include <string_view>

#include "services/WindowServices.h"
#include "text/StringList.h"

namespace qm {

// Source preparation for one scan: reads a unit up to its implementation
// section without comments (LoadUnit) and lists its constants, routines,
// types and classes (ExtractClasses).
class TParser {
 public:
  // Window gives the unit file dialog and receives the bracket messages.
  explicit TParser(IWindowServices& window);
  ~TParser();

  // Empties the four lists; the member lists go with the Classes lines.
  void ClearLists();

  // True when a unit was chosen and read; false when the dialog was cancelled.
  // Errors: "Cannot open file "%s". %s" (the file cannot be read).
  bool LoadUnit();
  // The reading part of LoadUnit, without the dialog (FileName := Path).
  void LoadUnitFile(const std::string& path);
  // Runs the comment stripper over Bytes into PreparedText.
  void PrepareText(const std::string& bytes);

  // Fills Constants, Routines, Types and Classes from PreparedText; stray
  // closing brackets are reported to the window and the walk goes on.
  void ExtractClasses();

  std::string UnitName;
  std::string PreparedText;
  TStringList Constants;
  TStringList Routines;
  TStringList Types;
  // One line per class or interface; each line's object is its member list.
  TStringList Classes;
  std::string FileName;
  // The file as read, kept for whoever needs its whole text after the
  // reading (the scan takes it for the token scanner), so the file is read
  // once and both see the same bytes.
  std::string FileBytes;

 private:
  // Decides the visibility of the members before the first visibility word.
  enum class TBodyKind { Class, Interface, Object };

  void ReadTypeDeclaration(std::string_view name, int& pos);
  void ReadVariable(std::string_view name, int& pos);
  void AddClassMembers(std::string_view name, const std::string& body, TBodyKind kind);

  IWindowServices& FWindow;
};

}  // namespace qm
