# Linking a sanitized test binary with the default BFD linker takes seconds each, and a build links
# a dozen of them; lld does the same work in a fraction of the time, with either compiler. Where it
# is missing the default linker is used.
option(STRONGROOM_LLD "Link with lld where the compiler accepts it" ON)
if(STRONGROOM_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld STRONGROOM_HAVE_LLD)
  if(STRONGROOM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
