unit Z;
interface
type TZ = class procedure A; end;
implementation
type TAfter = class end;