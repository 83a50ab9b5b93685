# orvane_add_product(<Target>
#     PRODUCT_NAME <name shown to hosts, also the bundle name>
#     PLUGIN_CODE <four characters>
#     NAMESPACE <C++ namespace of the embedded data>
#     ENTRY <source holding only createPluginFilter>
#     [MANUFACTURER_CODE <four characters, default Orvt>]
#     [VST3_CATEGORIES <categories, default Fx>...]
#     [VERSION <version string, default the project's>]
#     [SOURCES <product sources>...]
#     [MANIFEST <resource manifest: every embedded resource in index order, see tools/assetgen>]
#     [PANEL <panel table: every control's place and name, see framework/ui/kit/PanelLayout.h>]
#     [RESOURCES <further files embedded as binary data, after the manifest's>...]
#     [TEST_SOURCES <test sources>...])
#
# Declares one product: a static library with its code and embedded data, a VST3 target holding
# only the entry point, and (with tests on) a test executable linking the same library; where
# ORVANE_INSTANCE_CHECKS is set (the products' folder sets it), a product with embedded data also
# runs the instance checks the products share (tests/products/ProductInstanceTests.cpp).
set(ORVANE_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(ORVANE_BUNDLES "" CACHE INTERNAL "Every VST3 bundle the build makes")

function(orvane_add_product target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE;NAMESPACE;ENTRY;MANIFEST;PANEL;MANUFACTURER_CODE;VERSION"
                          "SOURCES;RESOURCES;TEST_SOURCES;VST3_CATEGORIES" ${ARGN})

    if(NOT ARG_PRODUCT_NAME)
        set(ARG_PRODUCT_NAME "${target}")
    endif()
    if(NOT ARG_NAMESPACE)
        set(ARG_NAMESPACE "${target}BinaryData")
    endif()
    if(NOT ARG_MANUFACTURER_CODE)
        set(ARG_MANUFACTURER_CODE Orvt)
    endif()
    if(NOT ARG_VST3_CATEGORIES)
        set(ARG_VST3_CATEGORIES Fx)
    endif()
    if(NOT ARG_VERSION)
        set(ARG_VERSION "${PROJECT_VERSION}")
    endif()

    add_library(${target}_core STATIC ${ARG_SOURCES})
    target_link_libraries(${target}_core PUBLIC orvane_framework)
    target_include_directories(${target}_core PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")

    if(ARG_PANEL)
        orvane_panel_table(${target} "${ARG_PANEL}" "${ARG_NAMESPACE}")
        target_include_directories(${target}_core PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/${target}_panel")
    endif()

    if(ARG_MANIFEST)
        orvane_manifest_resources(${target} "${ARG_MANIFEST}" manifest_resources "${ARG_PANEL}")
        set(ARG_RESOURCES ${manifest_resources} ${ARG_RESOURCES})
    endif()

    if(ARG_RESOURCES)
        juce_add_binary_data(${target}_data
            HEADER_NAME "${target}BinaryData.h"
            NAMESPACE "${ARG_NAMESPACE}"
            SOURCES ${ARG_RESOURCES})
        set_target_properties(${target}_data PROPERTIES POSITION_INDEPENDENT_CODE ON)
        # JUCE regenerates the embedded data only when its file list changes: a changed resource
        # (or a new run of the asset generator) must regenerate it too.
        set(resource_dependencies ${ARG_RESOURCES})
        if(TARGET ${target}_assets)
            add_dependencies(${target}_data ${target}_assets)
            list(APPEND resource_dependencies "${CMAKE_CURRENT_BINARY_DIR}/${target}_assets/.generated")
        endif()
        add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}_data/JuceLibraryCode/BinaryData1.cpp"
            APPEND DEPENDS ${resource_dependencies})
        target_link_libraries(${target}_core PUBLIC ${target}_data)
    endif()

    # Without the bundles (the fuzz build) a product is its static library alone.
    if(NOT ORVANE_BUILD_PLUGINS)
        return()
    endif()

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "Orvane Tulpex"
        COMPANY_WEBSITE ""
        BUNDLE_ID "com.orvanetulpex.${target}"
        PLUGIN_MANUFACTURER_CODE ${ARG_MANUFACTURER_CODE}
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        VERSION "${ARG_VERSION}"
        FORMATS VST3
        VST3_CATEGORIES ${ARG_VST3_CATEGORIES}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE)
    target_sources(${target} PRIVATE ${ARG_ENTRY})
    target_link_libraries(${target} PRIVATE ${target}_core)
    if(ORVANE_SANITIZERS)
        # The sanitized module takes the runtime from the executable that loads it, so its calls into
        # the runtime stay open at link time; JUCE's --no-undefined would refuse them.
        get_target_property(link_options ${target}_VST3 LINK_OPTIONS)
        list(REMOVE_ITEM link_options "-Wl,--no-undefined")
        set_target_properties(${target}_VST3 PROPERTIES LINK_OPTIONS "${link_options}")
    endif()

    # The bundle folder: the module lies in <bundle>/Contents/<arch>-linux/.
    set(bundle "$<TARGET_FILE_DIR:${target}_VST3>/../..")
    set(ORVANE_BUNDLES "${ORVANE_BUNDLES};${target}" CACHE INTERNAL "")

    if(ORVANE_BUILD_TESTS AND ARG_TEST_SOURCES)
        orvane_add_test(${target}_tests ${ARG_TEST_SOURCES} BUNDLE "${bundle}")
        target_link_libraries(${target}_tests PRIVATE ${target}_core)
        add_dependencies(${target}_tests ${target}_VST3 orvane_host)
        if(ORVANE_INSTANCE_CHECKS AND ARG_RESOURCES)
            # The instance checks every product shares, run on the processor its bundle makes.
            target_sources(${target}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/products/ProductInstanceTests.cpp"
                                                   ${ARG_ENTRY})
            target_compile_definitions(${target}_tests PRIVATE
                "ORVANE_PRODUCT_NAME=\"${ARG_PRODUCT_NAME}\"" "ORVANE_PRODUCT_DATA_HEADER=\"${target}BinaryData.h\""
                ORVANE_PRODUCT_DATA=${ARG_NAMESPACE} ORVANE_PRODUCT_INSTANCES=${target}Instances)
        endif()
    endif()
endfunction()

# orvane_add_test(<target> <sources>...): a GoogleTest executable with the shared test support,
# its cases registered with CTest.
# A file "<executable>.paths" beside the executable names tools/host ("host="), the asset
# generator ("assetgen=") and, with
# BUNDLE, the product's built VST3 bundle ("bundle="); tests read it through TestPaths.h.
function(orvane_add_test target)
    cmake_parse_arguments(ARG "" "BUNDLE" "" ${ARGN})
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE orvane_test_support)
    file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.paths"
        CONTENT "host=$<TARGET_FILE:orvane_host>\nassetgen=$<TARGET_FILE:orvane_assetgen>\nbundle=${ARG_BUNDLE}\n")
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 120
        DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT 300 LABELS "${target}")
endfunction()

# orvane_manifest_resources(<target> <manifest> <out-var>): the files a resource manifest names, in
# its order (with the product's panel table, whose names and places the background shows): committed files from the manifest's folder, presets from its presets folder, and the
# generated assets, made by orvane_assetgen into the build tree.
function(orvane_manifest_resources target manifest out_var panel)
    get_filename_component(manifest "${manifest}" ABSOLUTE)
    set(panel_arguments)
    if(panel)
        get_filename_component(panel "${panel}" ABSOLUTE)
        set(panel_arguments "${panel}")
    endif()
    get_filename_component(source_dir "${manifest}" DIRECTORY)
    set(asset_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_assets")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")

    file(STRINGS "${manifest}" lines)
    set(files)
    set(generated)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*$" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        string(REPLACE "|" ";" fields "${line}")
        list(GET fields 0 kind)
        list(GET fields 1 name)
        string(STRIP "${kind}" kind)
        string(STRIP "${name}" name)
        if(kind STREQUAL "text")
            list(APPEND files "${source_dir}/${name}")
        elseif(kind STREQUAL "presets")
            file(GLOB presets CONFIGURE_DEPENDS "${source_dir}/${name}/*.preset")
            list(SORT presets)
            list(APPEND files ${presets})
        else()
            list(APPEND files "${asset_dir}/${name}")
            list(APPEND generated "${asset_dir}/${name}")
        endif()
    endforeach()

    if(generated)
        # juce_add_binary_data wants every file to exist when CMake configures: an empty stand-in
        # is made for each missing asset. The generator runs whenever its stamp is missing or older
        # than the manifest or the generator, and rewrites every asset.
        foreach(file IN LISTS generated)
            if(NOT EXISTS "${file}")
                file(WRITE "${file}" "")
            endif()
        endforeach()
        set(stamp "${asset_dir}/.generated")
        add_custom_command(OUTPUT "${stamp}"
            BYPRODUCTS ${generated}
            COMMAND orvane_assetgen "${manifest}" "${asset_dir}" ${panel_arguments}
            COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
            DEPENDS orvane_assetgen "${manifest}" ${panel_arguments}
            COMMENT "Generating the assets of ${target}"
            VERBATIM)
        add_custom_target(${target}_assets DEPENDS "${stamp}")
    endif()
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# orvane_panel_table(<target> <table> <namespace>): the panel table as the text
# <namespace>::panelTable in the header "<target>PanelTable.h", remade whenever the table changes.
function(orvane_panel_table target table namespace)
    get_filename_component(table "${table}" ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
    file(READ "${table}" PANEL_TEXT)
    string(FIND "${PANEL_TEXT}" ")orvanepanel\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${table} may not contain the text )orvanepanel\"")
    endif()
    file(RELATIVE_PATH PANEL_SOURCE "${PROJECT_SOURCE_DIR}" "${table}")
    set(PANEL_NAMESPACE "${namespace}")
    configure_file("${ORVANE_CMAKE_DIR}/PanelTable.h.in"
        "${CMAKE_CURRENT_BINARY_DIR}/${target}_panel/${target}PanelTable.h" @ONLY)
endfunction()
