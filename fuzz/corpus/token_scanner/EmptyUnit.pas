
unit EmptyUnit;

interface

implementation

end.
