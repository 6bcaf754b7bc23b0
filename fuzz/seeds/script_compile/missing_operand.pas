var r: Integer;
begin
  r := 1 + 1 + ;
end.
