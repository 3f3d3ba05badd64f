# Prints a text with its repeats made short, so that a seed's shape shows:
# a unit of one to four bytes repeated four times or more, in eight bytes
# or more, as <<UNIT*N>>,
# a word (of blank-separated words) repeated three times or more as
# <<WORD*N>>, N equal lines in a row as "N lines: LINE". Leading blanks
# are dropped. With -v whole=1 the file is one text, its tabs and line ends
# shown as \t and \n.

# A unit or a byte as shown: with whole, a tab or a line end escaped.
function shown(x) {
    if (whole) {
        gsub(/\t/, "\\t", x)
        gsub(/\n/, "\\n", x)
    }
    return x
}

function squeeze(s,    out, i, n, u, unit, k, best, bestk) {
    out = ""
    n = length(s)
    i = 1
    while (i <= n) {
        best = 0
        bestk = 0
        for (u = 1; u <= 4 && i + u - 1 <= n; u++) {
            unit = substr(s, i, u)
            k = 1
            while (substr(s, i + k * u, u) == unit) k++
            if (k >= 4 && k * u >= 8 && k * u > best * bestk) { best = u; bestk = k }
        }
        if (best) {
            out = out "<<" shown(substr(s, i, best)) "*" bestk ">>"
            i += best * bestk
        } else {
            out = out shown(substr(s, i, 1))
            i++
        }
    }
    return out
}

function words(line,    w, n, i, k, out, t) {
    n = split(line, w, " ")
    out = ""
    for (i = 1; i <= n; i += k) {
        k = 1
        while (i + k <= n && w[i + k] == w[i]) k++
        t = squeeze(w[i])
        if (k >= 3) t = "<<" t "*" k ">>"
        else k = 1
        out = out (out == "" ? "" : " ") t
    }
    return out
}

function flush() {
    if (count > 1) print count " lines: " last
    else if (count == 1) print last
}

BEGIN { if (whole) RS = "\001" }

whole {
    print squeeze($0)
    next
}

{
    s = words($0)
    if (count && s == last) { count++; next }
    flush()
    last = s
    count = 1
}

END { if (!whole) flush() }
