var m: TMemoryStream; s: string; begin m := TMemoryStream.Create; m.Read(s, 2147483647); m.Free end.
