# Installs the build tree into two temporary prefixes and loads every installed bundle in the host:
# a plain prefix takes the bundles in lib/vst3, a prefix that is a ".vst3" folder takes them directly.
file(REMOVE_RECURSE "${WORK_DIR}")

foreach(case IN ITEMS "usr|usr/lib/vst3" "home/.vst3|home/.vst3")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 prefix)
    list(GET case 1 folder)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/${prefix}"
                    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "cmake --install failed (${code}):\n${output}")
    endif()

    file(GLOB bundles LIST_DIRECTORIES true "${WORK_DIR}/${folder}/*.vst3")
    list(LENGTH bundles count)
    if(NOT count EQUAL PRODUCT_COUNT)
        message(FATAL_ERROR "${count} bundles in ${WORK_DIR}/${folder}, expected ${PRODUCT_COUNT}:\n${output}")
    endif()
    file(GLOB_RECURSE modules "${WORK_DIR}/${prefix}/*.so")
    list(LENGTH modules module_count)
    if(NOT module_count EQUAL PRODUCT_COUNT)
        message(FATAL_ERROR "${module_count} plug-in modules under ${WORK_DIR}/${prefix}, expected ${PRODUCT_COUNT}")
    endif()
endforeach()

# The installed bundles load, play the demo signal and restore their state: every bundle is tried,
# then the ones the host couldn't use (an exit code, or the signal that ended it) are listed.
file(GLOB bundles LIST_DIRECTORIES true "${WORK_DIR}/usr/lib/vst3/*.vst3")
set(failed "")
foreach(bundle IN LISTS bundles)
    execute_process(COMMAND "${HOST}" "${bundle}" --check-state --row
                    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    get_filename_component(name "${bundle}" NAME)
    if(NOT code EQUAL 0)
        message(SEND_ERROR "the host could not use ${bundle} (${code}):\n${output}")
        list(APPEND failed "${name} (${code})")
    else()
        message(STATUS "${output}")
    endif()
endforeach()
if(failed)
    list(LENGTH failed failed_count)
    list(JOIN failed "\n  " failed_list)
    message(FATAL_ERROR "the host could not use ${failed_count} of ${PRODUCT_COUNT} bundles:\n  ${failed_list}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
