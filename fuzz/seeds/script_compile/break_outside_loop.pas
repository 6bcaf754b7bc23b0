procedure P; begin break end; begin P end.
