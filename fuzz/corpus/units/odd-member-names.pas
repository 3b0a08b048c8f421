unit Names;
interface
type
  TOdd = class
    function GetValue
      : Integer;
    procedure A}B;
    procedure C\D;
    property P{x}Q: Integer;
  end;
implementation
