{ ShapeKit: vector shapes as controls.
  Rectangles, ellipses and polygons that paint themselves, hit-test the
  mouse, can be selected, and can be grouped and visited as a whole. }
unit ShapeKit;

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls;

const
  ShapeKitVersion = $0102;
  DefaultPenWidth = 1;
  MaxHandles = 8;
  { Where the corner handles sit, relative to the corners of the bounds. }
  HandleOffsets: array[0..3] of TPoint = (
    (X: -1; Y: -1), (X: 1; Y: -1), (X: 1; Y: 1), (X: -1; Y: 1));
  CM_SHAPECHANGED = WM_USER + 201;

resourcestring
  SInvalidPoint = 'Point index %d is out of range';
  SEmptyGroup = 'The group holds no shapes';

type
  { Raised for every misuse of a shape. }
  EShapeError = class(Exception);
  EPointError = class(EShapeError);

  TShapeKind = (skRectangle, skEllipse, skPolygon);
  TShapeKinds = set of TShapeKind;

  TFloatPoint = record
    X, Y: Double;
  end;
  PFloatPoint = ^TFloatPoint;
  TFloatPoints = array of TFloatPoint;

  { Pen and fill of a shape; the fill is a solid colour or a gradient. }
  TShapeStyle = packed record
    PenColor: TColor;
    PenWidth: Integer;
    Fill: record
      Color: TColor;
      Solid: Boolean;
    end;
    case Gradient: Boolean of
      True: (StartColor, EndColor: TColor);
      False: (Pattern: Byte);
  end;

  TCustomShape = class;
  TShapeClass = class of TCustomShape;
  TShapeNotifyEvent = procedure(Sender: TObject; Shape: TCustomShape) of object;
  THitTestEvent = procedure(Sender: TObject; const P: TPoint;
    var Hit: Boolean) of object;

  { Walks the outlines of shapes without knowing their classes. }
  IShapeVisitor = interface
    ['{8D0A3C41-5B2E-4F7A-9C11-3E6B2D0F4A10}']
    procedure VisitRect(const R: TRect);
    procedure VisitEllipse(const R: TRect);
    procedure VisitPolygon(const Points: array of TPoint);
  end;

  IShapeContainer = interface(IInterface)
    ['{8D0A3C41-5B2E-4F7A-9C11-3E6B2D0F4A11}']
    function GetShapeCount: Integer; stdcall;
    function GetShape(Index: Integer): TCustomShape; stdcall;
    property ShapeCount: Integer read GetShapeCount;
    property Shapes[Index: Integer]: TCustomShape read GetShape; default;
  end;

  { The base of all shapes: style, selection, hit testing and the cache of
    the painted outline. Descendants paint the outline itself. }
  TCustomShape = class(TGraphicControl)
  private
    FStyle: TShapeStyle;
    FSelected: Boolean;
    FHandles: array[0..MaxHandles - 1] of TRect;
    FCache: record
      Valid: Boolean;
      Bounds: TRect;
      Region: HRGN;
    end;
    FOnSelect: TNotifyEvent;
    FOnHitTest: THitTestEvent;
    procedure SetSelected(Value: Boolean);
    function GetPenColor: TColor;
    procedure SetPenColor(Value: TColor);
    procedure CMShapeChanged(var Message: TMessage); message CM_SHAPECHANGED;
    procedure WMLButtonDown(var Message: TWMLButtonDown); message WM_LBUTTONDOWN;
  protected
    procedure Paint; override;
    { Paints the outline and the fill on ACanvas, inside the client area. }
    procedure PaintShape(ACanvas: TCanvas); virtual; abstract;
    { True when P (client coordinates) lies on the shape. }
    function HitTest(const P: TPoint): Boolean; virtual;
    procedure InvalidateCache; dynamic;
    property Style: TShapeStyle read FStyle;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    { The kind of shape the class paints. }
    class function Kind: TShapeKind; virtual; abstract;
    { Creates a shape of the given class; the owner frees it. }
    class function CreateShape(AClass: TShapeClass;
      AOwner: TComponent): TCustomShape;
    procedure Accept(const Visitor: IShapeVisitor); virtual; abstract;
    { Moves the shape by a distance in pixels. }
    procedure MoveBy(DX, DY: Integer); overload;
    procedure MoveBy(const Delta: TPoint); overload;
    function ContainsPoint(X, Y: Integer): Boolean; overload;
    function ContainsPoint(const P: TPoint): Boolean; overload;
    { True while the shape shows its handles. }
    property Selected: Boolean read FSelected write SetSelected;
  published
    property PenColor: TColor read GetPenColor write SetPenColor default clBlack;
    { Occurs when a click selects the shape. }
    property OnSelect: TNotifyEvent read FOnSelect write FOnSelect;
    { Lets the application decide whether a point hits the shape. }
    property OnHitTest: THitTestEvent read FOnHitTest write FOnHitTest;
    property Align;
    property Visible;
  end;

  { A rectangle, with rounded corners when CornerRadius is above 0. }
  TRectShape = class(TCustomShape)
  private
    FCornerRadius: Integer;
    procedure SetCornerRadius(Value: Integer);
  protected
    procedure PaintShape(ACanvas: TCanvas); override;
  public
    class function Kind: TShapeKind; override;
    procedure Accept(const Visitor: IShapeVisitor); override;
  published
    { Radius of the corners in pixels; 0 gives sharp corners. }
    property CornerRadius: Integer read FCornerRadius write SetCornerRadius default 0;
  end;

  TEllipseShape = class(TCustomShape)
  protected
    procedure PaintShape(ACanvas: TCanvas); override;
    function HitTest(const P: TPoint): Boolean; override;
  public
    class function Kind: TShapeKind; override;
    procedure Accept(const Visitor: IShapeVisitor); override;
  end;

  { A closed polygon through its points, in client coordinates. }
  TPolygonShape = class(TCustomShape)
  private
    FPoints: array of TPoint;
    function GetPoint(Index: Integer): TPoint;
    procedure SetPoint(Index: Integer; const Value: TPoint);
    function GetPointCount: Integer;
  protected
    procedure PaintShape(ACanvas: TCanvas); override;
  public
    class function Kind: TShapeKind; override;
    procedure Accept(const Visitor: IShapeVisitor); override;
    { Appends a point to the outline. }
    procedure AddPoint(X, Y: Integer); overload;
    procedure AddPoint(const P: TPoint); overload;
    procedure Clear;
    property PointCount: Integer read GetPointCount;
    { The points of the outline; raises EPointError for a bad index. }
    property Points[Index: Integer]: TPoint read GetPoint write SetPoint; default;
  end;

  { Holds shapes that belong together and tells when one is added. }
  TShapeGroup = class(TComponent, IShapeContainer)
  private
    FShapes: TList;
    FUpdateCount: Integer;
    FOnChange: TNotifyEvent;
    FOnShapeAdded: TShapeNotifyEvent;
    function GetShapeCount: Integer; stdcall;
    function GetShape(Index: Integer): TCustomShape; stdcall;
  protected
    procedure Notification(AComponent: TComponent;
      Operation: TOperation); override;
    procedure DoChange; dynamic;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    { Adds a shape and returns its index. }
    function Add(AShape: TCustomShape): Integer;
    procedure Remove(AShape: TCustomShape);
    procedure BeginUpdate;
    procedure EndUpdate;
    { Hands every shape of the group to the visitor, in order. }
    procedure VisitAll(const Visitor: IShapeVisitor);
    property ShapeCount: Integer read GetShapeCount;
    property Shapes[Index: Integer]: TCustomShape read GetShape; default;
  published
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    { Occurs after Add, with the shape that was added. }
    property OnShapeAdded: TShapeNotifyEvent read FOnShapeAdded write FOnShapeAdded;
  end;

  { Collects the smallest rectangle that holds every visited outline. }
  TBoundsCalculator = class(TInterfacedObject, IShapeVisitor)
  private
    FBounds: TRect;
    FEmpty: Boolean;
    procedure Include(const R: TRect);
  public
    constructor Create;
    procedure VisitRect(const R: TRect);
    procedure VisitEllipse(const R: TRect);
    procedure VisitPolygon(const Points: array of TPoint);
    property Bounds: TRect read FBounds;
    property Empty: Boolean read FEmpty;
  end;

var
  ShapeClasses: array[TShapeKind] of TShapeClass;
  LastHit: record
    Shape: TCustomShape;
    Where: record
      X, Y: Integer;
    end;
  end;

function ShapeKindName(Kind: TShapeKind): string;
function FloatPoint(X, Y: Double): TFloatPoint; overload;
function FloatPoint(const P: TPoint): TFloatPoint; overload;
procedure RegisterShapeClass(Kind: TShapeKind; AClass: TShapeClass);
function UnionOfShapes(const Shapes: array of TCustomShape): TRect; stdcall;

implementation

const
  KindNames: array[TShapeKind] of string = ('Rectangle', 'Ellipse', 'Polygon');

function ShapeKindName(Kind: TShapeKind): string;
begin
  Result := KindNames[Kind];
end;

function FloatPoint(X, Y: Double): TFloatPoint; overload;
begin
  Result.X := X;
  Result.Y := Y;
end;

function FloatPoint(const P: TPoint): TFloatPoint; overload;
begin
  Result := FloatPoint(P.X, P.Y);
end;

procedure RegisterShapeClass(Kind: TShapeKind; AClass: TShapeClass);
begin
  ShapeClasses[Kind] := AClass;
end;

function UnionOfShapes(const Shapes: array of TCustomShape): TRect; stdcall;
var
  I: Integer;
begin
  if Length(Shapes) = 0 then
    raise EShapeError.Create(SEmptyGroup);
  Result := Shapes[0].BoundsRect;
  for I := 1 to High(Shapes) do
    UnionRect(Result, Result, Shapes[I].BoundsRect);
end;

{ TCustomShape }

constructor TCustomShape.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FStyle.PenColor := clBlack;
  FStyle.PenWidth := DefaultPenWidth;
  FStyle.Fill.Color := clWhite;
  FStyle.Fill.Solid := True;
  Width := 64;
  Height := 48;
end;

destructor TCustomShape.Destroy;
begin
  InvalidateCache;
  inherited Destroy;
end;

class function TCustomShape.CreateShape(AClass: TShapeClass;
  AOwner: TComponent): TCustomShape;
begin
  Result := AClass.Create(AOwner);
end;

procedure TCustomShape.SetSelected(Value: Boolean);
begin
  if Value <> FSelected then
  begin
    FSelected := Value;
    Invalidate;
  end;
end;

function TCustomShape.GetPenColor: TColor;
begin
  Result := FStyle.PenColor;
end;

procedure TCustomShape.SetPenColor(Value: TColor);
begin
  if Value <> FStyle.PenColor then
  begin
    FStyle.PenColor := Value;
    Perform(CM_SHAPECHANGED, 0, 0);
  end;
end;

procedure TCustomShape.CMShapeChanged(var Message: TMessage);
begin
  InvalidateCache;
  Invalidate;
end;

procedure TCustomShape.WMLButtonDown(var Message: TWMLButtonDown);
begin
  if ContainsPoint(Message.XPos, Message.YPos) then
  begin
    Selected := True;
    if Assigned(FOnSelect) then FOnSelect(Self);
  end;
  inherited;
end;

procedure TCustomShape.Paint;
var
  I: Integer;
begin
  Canvas.Pen.Color := FStyle.PenColor;
  Canvas.Pen.Width := FStyle.PenWidth;
  Canvas.Brush.Color := FStyle.Fill.Color;
  if FStyle.Fill.Solid then
    Canvas.Brush.Style := bsSolid
  else
    Canvas.Brush.Style := bsClear;
  PaintShape(Canvas);
  if FSelected then
    for I := Low(HandleOffsets) to High(HandleOffsets) do
    begin
      FHandles[I] := Bounds(0, 0, 4, 4);
      Canvas.FillRect(FHandles[I]);
    end;
end;

function TCustomShape.HitTest(const P: TPoint): Boolean;
begin
  Result := PtInRect(ClientRect, P);
end;

procedure TCustomShape.InvalidateCache;
begin
  if FCache.Valid and (FCache.Region <> 0) then
    DeleteObject(FCache.Region);
  FCache.Valid := False;
  FCache.Region := 0;
end;

procedure TCustomShape.MoveBy(DX, DY: Integer);
begin
  SetBounds(Left + DX, Top + DY, Width, Height);
end;

procedure TCustomShape.MoveBy(const Delta: TPoint);
begin
  MoveBy(Delta.X, Delta.Y);
end;

function TCustomShape.ContainsPoint(X, Y: Integer): Boolean;
begin
  Result := ContainsPoint(Point(X, Y));
end;

function TCustomShape.ContainsPoint(const P: TPoint): Boolean;
begin
  Result := HitTest(P);
  if Assigned(FOnHitTest) then FOnHitTest(Self, P, Result);
  if Result then
  begin
    LastHit.Shape := Self;
    LastHit.Where.X := P.X;
    LastHit.Where.Y := P.Y;
  end;
end;

{ TRectShape }

class function TRectShape.Kind: TShapeKind;
begin
  Result := skRectangle;
end;

procedure TRectShape.SetCornerRadius(Value: Integer);
begin
  if Value < 0 then Value := 0;
  if Value <> FCornerRadius then
  begin
    FCornerRadius := Value;
    Perform(CM_SHAPECHANGED, 0, 0);
  end;
end;

procedure TRectShape.PaintShape(ACanvas: TCanvas);
begin
  if FCornerRadius > 0 then
    ACanvas.RoundRect(0, 0, Width, Height, 2 * FCornerRadius, 2 * FCornerRadius)
  else
    ACanvas.Rectangle(ClientRect);
end;

procedure TRectShape.Accept(const Visitor: IShapeVisitor);
begin
  Visitor.VisitRect(BoundsRect);
end;

{ TEllipseShape }

class function TEllipseShape.Kind: TShapeKind;
begin
  Result := skEllipse;
end;

procedure TEllipseShape.PaintShape(ACanvas: TCanvas);
begin
  ACanvas.Ellipse(ClientRect);
end;

function TEllipseShape.HitTest(const P: TPoint): Boolean;
var
  RX, RY, DX, DY: Double;
begin
  RX := Width / 2;
  RY := Height / 2;
  if (RX = 0) or (RY = 0) then
  begin
    Result := False;
    Exit;
  end;
  DX := (P.X - RX) / RX;
  DY := (P.Y - RY) / RY;
  Result := DX * DX + DY * DY <= 1;
end;

procedure TEllipseShape.Accept(const Visitor: IShapeVisitor);
begin
  Visitor.VisitEllipse(BoundsRect);
end;

{ TPolygonShape }

class function TPolygonShape.Kind: TShapeKind;
begin
  Result := skPolygon;
end;

function TPolygonShape.GetPoint(Index: Integer): TPoint;
begin
  if (Index < 0) or (Index >= Length(FPoints)) then
    raise EPointError.CreateFmt(SInvalidPoint, [Index]);
  Result := FPoints[Index];
end;

procedure TPolygonShape.SetPoint(Index: Integer; const Value: TPoint);
begin
  if (Index < 0) or (Index >= Length(FPoints)) then
    raise EPointError.CreateFmt(SInvalidPoint, [Index]);
  FPoints[Index] := Value;
  Perform(CM_SHAPECHANGED, 0, 0);
end;

function TPolygonShape.GetPointCount: Integer;
begin
  Result := Length(FPoints);
end;

procedure TPolygonShape.PaintShape(ACanvas: TCanvas);
begin
  if Length(FPoints) > 2 then
    ACanvas.Polygon(FPoints);
end;

procedure TPolygonShape.Accept(const Visitor: IShapeVisitor);
begin
  Visitor.VisitPolygon(FPoints);
end;

procedure TPolygonShape.AddPoint(X, Y: Integer);
begin
  AddPoint(Point(X, Y));
end;

procedure TPolygonShape.AddPoint(const P: TPoint);
begin
  SetLength(FPoints, Length(FPoints) + 1);
  FPoints[High(FPoints)] := P;
  Perform(CM_SHAPECHANGED, 0, 0);
end;

procedure TPolygonShape.Clear;
begin
  FPoints := nil;
  Perform(CM_SHAPECHANGED, 0, 0);
end;

{ TShapeGroup }

constructor TShapeGroup.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FShapes := TList.Create;
end;

destructor TShapeGroup.Destroy;
begin
  FShapes.Free;
  inherited Destroy;
end;

function TShapeGroup.GetShapeCount: Integer;
begin
  Result := FShapes.Count;
end;

function TShapeGroup.GetShape(Index: Integer): TCustomShape;
begin
  Result := TCustomShape(FShapes[Index]);
end;

procedure TShapeGroup.Notification(AComponent: TComponent;
  Operation: TOperation);
begin
  inherited Notification(AComponent, Operation);
  if (Operation = opRemove) and (AComponent is TCustomShape) then
    if FShapes.Remove(AComponent) >= 0 then DoChange;
end;

procedure TShapeGroup.DoChange;
begin
  if (FUpdateCount = 0) and Assigned(FOnChange) then FOnChange(Self);
end;

function TShapeGroup.Add(AShape: TCustomShape): Integer;
begin
  Result := FShapes.Add(AShape);
  AShape.FreeNotification(Self);
  if Assigned(FOnShapeAdded) then FOnShapeAdded(Self, AShape);
  DoChange;
end;

procedure TShapeGroup.Remove(AShape: TCustomShape);
begin
  if FShapes.Remove(AShape) >= 0 then
  begin
    AShape.RemoveFreeNotification(Self);
    DoChange;
  end;
end;

procedure TShapeGroup.BeginUpdate;
begin
  Inc(FUpdateCount);
end;

procedure TShapeGroup.EndUpdate;
begin
  Dec(FUpdateCount);
  if FUpdateCount = 0 then DoChange;
end;

procedure TShapeGroup.VisitAll(const Visitor: IShapeVisitor);
var
  I: Integer;
begin
  for I := 0 to FShapes.Count - 1 do
    TCustomShape(FShapes[I]).Accept(Visitor);
end;

{ TBoundsCalculator }

constructor TBoundsCalculator.Create;
begin
  inherited Create;
  FEmpty := True;
end;

procedure TBoundsCalculator.Include(const R: TRect);
begin
  if FEmpty then
    FBounds := R
  else
    UnionRect(FBounds, FBounds, R);
  FEmpty := False;
end;

procedure TBoundsCalculator.VisitRect(const R: TRect);
begin
  Include(R);
end;

procedure TBoundsCalculator.VisitEllipse(const R: TRect);
begin
  Include(R);
end;

procedure TBoundsCalculator.VisitPolygon(const Points: array of TPoint);
var
  I: Integer;
begin
  for I := Low(Points) to High(Points) do
    Include(Rect(Points[I].X, Points[I].Y, Points[I].X + 1, Points[I].Y + 1));
end;

initialization
  RegisterShapeClass(skRectangle, TRectShape);
  RegisterShapeClass(skEllipse, TEllipseShape);
  RegisterShapeClass(skPolygon, TPolygonShape);
end.
