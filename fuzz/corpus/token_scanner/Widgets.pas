{ Widgets: a unit for the class extraction tests.
  Everything after the word implementation must not show up. }
unit Widgets;

interface

uses
  Windows, Messages, SysUtils, Classes, Controls;

const
  DefaultWidth = 120; // pixels
  Margins: TRect = (Left: 2; Top: 2; Right: 2; Bottom: 2);
  Greeting = 'Hello; world';

resourcestring
  SNoItems = 'No items';

type
  TWidgetStyle = (wsFlat, wsRaised);
  TWidgetStyles = set of TWidgetStyle;
  TWidget = class;
  TWidgetClass = class of TWidget;
  EWidgetError = class(Exception);
  TNotifyProc = procedure(Sender: TObject) of object;

  TPointRec = record
    X, Y: Integer;
  end;

  TPackedPair = packed record
    A: Byte;
    Inner: record
      B: Word;
    end;
  end;

  IWidgetSink = interface;

  IWidgetSink = interface(IUnknown)
    ['{6F1A2B3C-0000-4000-8000-00A0C9112233}']
    procedure Changed(Sender: TWidget); stdcall;
    function Count: Integer;
    property Items[Index: Integer]: TWidget read GetItem; default;
  end;

  { The widget itself. }
  TWidget = class(TCustomControl)
    FStyle: TWidgetStyle;
    property Style: TWidgetStyle read FStyle write FStyle default wsFlat;
  private
    FOnChange: TNotifyEvent;
    FHandler: procedure(Sender: TObject) of object;
    FSimple: procedure;
    FBounds: record
      Left, Top: Integer;
      Extra: packed record
        Tag: Integer;
      end;
    end;
    function GetItem(Index: Integer): TWidget;
    procedure WMSize(var Msg: TWMSize); message WM_SIZE;
  protected
    procedure Paint; override;
    procedure DoChange; Virtual; Abstract;
    class function DefaultStyle: TWidgetStyle;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    function Find(const Name: string): TWidget; overload;
    function Find(Index: Integer): TWidget; overload; stdcall;
    property Items[Index: Integer]: TWidget read GetItem; default;
    property PrivateData: Pointer read FData;
  automated
    procedure Refresh;
  published
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    property Online: Boolean read FOnline;
    property OnClick;
    property Width default 120;
  end;

  TPlainObject = object
    Count: Integer;
    procedure Reset;
  private
    procedure Hidden;
  end;

  IDispWidget = dispinterface
    ['{6F1A2B3C-0000-4000-8000-00A0C9112234}']
    property Caption: WideString dispid 1;
    procedure Redraw; dispid 2;
  end;

var
  WidgetCount: Integer;
  LastBounds: record
    R: record
      L, T: Integer;
    end;
    Name: string[20];
  end;
  Registry: array of record Key: string; end;

function CreateWidget(AOwner: TComponent): TWidget; stdcall; overload;
procedure FreeWidget(var W: TWidget);
  register;

type
  TWidget = class
  end;

implementation

type
  THidden = class
    procedure NotSeen;
  end;

procedure FreeWidget(var W: TWidget);
begin
end;

end.
