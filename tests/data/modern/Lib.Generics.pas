unit Lib.Generics;

interface

uses
  System.SysUtils, System.Generics.Collections;

type
  /// <summary>A tree of values of one type.</summary>
  TTree<T: class, constructor> = class(TObject)
  private
    FRoot: TObject;
  public
    /// <summary>The data of a node, as type <c>U</c>.</summary>
    function GetNodeData<U>(Node: Pointer): U;
    procedure Add(const Value: T);
    property Root: TObject read FRoot;
  end;

  /// <summary>Compares two values.</summary>
  IComparer<K> = interface(IInterface)
    ['{6C4E2F3A-1B2C-4D5E-8F90-A1B2C3D4E5F6}']
    function Compare(const Left, Right: K): Integer;
  end;

  TPair<TKey; TValue: record> = record
    Key: TKey;
    Value: TValue;
    constructor Create(const AKey: TKey; const AValue: TValue);
  end;

  TDictionary<K, V> = class(TEnumerable<TPair<K, V>>)
  public
    function TryGetValue(const Key: K; out Value: V): Boolean;
  end;

  TIntTree = TTree<TObject>;

implementation

type
  TInternal = class
    procedure Hidden;
  end;

end.
