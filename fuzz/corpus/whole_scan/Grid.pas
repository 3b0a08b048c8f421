{ Grid controls for the driver tests. }
unit Grid;

interface

uses Classes, Controls;

type
  TFancyLabel = class(TCustomLabel)
  private
    FSecret: Integer;
    procedure SetSecret(Value: Integer);
  protected
    procedure Paint; override;
    procedure Loaded; Override;
  public
    constructor Create(AOwner: TComponent); override;
    property PrivateKey: string read FKey;
    function Add(A: Integer): Integer; overload;
    function Add(A: string): Integer; overload;
  published
    property Caption;
    property Color: TColor read FColor write SetColor;
    property OnClick: TNotifyEvent read FOnClick write FOnClick;
    property OnChange;
  end;

  EGridError = class(Exception);

  TPlain = class(TObject)
  public
    property Color: Integer read FColor;
  end;

implementation

end.
