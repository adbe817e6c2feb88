# LLD links the large sanitized test executables in a fraction of the time and memory GNU ld takes;
# without it the default linker serves.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TS_HAVE_LLD)
if(TS_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
