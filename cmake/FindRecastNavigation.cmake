# Recast/Detour as Debian ships it: headers under recastnavigation/ and plain libraries with no
# CMake package. Defines RecastNavigation::Recast, ::Detour and ::DetourCrowd.
find_path(RecastNavigation_INCLUDE_DIR NAMES recastnavigation/Recast.h)
find_library(RecastNavigation_Recast_LIBRARY NAMES Recast)
find_library(RecastNavigation_Detour_LIBRARY NAMES Detour)
find_library(RecastNavigation_DetourCrowd_LIBRARY NAMES DetourCrowd)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastNavigation
  REQUIRED_VARS RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY
                RecastNavigation_Detour_LIBRARY RecastNavigation_DetourCrowd_LIBRARY)

if(RecastNavigation_FOUND)
  foreach(lib Recast Detour DetourCrowd)
    if(NOT TARGET RecastNavigation::${lib})
      add_library(RecastNavigation::${lib} UNKNOWN IMPORTED)
      set_target_properties(RecastNavigation::${lib} PROPERTIES
        IMPORTED_LOCATION "${RecastNavigation_${lib}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}/recastnavigation")
    endif()
  endforeach()
  set_target_properties(RecastNavigation::Detour PROPERTIES INTERFACE_LINK_LIBRARIES RecastNavigation::Recast)
  set_target_properties(RecastNavigation::DetourCrowd PROPERTIES INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
endif()
mark_as_advanced(RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY
                 RecastNavigation_Detour_LIBRARY RecastNavigation_DetourCrowd_LIBRARY)
