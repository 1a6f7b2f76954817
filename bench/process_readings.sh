# Sourced by the benchmarks: what they read of a running process, and the
# median they take of their rounds.
#   cpu_ns PID     run time of every thread of the process, in nanoseconds
#                  (/proc/PID/task/*/schedstat), a whole number however large
#   peak_kib PID   the process's peak resident memory (VmHWM), in KiB
#   median         the median of the numbers on standard input, one a line

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' /proc/"$1"/status; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
