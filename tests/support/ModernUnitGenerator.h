// Generated units in today's style, for the whole-library test and the
// Delphi 12 benchmark: dotted unit names, generic classes with constraints,
// attributes, XML documentation comments (and the other comment styles),
// overloads, nested types, records with methods, helpers. Every unit
// declares types of the same names as the others, so only qualified ids
// keep them apart; each documented declaration carries a text of its own
// ("Doc 17-3.") so a test can find it in the output.
#pragma once
#include <string>
#include <vector>

namespace qm::test {

struct TGeneratedUnit {
  std::string Name;                   // "Acme.Grid.Part17"
  std::string Text;                   // the unit file's text, CR LF line ends
  std::vector<std::string> DocTexts;  // one per documented declaration
  int Undocumented = 0;               // member topics left without a comment
};

inline std::string GeneratedUnitName(int index) {
  static const char* const kAreas[] = {"Grid", "Tree", "Data", "Ui.Controls", "Net"};
  return std::string("Acme.") + kAreas[index % 5] + ".Part" + std::to_string(index);
}

// Unit Index of a library of units named Acme.<area>.Part<n>; Classes sets
// its size. Its point record refers to the next unit's TNode.
inline TGeneratedUnit GenerateModernUnit(int index, int classes = 3) {
  TGeneratedUnit unit;
  unit.Name = GeneratedUnitName(index);
  std::string& t = unit.Text;
  int docs = 0;
  auto doc = [&]() {
    std::string text = "Doc " + std::to_string(index) + "-" + std::to_string(docs++) + ".";
    unit.DocTexts.push_back(text);
    return text;
  };
  auto line = [&t](const std::string& s) { t += s + "\r\n"; };

  line("{ Copyright (c) 2025 Acme. Licensed under the MIT licence.");
  line("  Permission is granted to use this file freely. }");
  line("/// <summary>" + doc() + " Unit of the Acme library.</summary>");
  line("unit " + unit.Name + ";");
  line("");
  line("interface");
  line("");
  line("uses");
  line("  System.SysUtils, System.Classes, System.Generics.Collections;");
  line("");
  line("type");
  line("  /// <summary>" + doc() + " Kinds of nodes.</summary>");
  line("  TNodeKind = (nkLeaf, nkBranch, nkRoot);");
  line("");
  line("  // " + doc() + " Called for each node.");
  line("  TNodeProc<T> = reference to procedure(const Node: T; var Stop: Boolean);");
  line("");
  for (int c = 0; c < classes; ++c) {
    const std::string cls = c == 0 ? "TNode" : "TTree" + std::to_string(c);
    line("  /// <summary>" + doc() + " A generic container.</summary>");
    line("  /// <typeparam name=\"T\">The item type.</typeparam>");
    line("  /// <seealso cref=\"TNode\"/>");
    line("  [ComponentPlatforms(pidWin32 or pidWin64)]");
    line("  " + cls + "<T: class, constructor> = class(TComponent, IInterface)");
    line("  strict private");
    line("    [Weak] FOwner: TObject;");
    line("    FItems: TList<T>;");
    line("    function GetCount: Integer;");
    line("  private");
    line("    class var FInstances: Integer;");
    line("  public");
    line("    type");
    line("      /// <summary>" + doc() + " An entry of the container.</summary>");
    line("      TEntry = class");
    line("      public");
    line("        /// <summary>" + doc() + " The entry's key.</summary>");
    line("        function Key: string;");
    line("      end;");
    line("    const");
    line("      DefaultCapacity = 16;");
    line("  public");
    line("    /// <summary>" + doc() + " Creates the container.</summary>");
    line("    /// <param name=\"AOwner\">The owner.</param>");
    line("    constructor Create(AOwner: TComponent); override;");
    line("    /// <summary>" + doc() + " Adds an item.</summary>");
    line("    /// <returns>The index; see <see cref=\"" + cls + "{T}.Count\"/>.</returns>");
    line("    function Add(const Item: T): Integer; overload;");
    line("    /// <summary>" + doc() + " Adds several items.</summary>");
    line("    function Add(const Items: array of T): Integer; overload;");
    line("    /// <summary>" + doc() + " Maps every item.</summary>");
    line("    /// <exception cref=\"EArgumentNilException\">Proc is nil.</exception>");
    line("    function Map<R>(const Proc: TFunc<T, R>): TList<R>;");
    line("    { " + doc() + " Empties the container. }");
    line("    procedure Clear; virtual;");
    line("    procedure Sort; // " + doc() + " Sorts the items.");
    line("    [Stored(False)]");
    line("    /// <summary>" + doc() + " The number of items.</summary>");
    line("    property Count: Integer read GetCount;");
    line("    procedure Undocumented" + std::to_string(c) + ";");
    ++unit.Undocumented;
    line("  published");
    line("    /// <summary>" + doc() + " Told after a change of <see cref=\"Count\"/>.</summary>");
    line("    property OnChange: TNotifyEvent read FOnChange write FOnChange;");
    line("    property Align;");
    line("  end;");
    line("");
  }
  line("  /// <summary>" + doc() + " A point.</summary>");
  line("  /// <seealso cref=\"" + GeneratedUnitName(index + 1) + ".TNode\"/>");
  line("  TPoint2 = record");
  line("  public");
  line("    X, Y: Double;");
  line("    /// <summary>" + doc() + " Adds two points.</summary>");
  line("    class operator Add(const A, B: TPoint2): TPoint2;");
  line("    // " + doc() + " The distance to the origin.");
  line("    function Length: Double; inline;");
  line("  end;");
  line("");
  line("  /// <summary>" + doc() + " Helps with strings.</summary>");
  line("  TTextHelper = record helper for string");
  line("    /// <summary>" + doc() + " The text reversed.</summary>");
  line("    function Reversed: string;");
  line("  end;");
  line("");
  line("const");
  line("  /// <summary>" + doc() + " The library's version.</summary>");
  line("  Version = '1." + std::to_string(index) + "';");
  line("  MaxDepth = 64; // " + doc() + " The deepest tree.");
  line("");
  line("/// <summary>" + doc() + " Finds a node by name.</summary>");
  line("/// <param name=\"Name\">What to look for.</param>");
  line("function FindNode(const Name: string): TNode<TObject>; overload;");
  line("(* " + doc() + " Finds a node by number. *)");
  line("function FindNode(Id: Integer): TNode<TObject>; overload;");
  line("");
  line("implementation");
  line("");
  line("{ TNode<T> }");
  line("");
  line("function FindNode(const Name: string): TNode<TObject>;");
  line("begin");
  line("  Result := nil; // not a declaration of the interface");
  line("end;");
  line("");
  line("end.");
  return unit;
}

}  // namespace qm::test
