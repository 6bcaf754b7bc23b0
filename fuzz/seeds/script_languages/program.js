var r = 0;
function Twice(&n) { n = n * 2; }
for (var i = 0; i < 3; i++) { switch (i) { case 1: r += i; default: r -= 1; } }
