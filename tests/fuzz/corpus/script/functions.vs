// functions, loops and every built-in
fun pad(t, n) { var s = t while (less(len(s), n)) { set s = cat(s, " ") } return s }
var i = 0
while (less(i, 3)) { puts(pad(copy("abcdef", i, 2), 4)) set i = sub(i, -1) }
if (gr(div(7, 2), 2)) { puts(trim("  yes ")) } else if ("") { puts("no") } else { puts(dec(5)) }
puts("quote \" and \\ backslash"); return
