unit Open;
interface
type T = class
  procedure A(X: (Integer;
  property P[I: Integer: Byte;
const S = 'never closed