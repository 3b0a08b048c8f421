unit Meters;

interface

type
  TMeterStyle = (msBar, msNeedle);

  (* A meter
     with a needle *)
  TNeedle = class(TObject)
  public
    { Turns the needle }
    procedure Turn(Angle: Integer);
    (* Resets
       the needle *)
    procedure Reset;
  end;

  {Shows a level}TMeter = class(TCustomControl)
  published
    {Level in percent}
    property Level: Integer read FLevel write SetLevel;
    property Style: TMeterStyle read FStyle write FStyle;
    property Hint;
    property Mode;
  end;

  TMeterEvents = class(TComponent)
  published
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    property onchange: TNotifyEvent read FOnChange2 write FOnChange2;
  end;

implementation

end.
