# embed_file(<input> <symbol> <output.cpp>): turns a resource file into a C++
# source that defines `extern const unsigned char <symbol>[]` and
# `extern const std::size_t <symbol>Size`, regenerated when the input changes.
function(embed_file input symbol output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DSYMBOL=${symbol} -DOUTPUT=${output}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFileRun.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedFileRun.cmake
    COMMENT "Embedding ${input}")
endfunction()
