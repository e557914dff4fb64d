fun f(a) { return f(a) }
f(1)
