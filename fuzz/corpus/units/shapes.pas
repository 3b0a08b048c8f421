unit Shapes;
{$R *.res} (* a (*) comment *) // line
interface
uses Classes;
const
  Pi2 = 6.28; S = 'it''s {not} // a comment'; R: TPoint = (X: 1; Y: 2);
resourcestring
  SHello = 'Hello';
type
  IShape = interface(IUnknown) ['{00000000-0000-0000-0000-000000000001}']
    function Area: Double; stdcall;
    property Name: string read GetName;
  end;
  DShape = dispinterface ['{1}'] procedure Draw; dispid 1; end;
  TFwd = class;
  TMeta = class of TShape;
  TErr = class(Exception);
  TRec = packed record A: Integer; case B: Byte of 0: (C: Char); end;
  TObj = object X: Integer; procedure Move; end;
  TProc = procedure(Sender: TObject) of object;
  TShape = class(TComponent)
  private
    FOnDraw: TNotifyEvent; FRec: record A, B: Integer end;
    procedure WMSize(var Msg: TWMSize); message WM_SIZE;
  protected
    class function Make: TShape; Virtual; Abstract;
  automated
    procedure Auto;
  public
    constructor Create(AOwner: TComponent); override; overload;
    property Items[Index: Integer]: TItem read GetItem; default;
  published
    property OnDraw: TNotifyEvent read FOnDraw write FOnDraw;
    property Caption;
  end;
var
  V: record A: record B: Integer; end; end;
function Twice(X: Integer): Integer; cdecl; overload;
procedure Stray); ]
implementation
end.
