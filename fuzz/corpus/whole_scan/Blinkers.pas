{ Blinking controls for the demo palette }
// Author: Quill Tester
//=====
(* *** Version 2 *** *)
{$R-}

unit Blinkers;

interface

uses
  Classes, Controls, StdCtrls;

const
  DefaultFolder = 'C:\Temp';
  OpenBrace = '{';
  BlinkRate: Integer = 500;

resourcestring
  SBlinkError = 'Cannot blink }';

type
  TBlinkMode = (bmOff, bmSlow, bmFast);
  TBlinkModes = set of TBlinkMode;
  TBlinkPoint = record
    X, Y: Integer;
  end;

  { A button that blinks }
  TBlinkButton = class;

  IBlinkable = interface
    ['{8A1E2B3C-0000-4000-8000-00000000B1E5}']
    { Blinks once }
    procedure Blink;
    function GetRate: Integer;
    property Rate: Integer read GetRate;
  end;

  EBlinkError = class(Exception);

  TBlinkButton = class(TButton)
  private
    FCount: Integer;
    FMode: TBlinkMode;
    FOnBlink: TNotifyEvent;
    function GetCount: Integer;
    procedure SetPrivateKey(const Value: string);
  protected
    (* Paints the face *)
    procedure Paint; override;
    { Starts blinking }
    procedure Start; { not this one }
    // Stops blinking
    procedure Stop;
  public
    constructor Create(AOwner: TComponent); override;
    { Adds an integer }
    procedure Add(A: Integer); overload;
    procedure Add(A: string); overload;
    { Resets all buttons }
    class procedure Reset;
    procedure reset(Hard: Boolean);
    { Saves the state.\par Use \b Path\b0  to choose the file (see C:\Temp\ and { ) }
    procedure Save(const Path: string = 'C:\Temp\{x}');
    property PrivateData: Integer read FCount;
  published
    { Blinks a number of times }
    function Blink(Count: Integer): Boolean;
    property Caption;
    property Align;
    property Count: Integer read GetCount;
    property Mode: TBlinkMode read FMode write FMode default bmSlow;
    property OnClick;
    { Fired after each blink }
    property OnBlink: TNotifyEvent read FOnBlink write FOnBlink;
  end;

  { A label that blinks }TBlinkLabel = class(TGraphicControl)
  private
    FValue: Integer;
    procedure Tick;
    procedure SetValue(Value: Integer);
  public
    { The current value }
    property Value: Integer read FValue write SetValue;
  published
    property OnClick;
    property OnDblClick;
  end;

function BlinkAll(Mode: TBlinkMode): Integer; stdcall;
procedure StopAll;

implementation

procedure TBlinkButton.Paint;
begin
  inherited Paint;
end;

end.
