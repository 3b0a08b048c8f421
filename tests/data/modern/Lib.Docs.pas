{ Copyright (c) 2025 Example Authors. Licensed under the MIT licence. }
/// <summary>Documented parts of the library, by Jürgen Hörz.</summary>
/// <remarks>Größe – © 日本語</remarks>
unit Lib.Docs;

interface

type
  /// <summary>A list that keeps its items sorted.</summary>
  /// <seealso cref="TSortedList.Add"/>
  TSortedList = class(TComponent)
  public
    /// <summary>Adds an integer.</summary>
    /// <param name="Value">The number to add.</param>
    /// <returns>Its index; see <see cref="Count"/>.</returns>
    function Add(Value: Integer): Integer; overload;
    /// <summary>Adds a text.</summary>
    /// <exception cref="EListError">The list is full.</exception>
    function Add(const Value: string): Integer; overload;
    // Removes every item.
    procedure Clear;
    procedure Sort; virtual; // Sorts again after a change.
    /// <summary>Draws the list; replaces the standard painting.</summary>
    procedure Paint;
    procedure Loaded; override;
    property Count: Integer read FCount; { How many items there are. }
  published
    { Shown above the list. }
    property Caption: string read FCaption write FCaption;
    property Align;
    /// <summary>Told after <see cref="TSortedList.Sort"/> and when <see cref="Missing.Thing">a thing</see> happens.</summary>
    property OnSorted: TNotifyEvent read FOnSorted write FOnSorted;
  end;

/// <summary>Makes a list owned by <paramref name="Owner"/>.</summary>
function NewList(Owner: TComponent): TSortedList;

const
  MaxItems = 1000; // The most a list holds.

implementation

end.
