#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "modern/CommentFinder.h"
#include "modern/ModernReader.h"

namespace qm::modern {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(QM_TEST_DATA) + "/modern/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  EXPECT_FALSE(buffer.str().empty()) << name;
  return buffer.str();
}

const TMember* FindMember(const TTypeDecl& type, const std::string& name) {
  for (const TMember& member : type.Members)
    if (member.Name == name) return &member;
  return nullptr;
}

std::vector<std::string> NamesOf(const TUnitModel& model) {
  std::vector<std::string> names;
  for (const TTypeDecl& type : model.Classes) names.push_back(type.Name);
  return names;
}
std::vector<std::string> NamesOf(const TTypeDecl& type) {
  std::vector<std::string> names;
  for (const TMember& member : type.Members) names.push_back(member.Name);
  return names;
}

// The description the comment index finds for a declaration of the model.
std::string Described(const std::string& text, const TUnitModel& model, TSourceSpan span) {
  TCommentIndex index(text, model.Comments);
  return index.Find(span.Begin, span.End, span.Word).Text;
}

TEST(ModernReader, GenericTypesAndMethods) {
  const std::string text = Fixture("Lib.Generics.pas");
  const TUnitModel model = ReadUnitModel(text);
  EXPECT_EQ(model.Name, "Lib.Generics");
  // The implementation's class is not read.
  EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"TTree<T>", "IComparer<K>", "TPair<TKey,TValue>", "TDictionary<K,V>"}));
  const TTypeDecl& tree = model.Classes[0];
  EXPECT_EQ(tree.BaseName, "TTree");
  EXPECT_EQ(tree.Declaration, "TTree<T: class, constructor> = class(TObject)");
  EXPECT_EQ(NamesOf(tree), (std::vector<std::string>{"GetNodeData<U>", "Add", "Root"}));
  const TMember& data = tree.Members[0];
  EXPECT_EQ(data.BaseName, "GetNodeData");
  EXPECT_EQ(data.Declaration, "function GetNodeData<U>(Node: Pointer): U;");
  EXPECT_EQ(Described(text, model, data.Span), "<summary>The data of a node, as type <c>U</c>.</summary>");
  EXPECT_EQ(Described(text, model, tree.Span), "<summary>A tree of values of one type.</summary>");

  const TTypeDecl& comparer = model.Classes[1];
  EXPECT_EQ(comparer.Kind, TTypeKind::Interface);
  EXPECT_EQ(comparer.Declaration, "IComparer<K> = interface(IInterface)");
  ASSERT_EQ(comparer.Members.size(), 1u);
  EXPECT_EQ(comparer.Members[0].Visibility, TVisibility::Public);
  EXPECT_EQ(model.Classes[2].Kind, TTypeKind::Record);
  EXPECT_EQ(NamesOf(model.Classes[3]), std::vector<std::string>{"TryGetValue"});
  ASSERT_EQ(model.Types.size(), 1u);
  EXPECT_EQ(model.Types[0].Declaration, "TIntTree = TTree<TObject>;");
}

TEST(ModernReader, VisibilityAndAttributes) {
  const std::string text = Fixture("Lib.Visibility.pas");
  const TUnitModel model = ReadUnitModel(text);
  ASSERT_EQ(model.Classes.size(), 1u);
  const TTypeDecl& gauge = model.Classes[0];
  EXPECT_EQ(gauge.Declaration, "TGauge = class(TCustomControl)");
  struct Expect {
    const char* Name;
    TVisibility Visibility;
    TMemberKind Kind;
  } expected[] = {
      {"SetValue", TVisibility::StrictPrivate, TMemberKind::Method},
      {"Recalc", TVisibility::Private, TMemberKind::Method},
      {"Paint", TVisibility::StrictProtected, TMemberKind::Method},
      {"Changed", TVisibility::Protected, TMemberKind::Method},
      {"Create", TVisibility::Public, TMemberKind::Method},
      {"Format", TVisibility::Public, TMemberKind::Method},
      {"Value", TVisibility::Published, TMemberKind::Property},
      {"OnChange", TVisibility::Published, TMemberKind::Event},
      {"Public", TVisibility::Published, TMemberKind::Property},
  };
  ASSERT_EQ(gauge.Members.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(gauge.Members[k].Name, expected[k].Name);
    EXPECT_EQ(gauge.Members[k].Visibility, expected[k].Visibility) << expected[k].Name;
    EXPECT_EQ(gauge.Members[k].Kind, expected[k].Kind) << expected[k].Name;
  }
  // Attributes are left out of declarations, but a comment above them still describes.
  EXPECT_EQ(FindMember(gauge, "Format")->Declaration, "function Format(const Pattern: string): string;");
  EXPECT_EQ(FindMember(gauge, "Create")->Declaration, "constructor Create(AOwner: TComponent); override;");
  EXPECT_EQ(Described(text, model, FindMember(gauge, "Paint")->Span), "Draws the gauge.");
  EXPECT_EQ(Described(text, model, FindMember(gauge, "Value")->Span), "The value shown.");
  EXPECT_EQ(FindMember(gauge, "Value")->Declaration, "property Value: Integer read FValue write SetValue default 0;");
}

TEST(ModernReader, RecordsHelpersAndOperators) {
  const TUnitModel model = ReadUnitModel(Fixture("Lib.Records.pas"));
  EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"TVec", "TVecHelper", "TStringsHelper", "TLegacy"}));
  const TTypeDecl& vec = model.Classes[0];
  EXPECT_EQ(NamesOf(vec), (std::vector<std::string>{"Create", "Add", "Implicit", "Zero", "Length", "X"}));
  EXPECT_TRUE(vec.Members[1].IsClassMember);
  EXPECT_EQ(vec.Members[1].Declaration, "class operator Add(const A, B: TVec): TVec;");
  EXPECT_EQ(vec.Members[3].Declaration, "class function Zero: TVec; static; inline;");
  EXPECT_EQ(vec.Members[0].Visibility, TVisibility::Public);
  EXPECT_EQ(model.Classes[1].Kind, TTypeKind::RecordHelper);
  EXPECT_EQ(model.Classes[1].Declaration, "TVecHelper = record helper for TVec");
  EXPECT_EQ(model.Classes[2].Kind, TTypeKind::ClassHelper);
  EXPECT_EQ(NamesOf(model.Classes[2]), std::vector<std::string>{"AddPair"});
  EXPECT_EQ(model.Classes[3].Kind, TTypeKind::Object);
  // A record of fields only (variant part and nested record included) is one Types line.
  ASSERT_EQ(model.Types.size(), 1u);
  EXPECT_EQ(model.Types[0].Name, "TPlain");
  EXPECT_EQ(model.Types[0].Declaration.substr(0, 17), "TPlain = record A");
  EXPECT_EQ(model.Types[0].Declaration.substr(model.Types[0].Declaration.size() - 4), "end;");
}

TEST(ModernReader, NestedSectionsKeepTheOuterClassWhole) {
  const std::string text = Fixture("Lib.Nested.pas");
  const TUnitModel model = ReadUnitModel(text);
  EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"TOuter", "TOuter.TInner", "TOuter.TDeep", "TAfter"}));
  const TTypeDecl& outer = model.Classes[0];
  // Nested constants, variables and class variables never become members.
  EXPECT_EQ(NamesOf(outer), (std::vector<std::string>{"OuterWork", "Inner", "LaterWork"}));
  EXPECT_EQ(outer.Members[2].Visibility, TVisibility::Protected);
  const TTypeDecl& inner = model.Classes[1];
  EXPECT_EQ(inner.Outer, "TOuter");
  EXPECT_EQ(NamesOf(inner), (std::vector<std::string>{"InnerWork", "Count"}));
  EXPECT_EQ(Described(text, model, inner.Span), "<summary>Lives inside TOuter.</summary>");
  EXPECT_EQ(NamesOf(model.Classes[2]), std::vector<std::string>{"Probe"});
  EXPECT_EQ(NamesOf(model.Classes[3]), std::vector<std::string>{"AfterWork"});
  ASSERT_EQ(model.Types.size(), 1u);
  EXPECT_EQ(model.Types[0].Name, "TOuter.TMode");
  ASSERT_EQ(model.Routines.size(), 1u);
  EXPECT_EQ(model.Routines[0].Declaration, "procedure UnitRoutine;");
  EXPECT_TRUE(model.Constants.empty());
}

TEST(ModernReader, DirectivesEscapesAndOverloads) {
  const TUnitModel model = ReadUnitModel(Fixture("Lib.Directives.pas"));
  ASSERT_EQ(model.Classes.size(), 1u);
  const TTypeDecl& type = model.Classes[0];
  EXPECT_EQ(type.Name, "Type");
  EXPECT_EQ(NamesOf(type), (std::vector<std::string>{"Begin", "End", "Load", "Load", "Load", "Old", "Trial", "Fast",
                                                     "WMSize"}));
  EXPECT_EQ(type.Members[0].Declaration, "procedure &Begin;");
  EXPECT_EQ(type.Members[3].Declaration, "procedure Load(Stream: TStream); overload; deprecated 'Use LoadFromStream';");
  EXPECT_EQ(type.Members[4].Declaration, "procedure Load(Stream: TStream; Size: Int64); overload; platform;");
  EXPECT_EQ(type.Members[6].Declaration, "procedure Trial; experimental;");
  EXPECT_EQ(type.Members[8].Declaration, "procedure WMSize(var Msg: TWMSize); message WM_SIZE;");
  const auto groups = GroupOverloads(type, TMemberKind::Method);
  ASSERT_EQ(groups.size(), 7u);
  EXPECT_EQ(groups[2], (std::vector<std::size_t>{2, 3, 4}));

  ASSERT_EQ(model.Types.size(), 2u);
  EXPECT_EQ(model.Types[0].Declaration, "TCallback = reference to procedure(Sender: TObject; const Text: string);");
  EXPECT_EQ(model.Types[1].Name, "TFactory<T>");
  ASSERT_EQ(model.Constants.size(), 2u);
  EXPECT_EQ(model.Constants[1].Declaration, "Greeting: string = 'Hello; world';");
  ASSERT_EQ(model.Routines.size(), 2u);
  EXPECT_EQ(model.Routines[0].Declaration, "function Helper(A: Integer): Integer; overload; inline;");
}

TEST(ModernReader, BrokenTextEndsAndKeepsWhatItCan) {
  const char* sources[] = {
      "",
      "unit",
      "unit X; interface type TFoo = class procedure A;",   // no end
      "unit X; interface type TFoo<T = class end;",         // generic left open
      "unit X; interface type TFoo = class property ; end;",
      "unit X; interface type TFoo = class(TBar) [Attr procedure A; end;",
      "unit X; interface type TFoo = record case Integer of 0: (A: Integer",
      "unit X; interface const C = (1, 2",
  };
  for (const char* source : sources) {
    const TUnitModel model = ReadUnitModel(source);
    for (const TTypeDecl& type : model.Classes) EXPECT_FALSE(type.Name.empty()) << source;
  }
  const TUnitModel cut = ReadUnitModel("unit X; interface type TFoo = class procedure A; type TBar = class procedure B; end;");
  ASSERT_FALSE(cut.Classes.empty());
  EXPECT_EQ(cut.Classes[0].Members.front().Name, "A");
}

}  // namespace
}  // namespace qm::modern
