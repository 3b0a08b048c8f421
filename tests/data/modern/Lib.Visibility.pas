unit Lib.Visibility;

interface

type
  [ComponentPlatforms(pidWin32 or pidWin64)]
  TGauge = class(TCustomControl)
  strict private
    FValue: Integer;
    procedure SetValue(AValue: Integer);
  private
    procedure Recalc;
  strict protected
    { Draws the gauge. }
    procedure Paint; override;
  protected
    [Weak] FOwnerRef: TObject;
    procedure Changed; virtual;
  public
    [Stored(False)]
    constructor Create(AOwner: TComponent); override;
    function Format([Ref] const Pattern: string): string;
  published
    // The value shown.
    property Value: Integer read FValue write SetValue default 0;
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    property Public: Boolean read FPublic;
  end;

implementation

end.
