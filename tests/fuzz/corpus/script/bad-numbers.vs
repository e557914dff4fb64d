puts(copy("abc", -5, 99999999999999999999))
puts(div(1, 0))
