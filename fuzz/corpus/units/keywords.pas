unit Kw;
interface
type
  Begin = class
    procedure End;
    property Type: Integer;
    function Class: Boolean;
  end;
implementation
