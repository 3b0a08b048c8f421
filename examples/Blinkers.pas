{ Blinkers: small indicator lamps for status panels and tool bars.
  A lamp shows one colour when lit and a dimmed one when dark, and a
  blinker switches a lamp on and off by itself at a chosen pace. }
unit Blinkers;

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls, ExtCtrls;

const
  DefaultLampSize = 16;
  DefaultInterval = 500;

type
  TLampShape = (lsRound, lsSquare, lsDiamond);

  { A single indicator lamp drawn in its lit or dark colour. }
  TLamp = class(TGraphicControl)
  private
    FLit: Boolean;
    FLitColor: TColor;
    FDarkColor: TColor;
    FShape: TLampShape;
    FOnChange: TNotifyEvent;
    procedure SetLit(Value: Boolean);
    procedure SetLitColor(Value: TColor);
    procedure SetShape(Value: TLampShape);
  protected
    { Draws the lamp in the colour of its current state. }
    procedure Paint; override;
    { Calls OnChange; override it to react to every switch of the lamp. }
    procedure Changed; virtual;
  public
    { Creates a dark round lamp of the default size. }
    constructor Create(AOwner: TComponent); override;
    { Switches the lamp to the other state. }
    procedure Toggle;
  published
    { True while the lamp is lit. }
    property Lit: Boolean read FLit write SetLit default False;
    { The colour of the lit lamp. }
    property LitColor: TColor read FLitColor write SetLitColor default clLime;
    property DarkColor: TColor read FDarkColor write FDarkColor default clGreen;
    property Shape: TLampShape read FShape write SetShape default lsRound;
    { Occurs after the lamp has been switched on or off. }
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    property Visible;
  end;

  { A lamp that blinks by itself while Active is True. }
  TBlinker = class(TLamp)
  private
    FTimer: TTimer;
    FBlinkCount: Integer;
    FOnBlink: TNotifyEvent;
    procedure TimerTick(Sender: TObject);
    function GetActive: Boolean;
    procedure SetActive(Value: Boolean);
    function GetInterval: Cardinal;
    procedure SetInterval(Value: Cardinal);
  public
    { Creates the blinker with its timer stopped. }
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    { Number of blinks since the blinker was last started. }
    property BlinkCount: Integer read FBlinkCount;
  published
    { Starts and stops the blinking. }
    property Active: Boolean read GetActive write SetActive default False;
    { Milliseconds between two switches of the lamp. }
    property Interval: Cardinal read GetInterval write SetInterval default DefaultInterval;
    property OnBlink: TNotifyEvent read FOnBlink write FOnBlink;
  end;

procedure Register;

implementation

procedure Register;
begin
  RegisterComponents('Lamps', [TLamp, TBlinker]);
end;

{ TLamp }

constructor TLamp.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  Width := DefaultLampSize;
  Height := DefaultLampSize;
  FLitColor := clLime;
  FDarkColor := clGreen;
end;

procedure TLamp.SetLit(Value: Boolean);
begin
  if Value <> FLit then
  begin
    FLit := Value;
    Invalidate;
    Changed;
  end;
end;

procedure TLamp.SetLitColor(Value: TColor);
begin
  if Value <> FLitColor then
  begin
    FLitColor := Value;
    if FLit then Invalidate;
  end;
end;

procedure TLamp.SetShape(Value: TLampShape);
begin
  if Value <> FShape then
  begin
    FShape := Value;
    Invalidate;
  end;
end;

procedure TLamp.Paint;
var
  R: TRect;
  Mid: Integer;
begin
  R := ClientRect;
  if FLit then
    Canvas.Brush.Color := FLitColor
  else
    Canvas.Brush.Color := FDarkColor;
  case FShape of
    lsRound: Canvas.Ellipse(R);
    lsSquare: Canvas.Rectangle(R);
    lsDiamond:
      begin
        Mid := (R.Left + R.Right) div 2;
        Canvas.Polygon([Point(Mid, R.Top), Point(R.Right, (R.Top + R.Bottom) div 2),
          Point(Mid, R.Bottom), Point(R.Left, (R.Top + R.Bottom) div 2)]);
      end;
  end;
end;

procedure TLamp.Changed;
begin
  if Assigned(FOnChange) then FOnChange(Self);
end;

procedure TLamp.Toggle;
begin
  Lit := not Lit;
end;

{ TBlinker }

constructor TBlinker.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FTimer := TTimer.Create(Self);
  FTimer.Enabled := False;
  FTimer.Interval := DefaultInterval;
  FTimer.OnTimer := TimerTick;
end;

destructor TBlinker.Destroy;
begin
  FTimer.Free;
  inherited Destroy;
end;

procedure TBlinker.TimerTick(Sender: TObject);
begin
  Toggle;
  Inc(FBlinkCount);
  if Assigned(FOnBlink) then FOnBlink(Self);
end;

function TBlinker.GetActive: Boolean;
begin
  Result := FTimer.Enabled;
end;

procedure TBlinker.SetActive(Value: Boolean);
begin
  if Value and not FTimer.Enabled then FBlinkCount := 0;
  FTimer.Enabled := Value;
end;

function TBlinker.GetInterval: Cardinal;
begin
  Result := FTimer.Interval;
end;

procedure TBlinker.SetInterval(Value: Cardinal);
begin
  FTimer.Interval := Value;
end;

end.
