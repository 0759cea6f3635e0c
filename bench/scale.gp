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

# The lengths and rates of the Scale rows of the lanes given, of the chosen
# kernel (kernel 1) or of the bytes ceiling (kernel 0).
rows(lanes, kernel) = sprintf("< awk -F'\t' '$1 == \"Scale\" && $2 == \"%s\" && $5 == \"comparisons/s\" && ($4 == \"bytes ceiling\") == %d { print $3 \"\t\" $6 }' '%s'", lanes, 1 - kernel, results)

widths = "8-bit 16-bit 32-bit"
plot for [k = 1:3] rows(word(widths, k), 1) using 1:2 with linespoints linewidth 2 linecolor k \
         title word(widths, k) . " lanes, chosen kernel", \
     for [k = 1:3] rows(word(widths, k), 0) using 1:2 with lines dashtype 2 linecolor k \
         title word(widths, k) . " lanes, bytes ceiling"
