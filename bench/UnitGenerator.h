// A generated component unit of a given number of documented members, for
// measuring whole scans. Its size grows in step with the members (about 350
// bytes per member, so 3,000 members make some 1 MB), and it looks like a
// real component library: a commented header, classes of a dozen members
// with brace comments before most declarations, private fields, now and then
// a nested record, events, overrides, and an implementation part with method
// bodies.
#pragma once
#include <cstddef>
#include <string>

namespace qm::bench {

inline std::string GenerateComponentUnit(int members) {
  static const char* const kTypes[] = {"Integer", "string", "Boolean", "TColor", "Double", "TStrings"};
  std::string text;
  text.reserve(static_cast<std::size_t>(members) * 400 + 4096);
  auto line = [&text](const std::string& s) {
    text += s;
    text += "\r\n";
  };
  line("{ GenBench: generated components for measuring whole scans.");
  line("  Every class has properties, methods and events; most of them carry");
  line("  a description in braces right before the declaration. }");
  line("unit GenBench;");
  line("");
  line("interface");
  line("");
  line("uses");
  line("  Windows, Messages, SysUtils, Classes, Graphics, Controls;");
  line("");
  line("type");

  // Thirteen documented members per class: Paint, ten of its own, and Align
  // and Visible published again (standard members, linked elsewhere).
  constexpr int kPerClass = 13;
  std::string implementation;
  int written = 0;
  for (int c = 0; written < members; ++c) {
    const std::string cls = "TGenControl" + std::to_string(c);
    const int count = members - written < kPerClass ? members - written : kPerClass;
    written += count;
    line("  { " + cls + " paints a framed box with a caption and keeps its state");
    line("    between two calls of Paint. The caption is drawn in the font of the");
    line("    control, the frame in the colour of the button shadow; both follow the");
    line("    parent when ParentFont and ParentColor are set. }");
    line("  " + cls + " = class(TCustomControl)");
    line("  private");
    line("    FValue: Integer;");
    // A nested record ends the search for members at its "end", so the
    // members after it get the placeholder; one class in four has one.
    if (c % 4 == 3) {
      line("    FCache: record");
      line("      Width, Height: Integer;");
      line("    end;");
    } else {
      line("    FCache: TRect;");
    }
    line("    FOnChange: TNotifyEvent;");
    line("    FUpdateCount: Integer;");
    line("    FCaptionCache: string;");
    line("    procedure SetValue(const AValue: Integer);");
    line("  protected");
    line("    procedure Paint; override;");
    implementation += "procedure " + cls + ".Paint;\r\nbegin\r\n  inherited Paint;\r\nend;\r\n\r\n";
    line("  public");
    for (int m = 1; m < count && m <= 10; ++m) {
      const std::string name = "Item" + std::to_string(m);
      const std::string type = kTypes[(c + m) % 6];
      switch (m % 6) {
        case 1:
          line("    { Recalculates " + name + " from the current layout and returns the");
          line("      number of cells that changed. }");
          line("    function Update" + name + "(Index: Integer; const Hint: string): Integer; virtual;");
          implementation += "function " + cls + ".Update" + name +
                            "(Index: Integer; const Hint: string): Integer;\r\n"
                            "var\r\n  I: Integer;\r\nbegin\r\n  Result := 0;\r\n"
                            "  Inc(FUpdateCount);\r\n  try\r\n    FCache.Width := ClientWidth;\r\n"
                            "    FCache.Height := ClientHeight;\r\n  finally\r\n    Dec(FUpdateCount);\r\n"
                            "  end;\r\n"
                            "  for I := 0 to Index - 1 do\r\n"
                            "    if Length(Hint) > I then Inc(Result, Ord(Hint[I + 1]) mod 7);\r\n"
                            "  Caption := Format('%d cells (%s)', [Result, Hint]); // refresh\r\n"
                            "end;\r\n\r\n";
          break;
        case 2:
          line("    { Clears " + name + ". }");
          line("    procedure Clear" + name + ";");
          implementation += "procedure " + cls + ".Clear" + name +
                            ";\r\nbegin\r\n  FValue := 0;\r\n"
                            "  FillChar(FCache, SizeOf(FCache), 0);\r\n  FCaptionCache := '';\r\n"
                            "  if FUpdateCount = 0 then Invalidate;\r\nend;\r\n\r\n";
          break;
        case 3:
          line("    // Line comments are not descriptions.");
          line("    procedure Draw" + name + "(ACanvas: TCanvas; const R: TRect);");
          implementation += "procedure " + cls + ".Draw" + name +
                            "(ACanvas: TCanvas; const R: TRect);\r\nbegin\r\n"
                            "  ACanvas.Pen.Color := clBtnShadow;\r\n"
                            "  ACanvas.Brush.Style := bsClear;\r\n"
                            "  ACanvas.Rectangle(R.Left, R.Top, R.Right, R.Bottom);\r\n"
                            "  ACanvas.TextOut(R.Left + 2, R.Top + 2, 'Item ' + IntToStr(FValue));\r\n"
                            "end;\r\n\r\n";
          break;
        case 4:
          line("    { Called when " + name + " changes. }");
          line("    property OnChange" + name + ": TNotifyEvent read FOnChange write FOnChange;");
          break;
        default:
          line("    { The " + name + " shown in the box. }");
          line("    property " + name + ": " + type + " read Get" + name + " write Set" + name + ";");
          implementation += "function " + cls + ".Get" + name + ": " + type +
                            ";\r\nbegin\r\n  Result := Default(" + type + ");\r\n"
                            "  if csLoading in ComponentState then Exit;\r\nend;\r\n\r\n"
                            "procedure " + cls + ".Set" + name + "(const Value: " + type +
                            ");\r\nbegin\r\n  if csDestroying in ComponentState then Exit;\r\n"
                            "  { Repaint only what changed. }\r\n  Invalidate;\r\n"
                            "  if Assigned(FOnChange) then FOnChange(Self);\r\nend;\r\n\r\n";
          break;
      }
    }
    line("  published");
    if (count >= 12) line("    property Align;");
    if (count >= 13) line("    property Visible;");
    line("  end;");
    line("");
  }
  line("implementation");
  line("");
  line("{$R *.RES}");
  line("");
  text += implementation;
  line("end.");
  return text;
}

// A unit of classes with ten methods each and no descriptions at all, of
// about Bytes bytes: every method topic gets the placeholder, so a coverage
// report lists ten rows per class.
inline std::string GenerateUndocumentedUnit(std::size_t bytes) {
  std::string text = "unit GenBare;\r\n\r\ninterface\r\n\r\nuses\r\n  Classes;\r\n\r\ntype\r\n";
  std::string implementation;
  for (int c = 0; text.size() + implementation.size() < bytes; ++c) {
    const std::string cls = "TBare" + std::to_string(c);
    text += "  " + cls + " = class(TComponent)\r\n  private\r\n    FCount: Integer;\r\n  public\r\n";
    for (int m = 1; m <= 10; ++m) {
      const std::string name = "Step" + std::to_string(m);
      text += "    procedure " + name + "(const AValue: Integer; AFlags: Cardinal);\r\n";
      implementation += "procedure " + cls + "." + name +
                        "(const AValue: Integer; AFlags: Cardinal);\r\nbegin\r\n"
                        "  Inc(FCount, AValue);\r\nend;\r\n\r\n";
    }
    text += "  end;\r\n\r\n";
  }
  text += "implementation\r\n\r\n" + implementation + "end.\r\n";
  return text;
}

}  // namespace qm::bench
