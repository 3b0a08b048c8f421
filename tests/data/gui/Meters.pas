unit Meters;

{ Meters for dashboards: a needle gauge and a bar. }

interface

uses Classes, Controls, Graphics;

type
  TMeterStyle = (msNeedle, msBar);

  { A round meter with a needle. }
  TNeedleMeter = class(TGraphicControl)
  private
    FValue: Integer;
    FOnChange: TNotifyEvent;
    procedure SetValue(AValue: Integer);
  protected
    procedure Paint; override;
  public
    { Puts the needle back to zero. }
    procedure Reset;
    constructor Create(AOwner: TComponent); override;
  published
    { The value the needle shows. }
    property Value: Integer read FValue write SetValue;
    property Caption;
    property Color;
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
  end;

  TBarMeter = class(TNeedleMeter)
  public
    procedure Flash(Times: Integer);
  published
    property Style: TMeterStyle read FStyle write FStyle;
  end;

const
  MaxMeterValue = 100;

procedure RegisterMeters;

implementation

procedure RegisterMeters;
begin
end;

end.
