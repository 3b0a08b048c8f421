unit Joined;

interface

type
  { The reader drops the comment, so the name reads as TATB }
  TA{ note }TB = class(TObject)
  public
    procedure Go;
  end;

implementation

end.
