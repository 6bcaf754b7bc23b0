var v: Variant; begin v := VarArrayCreate([0, 2147483647], 12) end.
