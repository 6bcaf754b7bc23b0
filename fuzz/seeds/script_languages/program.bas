Dim r
Function Twice(n)
  Return n * 2
End Function
For i = 1 To 9 Step 2
  If i = 7 Then Break
  r = r + Twice(i) : s = "a" & r
Next
