var s = "x"
while (1) { set s = cat(s, s) }
