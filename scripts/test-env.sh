# The environment the tests run in (sourced from the project's root): headless, and the sanitizers'
# options.
export TS_NONINTERACTIVE=1
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
# GCC 12's __tls_get_addr interceptor can misread a dynamic TLS block (Mesa's) as an old glibc
# header, which crashes the leak checker's tracer at exit after a passing test.
export ASAN_OPTIONS="intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
# Mesa's software renderer draws each scene the device hands it (three a frame of a match: the
# device ends one at a change of framebuffer, a flush and a present) on a thread a core, split by
# tiles, and each scene wakes every one of those threads and waits until each has run: on a busy
# machine each of those waits lasts until each thread got a processor. With eight threads a rendering test beside 24 busy loops on eight cores took 179 s
# against 13 s quiet, with two 44 to 59 s; two threads, what a two-core machine has anyway, keep most
# of the quiet speed.
export LP_NUM_THREADS=2
