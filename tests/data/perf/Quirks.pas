{ Quirks: declarations whose descriptions depend on what earlier
  lookups left behind. }
unit Quirks;

interface

uses
  Classes;

type
  { Forward: this comment describes the class. }
  TQuirk = class;

  (* A paren comment
     is never a description *)
  TPlain = class(TObject)
  public
    (* Resets
       everything *)
    procedure Reset;
    { Starts }
    class procedure Start;
    procedure {inside} Stop;
  end;

  { The full declaration; its comment is not the one used. }
  TQuirk = class(TComponent)
  private
    FRec: record
      A, B: Integer;
    end;
    FValue: Integer;
  public
    { Never found: the record's end closes the search first. }
    procedure Lost;
    procedure SetValue(Value: Integer);
  published
    { Found at the parameter above instead. }
    property Value: Integer read FValue write SetValue;
    {Tight}property Tight: Integer read FValue;
    property Tag;
  end;

  {Second}TSecond = class(TQuirk)
  published
    // A line comment is no description.
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    { Same name in another class. }
    property Value;
  end;

implementation

{$R *.res}

end.
{ This comment is never closed, so a search that runs to the end
  leaves the scanner inside it.
