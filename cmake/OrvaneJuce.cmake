# JUCE's modules compiled once into one static library that every target links.
# The include paths and module definitions are re-exported, the module sources are not,
# so no consumer compiles JUCE again.

add_library(orvane_juce STATIC)

target_link_libraries(orvane_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(orvane_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_USE_OGGVORBIS=1
        JUCE_USE_FLAC=1)

target_include_directories(orvane_juce INTERFACE
    $<TARGET_PROPERTY:orvane_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(orvane_juce INTERFACE
    $<TARGET_PROPERTY:orvane_juce,COMPILE_DEFINITIONS>)

pkg_check_modules(ORVANE_SYSTEM_AUDIO REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib)
target_link_libraries(orvane_juce PUBLIC PkgConfig::ORVANE_SYSTEM_AUDIO)
find_package(Threads REQUIRED)
target_link_libraries(orvane_juce PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
set_target_properties(orvane_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(ORVANE_SANITIZERS)
    # JUCE's WAV reader keeps the bits of a file's channel mask as its ChannelType enum, past the
    # enum's named values: the enum check reports that for any such file, though nothing read
    # depends on it. Every other check stays on inside JUCE.
    target_compile_options(orvane_juce PRIVATE -fno-sanitize=enum)
    # JUCE's number parser (CharacterFunctions::readDoubleValue, compiled with juce_core) gathers an
    # exponent's digits in an int that a text such as "1e99999999999" overflows. The number read
    # from such a text is checked for being finite and in range by whoever reads it; the overflow
    # check is left off for juce_core's sources only.
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_core/juce_core.cpp"
        PROPERTIES COMPILE_OPTIONS -fno-sanitize=signed-integer-overflow)
endif()
