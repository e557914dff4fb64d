// VELMORSCRIPT: text helpers for template scripts, written in the template script language.
// Put it in front of a script that uses them. Widths and counts are whole numbers as texts.

// hr(s, n): s repeated n times (nothing for n <= 0). Doubles as it goes, so long runs stay quick.
fun hr(s, n) {
  var r = ""
  var p = s
  var i = n
  while (gr(i, 0)) {
    var half = div(i, 2)
    if (gr(sub(sub(i, half), half), 0)) { set r = cat(r, p) }
    set p = cat(p, p)
    set i = half
  }
  return r
}

// al(s, w): s trimmed, then cut to w characters or padded with blanks on the right (left aligned).
fun al(s, w) {
  var t = trim(s)
  if (gr(len(t), w)) { return copy(t, 0, w) }
  return cat(t, hr(" ", sub(w, len(t))))
}

// ar(s, w): s trimmed, then cut to w characters or padded with blanks on the left (right aligned).
fun ar(s, w) {
  var t = trim(s)
  if (gr(len(t), w)) { return copy(t, 0, w) }
  return cat(hr(" ", sub(w, len(t))), t)
}

// ac(s, w): s trimmed, then cut to w characters or centred between blanks (the odd blank on the right).
fun ac(s, w) {
  var t = trim(s)
  if (gr(len(t), w)) { return copy(t, 0, w) }
  var pad = sub(w, len(t))
  var left = div(pad, 2)
  return cat(hr(" ", left), t, hr(" ", sub(pad, left)))
}
