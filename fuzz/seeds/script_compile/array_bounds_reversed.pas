var a: array[2147483647..-2147483648] of Integer; begin a[0] := 1 end.
