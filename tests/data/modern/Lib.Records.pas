unit Lib.Records;

interface

type
  /// <summary>A point with arithmetic.</summary>
  TVec = record
  private
    FX, FY: Double;
  public
    constructor Create(AX, AY: Double);
    class operator Add(const A, B: TVec): TVec;
    class operator Implicit(const A: TVec): string;
    class function Zero: TVec; static; inline;
    function Length: Double;
    property X: Double read FX write FX;
  end;

  TPlain = record
    A, B: Integer;
    case Kind: Integer of
      0: (I: Integer);
      1: (D: Double; Inner: record P, Q: Byte; end);
  end;

  TVecHelper = record helper for TVec
    function Doubled: TVec;
  end;

  TStringsHelper = class helper(TObjectHelper) for TStrings
  public
    procedure AddPair(const Name, Value: string);
  end;

  TLegacy = packed object
    procedure Reset;
  end;

implementation

end.
