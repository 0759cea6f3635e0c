# The Scale part of a results file as a picture: comparisons a second
# against the length of the line, both on log scales, a line for the
# chosen kernel of each lane width and a dashed one for the bytes ceiling
# of its lines, and each cache level that the file names marked where a
# line in 32-bit lanes fills it:
#   gnuplot -e "results='FILE.tsv'; picture='FILE.png'" bench/scale.gp
set datafile separator "\t"
set terminal pngcairo size 960,600 font "sans,11"
set output picture

# A value of the file's header.
header(key) = system(sprintf("awk -F'\t' '$1 == \"%s\" { print $2; exit }' '%s'", key, results))

set title sprintf("%s, family %s, model %s; commit %s", header("processor"), header("family"), header("model"), header("commit")) noenhanced
set xlabel "heights in the line (n)"
set ylabel "comparisons a second"
set logscale xy
set xrange [500:6e7]
set format x "10^{%L}"
set format y "10^{%L}"
set grid
set key bottom left

# The cache levels, each a line where n heights of 4 bytes fill it.
levels = "L1d L2 L3"
do for [k = 1:words(levels)] {
    bytes = header(sprintf("cache %s bytes", word(levels, k)))
    if (strlen(bytes) > 0) {
        n = real(bytes) / 4
        set arrow from n, graph 0 to n, graph 1 nohead dashtype 3 linecolor "gray40"
        set label word(levels, k) . " (32-bit lanes)" at n, graph 0.97 left offset 0.5, 0 textcolor "gray40"
    }
}

# The lengths and rates of the Scale rows of the lanes given: of the chosen
# kernel, the subject of the rows with an "of bytes" figure, or of the
# bytes ceiling.
kernels(lanes) = sprintf("< awk -F'\t' '$1 == \"Scale\" && $2 == \"%s\" { if ($5 == \"of bytes\") chosen[$3] = $4; else if ($5 == \"comparisons/s\") rate[$3, $4] = $6 } END { for (n in chosen) print n \"\t\" rate[n, chosen[n]] }' '%s' | sort -n", lanes, results)
ceilings(lanes) = sprintf("< awk -F'\t' '$1 == \"Scale\" && $2 == \"%s\" && $4 == \"bytes ceiling\" && $5 == \"comparisons/s\" { print $3 \"\t\" $6 }' '%s'", lanes, results)

widths = "8-bit 16-bit 32-bit"
plot for [k = 1:3] kernels(word(widths, k)) using 1:2 with linespoints linewidth 2 linecolor k \
         title word(widths, k) . " lanes, chosen kernel", \
     for [k = 1:3] ceilings(word(widths, k)) using 1:2 with lines dashtype 2 linecolor k \
         title word(widths, k) . " lanes, bytes ceiling"
