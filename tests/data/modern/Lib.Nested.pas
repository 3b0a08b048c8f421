unit Lib.Nested;

interface

type
  TOuter = class
  public
    type
      TMode = (mdOne, mdTwo);
      /// <summary>Lives inside TOuter.</summary>
      TInner = class
      private
        FCount: Integer;
      public
        procedure InnerWork;
        property Count: Integer read FCount;
      end;
    const
      DefaultMode = mdOne;
      Limit: Integer = 10;
    class var
      Instances: Integer;
    var
      FInner: TInner;
  public
    procedure OuterWork;
    property Inner: TInner read FInner;
  strict protected
    type
      TDeep = record
        procedure Probe;
      end;
  protected
    procedure LaterWork;
  end;

  TAfter = class
    procedure AfterWork;
  end;

procedure UnitRoutine;

implementation

end.
