{ Blinker: a push button that blinks its caption.
  Drop it on a form and set Interval. }
unit Blinker;

interface

uses
  Windows, Messages, SysUtils, Classes, Controls, StdCtrls, ExtCtrls;

const
  DefaultInterval = 500; // milliseconds
  BlinkChars: array[0..1] of Char = ('*', '-');
  Greeting = 'Don''t blink';

type
  TBlinkMode = (bmCaption, bmColor);

  TBlinkButton = class;

  { Called each time the caption appears or disappears. }
  TBlinkEvent = procedure(Sender: TBlinkButton; Visible: Boolean) of object;

  { A button that blinks }
  TBlinkButton = class(TButton)
  private
    FTimer: TTimer;
    FInterval: Integer;
    FOnBlink: TBlinkEvent;
    procedure TimerTick(Sender: TObject);
  protected
    procedure SetInterval(Value: Integer); virtual;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    (* Starts blinking.
       Stops with StopBlink. *)
    procedure StartBlink;
    // Stops blinking.
    procedure StopBlink;
  published
    { Milliseconds between two blinks. }
    property Interval: Integer read FInterval write SetInterval default DefaultInterval;
    property OnBlink: TBlinkEvent read FOnBlink write FOnBlink;
  end;

procedure Register;

implementation

{$R *.RES}

procedure Register;
begin
  RegisterComponents('Samples', [TBlinkButton]);
end;

constructor TBlinkButton.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FInterval := DefaultInterval;
  FTimer := TTimer.Create(Self);
  FTimer.Interval := FInterval;
  FTimer.OnTimer := TimerTick;
end;

procedure TBlinkButton.TimerTick(Sender: TObject);
begin
  if Caption <> '' then Caption := '' else Caption := Greeting;
  if Assigned(FOnBlink) then FOnBlink(Self, Caption <> '');
end;

end.
