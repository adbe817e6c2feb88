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
