s = "ab"
While True
  s = s & s
Wend
