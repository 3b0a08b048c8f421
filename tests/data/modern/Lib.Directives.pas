unit Lib.Directives;

interface

type
  TCallback = reference to procedure(Sender: TObject; const Text: string);
  TFactory<T> = reference to function: T;

  &Type = class
  public
    procedure &Begin;
    function &End: Boolean;
    procedure Load(const FileName: string); overload;
    procedure Load(Stream: TStream); overload; deprecated 'Use LoadFromStream';
    procedure Load(Stream: TStream; Size: Int64); overload; platform;
    procedure Old; deprecated;
    procedure Trial; experimental;
    function Fast: Integer; inline;
    procedure WMSize(var Msg: TWMSize); message WM_SIZE;
  end;

const
  Version = '12.0';
  Greeting: string = 'Hello; world';

function Helper(A: Integer): Integer; overload; inline;
function Helper(A: string): string; overload;

implementation

end.
