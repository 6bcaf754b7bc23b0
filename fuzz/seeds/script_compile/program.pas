program P;
uses 'u.pas';
const N = 3;
var a: array[0..2] of Integer; s: string = 'x'#13#10;
function F(var x: Integer; y: Double): Integer;
begin
  Result := x * 2 + Trunc(y)
end;
begin
  for i := 0 to N - 1 do a[i] := F(i, 1.5e3);
  case a[0] of 1..3, 5: s := <Total>; else exit end;
  try while not (a[1] >= 2) do break finally s := s + $1F end
end.
