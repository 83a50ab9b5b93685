# Run by `cmake --install`: copies every built VST3 bundle into the VST3
# folder of the install prefix. A prefix that is itself a VST3 folder (named "vst3" or ".vst3", as
# the default ~/.vst3) takes the bundles directly; any other prefix takes them in <prefix>/lib/vst3,
# so a prefix of /usr gives the system folder /usr/lib/vst3.
get_filename_component(orvane_prefix_name "${CMAKE_INSTALL_PREFIX}" NAME)
if(orvane_prefix_name STREQUAL "vst3" OR orvane_prefix_name STREQUAL ".vst3")
    set(orvane_vst3_folder "${CMAKE_INSTALL_PREFIX}")
else()
    set(orvane_vst3_folder "${CMAKE_INSTALL_PREFIX}/lib/vst3")
endif()

# ORVANE_INSTALL_BUNDLES names each plug-in module's folder, <bundle>/Contents/<architecture>-linux.
foreach(module_folder IN LISTS ORVANE_INSTALL_BUNDLES)
    get_filename_component(bundle "${module_folder}/../.." ABSOLUTE)
    if(IS_DIRECTORY "${bundle}")
        file(INSTALL DESTINATION "${orvane_vst3_folder}" TYPE DIRECTORY FILES "${bundle}" USE_SOURCE_PERMISSIONS)
    else()
        get_filename_component(name "${bundle}" NAME)
        message(STATUS "Not built, not installed: ${name}")
    endif()
endforeach()
