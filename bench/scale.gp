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
set xrange [500:2e8]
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

# The rows of the file are "part line n subject figure value iqr".  A
# rate of the Scale part, in the lanes given, is a row whose figure is
# comparisons a second; the bytes ceiling's is the row of that subject,
# and the chosen kernel's the one whose subject is a kernel's name alone,
# with no word after it (as the ceilings' and the walks' have).  The rows
# of other lanes and figures are left out as undefined (NaN) points.
scale_rate(lanes) = strcol(1) eq "Scale" && strcol(2) eq lanes && strcol(5) eq "comparisons/s"
bytes_ceiling(lanes) = scale_rate(lanes) && strcol(4) eq "bytes ceiling"
chosen_kernel(lanes) = scale_rate(lanes) && strstrt(strcol(4), " ") == 0

widths = "8-bit 16-bit 32-bit"
set datafile missing NaN
plot for [k = 1:3] results using (chosen_kernel(word(widths, k)) ? $3 : NaN):6 \
         with linespoints linewidth 2 linecolor k title word(widths, k) . " lanes, chosen kernel", \
     for [k = 1:3] results using (bytes_ceiling(word(widths, k)) ? $3 : NaN):6 \
         with lines dashtype 2 linecolor k title word(widths, k) . " lanes, bytes ceiling"
